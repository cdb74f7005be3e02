// A HostFile over a real compound file (read through libgsf). The compound
// file itself is no document stream: it answers the document-stream query
// with 0 and opens its named streams as child HostFiles, each of which frees
// itself when the filter closes it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/compound_salvage.h"
#include "host/handles.h"
#include "ppt95/filter.h"

namespace ppt95::host {

// A HostFile the caller opened, closed (and so freed) with its own close operation.
inline void CloseHostFile(HostFile *file) noexcept { file->close(file); }
using HostFileHandle = Handle<HostFile, CloseHostFile>;

// libgsf registers its object types on first use without a lock, so files
// read in parallel would race to do it (and crash). Every entry that opens
// compound files calls this first; the registration happens once a process.
void PrepareCompoundFiles();

enum class CompoundError {
    kNone,
    kCannotRead,        // the file could not be opened or read
    kNotCompoundFile,   // the bytes are not a compound file
    kNoSuchStream,      // no stream of that name
};

const char *CompoundErrorText(CompoundError error);

// Results of the HostFile operations (anything nonzero is a failure).
enum CompoundStatus : int32_t {
    kCompoundOk = 0,
    kCompoundFailed = -1,        // a read, seek or tell that cannot be done
    kCompoundNoSuchStream = -2,  // open: no stream of that name
    kCompoundNotContainer = -3,  // open on something that holds no streams
};

class CompoundFile {
public:
    struct OpenResult {
        std::unique_ptr<CompoundFile> file;  // null on failure
        CompoundError error = CompoundError::kNone;
        std::string message;
    };

    static OpenResult OpenPath(const std::string &path);
    static OpenResult OpenBytes(std::vector<uint8_t> bytes);
    // Bytes shared with the caller, who may still read them.
    static OpenResult OpenSharedBytes(std::shared_ptr<const std::vector<uint8_t>> bytes);
    // A file read by its own structures, its streams as far as they could be
    // read: each opens with the size its directory entry gives, and a read
    // past what its chain holds fails, as one of a lost sector does.
    static OpenResult FromSalvage(SalvagedDirectory directory);

    ~CompoundFile();
    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    HostFile *file() noexcept;
    std::vector<std::string> StreamNames() const;

    // The entries directly under this file (or storage), in directory order.
    struct Entry {
        std::string name;
        bool storage = false;  // holds entries of its own
    };
    std::vector<Entry> Children() const;
    // A storage under this one as a compound file of its own: its file()
    // opens the storage's streams by name, as the root's does. It keeps the
    // whole file alive. kNoSuchStream when there is no storage of that name.
    OpenResult OpenStorage(const std::string &name) const;
    // Opens a stream for the caller; null when there is none (closed with its
    // close operation, like the filter does).
    HostFile *OpenStream(const std::string &name, CompoundError *error = nullptr);
    // Streams opened through this file and not closed yet.
    int openStreams() const noexcept;
    CompoundError lastOpenError() const noexcept;
    // For a file read by its own structures, what was damaged and how it was
    // read, a sentence each; empty for one the library read.
    const std::vector<std::string> &damage() const noexcept;

    struct State;
    // For the factories above; State is private to the implementation.
    explicit CompoundFile(std::unique_ptr<State> state);

private:
    friend class CompoundStream;
    std::unique_ptr<State> state_;
};

// One stream of a compound file, opened for reading at given offsets and
// closed with the object.
class CompoundStream {
public:
    CompoundStream(CompoundFile &file, const std::string &name);
    ~CompoundStream();
    CompoundStream(const CompoundStream &) = delete;
    CompoundStream &operator=(const CompoundStream &) = delete;

    bool exists() const noexcept { return stream_ != nullptr; }
    uint64_t size() const noexcept { return size_; }
    // Exactly `count` bytes at `offset`, or false (nothing is read past the end).
    bool ReadAt(uint64_t offset, void *out, uint32_t count);
    // The whole stream; nothing when there is none or it cannot be read.
    std::optional<std::vector<uint8_t>> ReadAll();
    // The stream from its start up to its first part that cannot be read (a
    // damaged sector chain), so that one bad sector loses only what follows it.
    std::vector<uint8_t> ReadReadable();

private:
    HostFileHandle stream_;
    uint64_t size_ = 0;
    bool sizeChecked_ = true;  // the library's: no more than the file holds
};

// A file on disk opened once: a look at its bytes to tell what it is, then
// the compound file over the same open file.
class DiskFile {
public:
    // Null when it cannot be opened, with the system's reason in `error`.
    static std::unique_ptr<DiskFile> Open(const std::string &path, std::string &error);
    ~DiskFile();
    DiskFile(const DiskFile &) = delete;
    DiskFile &operator=(const DiskFile &) = delete;

    uint64_t size() const noexcept;
    // Exactly `count` bytes at `offset` into `out`, or false.
    bool ReadAt(uint64_t offset, size_t count, std::vector<uint8_t> &out);
    CompoundFile::OpenResult OpenCompound();

    struct State;
    explicit DiskFile(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> state_;
};

// The whole content of one stream of a compound file on disk.
std::vector<uint8_t> ReadCompoundStream(const std::string &path, const std::string &name);

}  // namespace ppt95::host
