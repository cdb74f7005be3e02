// Lists of files for --files-from, read as a stream: a list may be a pipe
// from find(1) as long as an archive, or something that is no list at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ppt95::cli {

// The longest name a list may hold, in bytes (the system's longest path).
inline constexpr size_t kMaxListedNameBytes = 4096;
// The most a list may hold, in bytes, separators included.
inline constexpr size_t kMaxListBytes = size_t{256} << 20;

struct FileList {
    std::vector<std::string> names;  // in order, empty entries left out
    std::string error;               // one line naming the list, when it could not be used
    bool usage = false;              // the error is the command line's (a NUL list without -0)
};

// The names in `source` ("-": standard input), one a line ("\r\n" too), or
// ending with NUL when `nulSeparated`.
FileList ReadFileList(const std::string &source, bool nulSeparated);

// The presentations under `folder` and its subfolders, told by their
// content (a compound file whose root holds "PowerPoint Document"), in name
// order. Other files, what cannot be read, and a folder met again through a
// symbolic link are passed over.
std::vector<std::string> PresentationsUnder(const std::string &folder);

}  // namespace ppt95::cli
