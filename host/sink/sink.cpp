#include "host/sink/sink.h"

#include <system_error>

#include "host/sink/atomic_files.h"

namespace ppt95::sink {
namespace fs = std::filesystem;

void Sink::Put(const std::string &name, std::string_view bytes) {
    const std::unique_ptr<File> file = Create(name);
    file->Write(bytes);
    file->Commit();
}

namespace {

class DiskFile final : public File {
public:
    DiskFile(fs::path target, std::vector<fs::path> &written) : target_(target), file_(std::move(target), error_), written_(written) {
        if (!file_.open()) throw WriteError(error_);
    }
    // Gathered into blocks: a drawing is written in many small pieces.
    void Write(std::string_view bytes) override {
        if (pending_.size() + bytes.size() > kBlockBytes) Flush();
        if (bytes.size() >= kBlockBytes) Pass(bytes);
        else pending_.append(bytes);
    }
    void Commit() override {
        Flush();
        if (!file_.Commit(error_)) throw WriteError(error_);
        written_.push_back(target_);
    }

private:
    static constexpr size_t kBlockBytes = 64 * 1024;

    void Pass(std::string_view bytes) {
        if (!file_.Write(bytes, error_)) throw WriteError(error_);
    }
    void Flush() {
        if (pending_.empty()) return;
        Pass(pending_);
        pending_.clear();
    }

    std::string pending_;
    fs::path target_;
    std::string error_;
    AtomicFile file_;
    std::vector<fs::path> &written_;
};

class MemoryWriting final : public File {
public:
    MemoryWriting(std::string name, MemorySink &sink) : file_{std::move(name), {}}, sink_(sink) {}
    void Write(std::string_view bytes) override { file_.bytes.append(bytes); }
    void Commit() override { sink_.Add(std::move(file_)); }

private:
    MemoryFile file_;
    MemorySink &sink_;
};

// A folder in memory: its files are held apart until it is committed.
class MemoryFolder final : public Folder {
public:
    MemoryFolder(std::string name, MemorySink &sink) : name_(std::move(name)), sink_(sink) {}

    std::unique_ptr<File> Create(const std::string &name) override {
        return std::make_unique<MemoryWriting>(name, inside_);
    }
    std::unique_ptr<Folder> CreateFolder(const std::string &name) override {
        return std::make_unique<MemoryFolder>(name, inside_);
    }
    void Abandon() override { inside_.Abandon(); }
    void Commit() override {
        for (MemoryFile &file : inside_.files()) sink_.Add({name_ + "/" + file.name, std::move(file.bytes)});
        inside_.Abandon();
    }

private:
    std::string name_;
    MemorySink inside_;
    MemorySink &sink_;
};

}  // namespace

// A folder on disk made under a temporary name beside its place, its files
// written into it, renamed into place whole.
class DiskFolder final : public Folder {
public:
    DiskFolder(fs::path target, FolderSink &owner) : target_(std::move(target)), owner_(owner) {
        std::error_code code;
        // Made as it is named: once an interrupted run has removed it, nothing written later makes it again.
        temporary_ = TemporaryBeside(target_, [&](const fs::path &path) { fs::create_directory(path, code); });
        if (code) {
            DiscardTemporary(temporary_);
            throw WriteError("cannot write " + target_.string() + ": " + code.message());
        }
        inside_ = std::make_unique<FolderSink>(temporary_);
    }
    ~DiskFolder() override {
        if (!committed_) DiscardTemporary(temporary_);
    }

    std::unique_ptr<File> Create(const std::string &name) override { return inside_->Create(name); }
    std::unique_ptr<Folder> CreateFolder(const std::string &name) override {
        // A folder inside one not yet in place needs no temporary of its own.
        const fs::path folder = temporary_ / name;
        std::error_code code;
        fs::create_directory(folder, code);
        if (code) throw WriteError("cannot write " + (target_ / name).string() + ": " + code.message());
        return std::make_unique<Nested>(folder, target_ / name, nested_);
    }
    void Abandon() override {}  // the temporary goes with the object
    void Commit() override {
        std::string error;
        committed_ = true;
        if (!MoveIntoPlace(temporary_, target_, error)) throw WriteError(error);
        owner_.made_.push_back(target_);
        for (const fs::path &file : inside_->written())
            owner_.written_.push_back(target_ / file.lexically_relative(temporary_));
        for (const fs::path &file : nested_) owner_.written_.push_back(file);
    }

private:
    // A folder inside one being written: its files are the outer folder's.
    class Nested final : public Folder {
    public:
        Nested(fs::path folder, fs::path target, std::vector<fs::path> &written)
            : inside_(folder), folder_(std::move(folder)), target_(std::move(target)), written_(written) {}
        std::unique_ptr<File> Create(const std::string &name) override { return inside_.Create(name); }
        std::unique_ptr<Folder> CreateFolder(const std::string &name) override {
            const fs::path folder = folder_ / name;
            std::error_code code;
            fs::create_directory(folder, code);
            if (code) throw WriteError("cannot write " + (target_ / name).string() + ": " + code.message());
            return std::make_unique<Nested>(folder, target_ / name, written_);
        }
        void Abandon() override {}
        void Commit() override {
            for (const fs::path &file : inside_.written()) written_.push_back(target_ / file.filename());
        }

    private:
        FolderSink inside_;
        fs::path folder_, target_;
        std::vector<fs::path> &written_;
    };

    fs::path target_, temporary_;
    std::unique_ptr<FolderSink> inside_;
    std::vector<fs::path> nested_;  // the files of the folders inside it, as they will be named
    FolderSink &owner_;
    bool committed_ = false;
};

std::unique_ptr<File> FolderSink::Create(const std::string &name) {
    return std::make_unique<DiskFile>(folder_ / name, written_);
}

std::unique_ptr<Folder> FolderSink::CreateFolder(const std::string &name) {
    return std::make_unique<DiskFolder>(folder_ / name, *this);
}

void FolderSink::Abandon() {
    std::error_code ignored;
    for (const fs::path &path : written_) fs::remove_all(path, ignored);
    for (const fs::path &path : made_) fs::remove_all(path, ignored);
    written_.clear();
    made_.clear();
}

std::unique_ptr<File> MemorySink::Create(const std::string &name) { return std::make_unique<MemoryWriting>(name, *this); }

std::unique_ptr<Folder> MemorySink::CreateFolder(const std::string &name) {
    return std::make_unique<MemoryFolder>(name, *this);
}

void MemorySink::Abandon() {
    files_.clear();
    written_.clear();
}

void MemorySink::Add(MemoryFile file) {
    written_.emplace_back(file.name);
    files_.push_back(std::move(file));
}

}  // namespace ppt95::sink
