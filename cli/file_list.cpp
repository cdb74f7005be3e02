/*
 * Collects the names of files to work on, either from a list or by searching a folder. A list is
 * read in chunks that a splitter cuts into names, carrying an unfinished name from one chunk to
 * the next; a list that proves unusable gives an error and no names. A search walks the folder
 * tree in sorted order and keeps the regular files whose content marks them as presentations,
 * checking a few leading bytes before opening anything as a compound file. What cannot be read
 * during a search is skipped without an error.
 */
#include "cli/file_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "host/compound_file.h"

namespace ppt95::cli {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;
constexpr std::array<unsigned char, 8> kCompoundSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Compared with whole stream names, so case and the space matter.
constexpr const char *kPresentationStream = "PowerPoint Document";
// Deeper than any real tree of documents; a bound for a hostile one.
constexpr int kMaxFolderDepth = 64;

// Lets standard input share the handle type of opened files without being closed at the end.
struct CloseFile {
    void operator()(std::FILE *file) const {
        if (file != stdin) std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

std::string ListName(const std::string &source) { return source == "-" ? "from standard input" : source; }

// Cuts a stream into names and adds them straight to the list it was given. The entry outlives
// each call to Take, so "a.p" at the end of one chunk and "pt" at the start of the next still make
// a.ppt. It refers to the list and the source name, and both must outlive it.
class ListSplitter {
public:
    ListSplitter(FileList &list, const std::string &source, bool nulSeparated)
        : list_(list), source_(source), separator_(nulSeparated ? '\0' : '\n') {}

    // False once the list is found unusable (with the list's error set).
    bool Take(const char *bytes, size_t count) {
        // Counts over all chunks and is checked before any byte of this one is used.
        total_ += count;
        if (total_ > kMaxListBytes) return Fail("is longer than " + std::to_string(kMaxListBytes >> 20) + " MiB");
        for (size_t i = 0; i < count; ++i) {
            const char c = bytes[i];
            // The separator is tested before the NUL check, so in a NUL-separated list a NUL ends
            // a name and a newline is an ordinary part of one.
            if (c == separator_) {
                End();
                continue;
            }
            if (c == '\0') {
                list_.usage = true;
                return Fail("holds NUL bytes: for names that end with NUL (find -print0), give -0");
            }
            // A name of exactly kMaxListedNameBytes fits; the next byte fails. The entry number
            // counts the names kept so far, so blank entries are not in it.
            if (entry_.size() == kMaxListedNameBytes) {
                return Fail("holds a name longer than " + std::to_string(kMaxListedNameBytes) + " bytes (entry " +
                            std::to_string(list_.names.size() + 1) + ")");
            }
            entry_.push_back(c);
        }
        return true;
    }
    // Adds a last name that has no separator after it. When the list ended with one, the entry is
    // empty and nothing is added.
    void Finish() { End(); }

private:
    void End() {
        // Drops one carriage return before the test for emptiness, so a blank "\r\n" line is left
        // out too. With NUL as separator it stays part of the name.
        if (separator_ == '\n' && !entry_.empty() && entry_.back() == '\r') entry_.pop_back();
        if (!entry_.empty()) list_.names.push_back(std::move(entry_));
        // A string that was moved from has no specified content, so it is cleared before the next
        // name.
        entry_.clear();
    }
    bool Fail(const std::string &why) {
        list_.error = "the list of files " + ListName(source_) + " " + why;
        // Names gathered before the fault are dropped, so a caller does not get part of a list.
        list_.names.clear();
        return false;
    }

    FileList &list_;
    const std::string &source_;
    char separator_;
    std::string entry_;
    size_t total_ = 0;
};

// Only a file that starts as a compound file is opened as one.
bool StartsAsCompoundFile(const std::filesystem::path &file) {
    FileHandle opened(std::fopen(file.c_str(), "rb"));
    if (!opened) return false;
    std::array<unsigned char, kCompoundSignature.size()> head{};
    // A file shorter than the signature gives a short read and is turned away.
    return std::fread(head.data(), 1, head.size(), opened.get()) == head.size() && head == kCompoundSignature;
}

bool IsPresentation(const std::filesystem::path &file) {
    if (!StartsAsCompoundFile(file)) return false;
    const host::CompoundFile::OpenResult opened = host::CompoundFile::OpenPath(file.string());
    if (!opened.file) return false;
    const std::vector<std::string> names = opened.file->StreamNames();
    return std::find(names.begin(), names.end(), kPresentationStream) != names.end();
}

using FolderIdentity = std::pair<dev_t, ino_t>;

// One search. The set of visited folders lasts as long as the object, so a second Walk on it would
// skip folders already seen.
class FolderWalk {
public:
    std::vector<std::string> found;

    void Walk(const std::filesystem::path &folder, int depth) {
        struct stat status {};
        // The starting folder has depth 0, so folders down to depth 64 are read. stat follows
        // links, so a linked folder is known by its target.
        if (depth > kMaxFolderDepth || ::stat(folder.c_str(), &status) != 0) return;
        // A link back up the tree would walk for ever.
        if (!visited_.insert({status.st_dev, status.st_ino}).second) return;
        std::error_code error;
        std::vector<std::filesystem::path> entries;
        // The error code overloads make an unreadable folder end the loop instead of throwing.
        // Names are gathered first, so the folder is closed again before the walk goes deeper.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            entries.push_back(it->path());
        }
        // The system lists entries in no set order; sorting makes the results repeatable.
        std::sort(entries.begin(), entries.end());
        for (const std::filesystem::path &entry : entries) {
            if (std::filesystem::is_directory(entry, error)) {
                Walk(entry, depth + 1);
            } else if (std::filesystem::is_regular_file(entry, error) && IsPresentation(entry)) {
                found.push_back(entry.lexically_normal().string());
            }
        }
    }

private:
    // Device and inode together, because inode numbers repeat between file systems.
    std::set<FolderIdentity> visited_;
};

}  // namespace

std::vector<std::string> PresentationsUnder(const std::string &folder) {
    FolderWalk walk;
    walk.Walk(folder, 0);
    return std::move(walk.found);
}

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
        // fread returns less than a full chunk only at the end or on an error, even from a pipe.
        // The bytes of a short read are taken first, and ferror then tells the two cases apart.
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
