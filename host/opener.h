// Opening a presentation: the file (or the bytes of one) is opened once and
// classified once, by its content, into one failure type with one set of
// reasons; what reads as PowerPoint 95 is handed on open, with the storage
// that holds its document stream, for the loader to read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/compound_salvage.h"
#include "host/identify.h"

namespace ppt95::host {

// Why a file could not be read, from the outside in; and the one failure of
// writing what was read.
enum class Failure {
    None,
    Missing,               // no such file
    Unreadable,            // it exists but cannot be read
    NotCompoundFile,
    NoPresentationStream,  // a compound file without "PowerPoint Document"
    LaterPowerPoint,       // PowerPoint 97 or later
    OlderPowerPoint,       // before PowerPoint 95
    Encrypted,
    CannotOpen,            // the filter could not open the document
    Damaged,               // a damaged presentation of which no slide can be read
    ReadFailed,            // reading stopped part way (memory ran out, or the memory limit was reached)
    TimedOut,              // the file's time budget ran out before it was read or drawn
    CannotWrite,           // an output could not be written
    NoSuchSlides,          // none of the slides asked for is in the presentation
    Internal,              // a fault of this program's, not of the file
};

// Every front end names a failure from this one table: the command's exit
// code, the server's status and the Python exception are columns of it, and
// the run report's schema lists its names.
struct FailureFacts {
    Failure failure;
    const char *name;         // stable, for scripts: "missing", ...; "" for None
    const char *message;      // one line for a person, without the file name
    int exitCode;             // the command's, when a file fails so
    int httpStatus;           // the server's answer
    const char *pythonClass;  // the exception the Python package raises (a builtin or one of ppt95's)
};
// Every failure, None first.
const std::vector<FailureFacts> &FailureTable();
const FailureFacts &FactsOf(Failure failure);
// The failure of that name; Internal for a name no failure has.
Failure FailureNamed(const std::string &name);

// Stable names for scripts: "missing", "later-powerpoint", ...; "" for None.
const char *FailureName(Failure failure);
// One line for a person, without the file name.
const char *FailureMessage(Failure failure);
// What opening a file so identified fails with; None for the kinds that are read.
Failure FailureOf(identify::Kind kind);
// The failure's message with the identification's own account of the file
// when that says more.
std::string IdentificationReason(const identify::Identification &identification, Failure failure);

struct OpenedFile {
    identify::Identification identification;
    Failure failure = Failure::None;
    std::string reason;                      // one line, without the file name, when it failed
    std::unique_ptr<CompoundFile> file;      // the compound file, when it is one
    std::unique_ptr<CompoundFile> storage;   // the storage with the PowerPoint 95 stream, when not the root
    // What could be read of the document stream of a damaged compound file
    // that cannot be opened whole (then there is no `file`).
    std::optional<SalvagedStream> salvaged;
    // The document stream of the storage identified as PowerPoint 95, as
    // identification read it, when the compound file opened whole.
    std::optional<identify::DocumentStream> document;
    // What of the compound file was found damaged and how it was read
    // instead, a sentence each, when the file is read all the same.
    std::vector<std::string> damage;

    bool readable() const { return failure == Failure::None; }
    // Where the PowerPoint 95 document stream is; null unless readable.
    // Null too for a salvaged stream.
    CompoundFile *presentation() const { return !readable() ? nullptr : storage ? storage.get() : file.get(); }
};

OpenedFile Open(const std::filesystem::path &file);
OpenedFile OpenBytes(std::vector<uint8_t> bytes);

}  // namespace ppt95::host
