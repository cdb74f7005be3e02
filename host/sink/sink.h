// Where a conversion's files go: a folder on disk, or memory (for standard
// output and the server's answers, which then never touch the disk). Every
// file is seen whole or not at all, and an abandoned conversion takes back
// what it had finished.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ppt95::sink {

// A file that cannot be written; what() is one line naming it.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One file being written: nothing of it appears before Commit, and one
// dropped uncommitted leaves nothing. Both throw WriteError.
class File {
public:
    virtual ~File() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual void Commit() = 0;
};

class Folder;

class Sink {
public:
    virtual ~Sink() = default;

    // A new file named `name` (no folder in it).
    virtual std::unique_ptr<File> Create(const std::string &name) = 0;
    // A folder named `name` whose files appear together when it is committed.
    virtual std::unique_ptr<Folder> CreateFolder(const std::string &name) = 0;
    // Removes every file and folder committed through this sink.
    virtual void Abandon() = 0;

    // A whole file at once.
    void Put(const std::string &name, std::string_view bytes);
    // The file as a person would name it in a message.
    virtual std::string Where(const std::string &name) const { return name; }
    // What was committed, in order: paths for a folder on disk, names (with
    // the folders they are in) for memory.
    const std::vector<std::filesystem::path> &written() const { return written_; }

protected:
    std::vector<std::filesystem::path> written_;
};

class Folder : public Sink {
public:
    // The folder's files appear in its sink, replacing a folder of that name.
    virtual void Commit() = 0;
};

// Files in a folder on disk, each written under a temporary name and renamed
// when complete (host/sink/atomic_files.h).
class FolderSink final : public Sink {
public:
    // The folder must exist (sink::PrepareOutputFolder).
    explicit FolderSink(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::unique_ptr<File> Create(const std::string &name) override;
    std::unique_ptr<Folder> CreateFolder(const std::string &name) override;
    void Abandon() override;
    std::string Where(const std::string &name) const override { return (folder_ / name).string(); }

private:
    friend class DiskFolder;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> made_;  // folders committed, removed with their files
};

struct MemoryFile {
    std::string name;   // with the folders it is in, "deck/index.html"
    std::string bytes;
};

class MemorySink final : public Sink {
public:
    std::unique_ptr<File> Create(const std::string &name) override;
    std::unique_ptr<Folder> CreateFolder(const std::string &name) override;
    void Abandon() override;

    std::vector<MemoryFile> &files() { return files_; }
    const std::vector<MemoryFile> &files() const { return files_; }

    // Called by the files and folders it made.
    void Add(MemoryFile file);

private:
    std::vector<MemoryFile> files_;
};

}  // namespace ppt95::sink
