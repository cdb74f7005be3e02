#include "cli/file_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ppt95::cli {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;

struct CloseFile {
    void operator()(std::FILE *file) const {
        if (file != stdin) std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

std::string ListName(const std::string &source) { return source == "-" ? "from standard input" : source; }

class ListSplitter {
public:
    ListSplitter(FileList &list, const std::string &source, bool nulSeparated)
        : list_(list), source_(source), separator_(nulSeparated ? '\0' : '\n') {}

    // False once the list is found unusable (with the list's error set).
    bool Take(const char *bytes, size_t count) {
        total_ += count;
        if (total_ > kMaxListBytes) return Fail("is longer than " + std::to_string(kMaxListBytes >> 20) + " MiB");
        for (size_t i = 0; i < count; ++i) {
            const char c = bytes[i];
            if (c == separator_) {
                End();
                continue;
            }
            if (c == '\0') {
                list_.usage = true;
                return Fail("holds NUL bytes: for names that end with NUL (find -print0), give -0");
            }
            if (entry_.size() == kMaxListedNameBytes) {
                return Fail("holds a name longer than " + std::to_string(kMaxListedNameBytes) + " bytes (entry " +
                            std::to_string(list_.names.size() + 1) + ")");
            }
            entry_.push_back(c);
        }
        return true;
    }
    void Finish() { End(); }

private:
    void End() {
        if (separator_ == '\n' && !entry_.empty() && entry_.back() == '\r') entry_.pop_back();
        if (!entry_.empty()) list_.names.push_back(std::move(entry_));
        entry_.clear();
    }
    bool Fail(const std::string &why) {
        list_.error = "the list of files " + ListName(source_) + " " + why;
        list_.names.clear();
        return false;
    }

    FileList &list_;
    const std::string &source_;
    char separator_;
    std::string entry_;
    size_t total_ = 0;
};

}  // namespace

FileList ReadFileList(const std::string &source, bool nulSeparated) {
    FileList list;
    FileHandle file(source == "-" ? stdin : std::fopen(source.c_str(), "rb"));
    if (!file) {
        list.error = "cannot read the list of files " + source + ": " + std::strerror(errno);
        return list;
    }
    ListSplitter splitter(list, source, nulSeparated);
    std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
    for (;;) {
        const size_t count = std::fread(chunk.get(), 1, kChunkBytes, file.get());
        if (count > 0 && !splitter.Take(chunk.get(), count)) return list;
        if (count == kChunkBytes) continue;
        if (std::ferror(file.get()) != 0) {
            list.error = "cannot read the list of files " + ListName(source) + ": " + std::strerror(errno);
            list.names.clear();
            return list;
        }
        break;
    }
    splitter.Finish();
    return list;
}

}  // namespace ppt95::cli
