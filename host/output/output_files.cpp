#include "host/output/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace ppt95::output {
namespace {

constexpr mode_t kDefaultUmask = 022;
constexpr mode_t kNewFileMode = 0666;

// The process's umask without changing it (umask() itself would, for a
// moment, for every thread).
mode_t CurrentUmask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
        return kDefaultUmask;
    }();
    return mask;
}

std::string SystemError(int code) { return std::strerror(code); }

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path &target, std::string_view bytes, std::string &error) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Hidden, beside the target, so that the rename stays on one file system.
    std::string hidden = ".";
    hidden.append(target.filename().string()).append(".tmp-XXXXXX");
    const std::string pattern = (folder / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        error = "cannot write in " + folder.string() + ": " + SystemError(errno);
        return false;
    }
    bool written = ::fchmod(descriptor, kNewFileMode & ~CurrentUmask()) == 0 && WriteAll(descriptor, bytes);
    int code = written ? 0 : errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && ::rename(name.data(), target.c_str()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(name.data());
        error = "cannot write " + target.string() + ": " + SystemError(code);
    }
    return written;
}

bool PrepareOutputFolder(const std::filesystem::path &folder, std::string &error) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "cannot make the output folder " + folder.string() + ": " + failure.message();
        return false;
    }
    if (!std::filesystem::is_directory(folder, failure)) {
        error = "the output folder " + folder.string() + " is not a folder";
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write in the output folder " + folder.string() + ": " + SystemError(errno);
        return false;
    }
    return true;
}

}  // namespace ppt95::output
