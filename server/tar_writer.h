// A tar archive (POSIX ustar/pax) built in memory with libarchive, for the
// clients that ask for their files as tar rather than as ZIP.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ppt95::server {

class TarError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Entries of (name, bytes) in order, as one archive; throws TarError when libarchive fails.
std::string TarArchive(const std::vector<std::pair<std::string, std::string_view>> &entries);

}  // namespace ppt95::server
