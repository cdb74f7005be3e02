// What a file is, by its content alone: the kinds of file an archive of old
// presentations holds, with the facts that tell them apart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/byte_order.h"
#include "host/compound_file.h"
#include "host/compound_salvage.h"

namespace ppt95::identify {

enum class Kind {
    PowerPoint95,         // PRONOM fmt/125
    DualStorage,          // PowerPoint 95 and PowerPoint 97 in one file; its PowerPoint 95 part is read
    PowerPoint97,         // PowerPoint 97-2003 (and later binary files)
    OlderPowerPoint,      // PowerPoint 4 and before
    EncryptedPresentation,
    OtherCompoundFile,
    NotCompoundFile,
    Missing,
    Unreadable,
    OoxmlPowerPoint,      // PowerPoint 2007 or later (.pptx, a ZIP package); PRONOM fmt/215
};

struct Identification {
    Kind kind = Kind::NotCompoundFile;
    std::string name;                 // "PowerPoint 95", "PowerPoint 97-2003", ...
    std::string pronom;               // "fmt/125" where one applies, else empty
    std::optional<host::ByteOrder> byteOrder;
    std::optional<int> slides;        // the slides its slide list holds, where one is found
    std::optional<int> masters;       // the masters its master list holds (0 without one)
    std::optional<int> codePage;
    std::string storage;              // the storage that holds the PowerPoint 95 stream ("" for the root)
    std::string detail;               // one line: what was found, for a person
    bool readable() const { return kind == Kind::PowerPoint95 || kind == Kind::DualStorage; }
};

// Stable identifiers: "powerpoint95", "dual-storage", "powerpoint97",
// "older-powerpoint", "encrypted", "compound-file", "not-compound", "missing",
// "unreadable", "powerpoint-ooxml".
const char *NameOf(Kind kind);

// What the file is; both open it through host::Open (host/opener.h).
Identification Identify(const std::filesystem::path &file);
Identification IdentifyBytes(const std::vector<uint8_t> &bytes);

// A PowerPoint 95 document stream as identification read it, handed on so
// that the load reads it no second time.
struct DocumentStream {
    // From its start, up to its first part that cannot be read; shared with
    // the loads, which never change it.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    uint64_t size = 0;           // the size the directory gives it
};

// The start and the end of a file, enough to tell what it looks like.
struct Sample {
    std::vector<uint8_t> head;
    std::vector<uint8_t> tail;
    uint64_t size = 0;
};
inline constexpr size_t kSampleHeadBytes = 4096;
inline constexpr size_t kSampleTailBytes = 65536 + 22;  // the ZIP end record and its longest comment

using CompoundOpener = std::function<host::CompoundFile::OpenResult()>;
// What can be read of the named stream of a compound file that cannot be
// opened whole; empty when none of it can.
using StreamSalvager = std::function<std::optional<host::SalvagedStream>(const std::string &name)>;
// Identifies by content. `open` opens the whole as a compound file and is
// called only when the sample starts like one; what it opened is handed back
// in `opened`, for reading it without opening it again. When it cannot be
// opened, `salvage` (if given) looks for the document stream: a damaged
// PowerPoint 95 file is one still, and what was read of its stream is handed
// back in `salvaged`. The document stream of a PowerPoint 95 file that opens
// whole is handed back in `document`.
Identification IdentifyContent(const Sample &sample, const CompoundOpener &open,
                               std::unique_ptr<host::CompoundFile> &opened, const StreamSalvager &salvage = {},
                               std::optional<host::SalvagedStream> *salvaged = nullptr,
                               DocumentStream *document = nullptr);
// The identification of a file that could not be looked into (missing, unreadable).
Identification Identified(Kind kind, std::string detail);

}  // namespace ppt95::identify
