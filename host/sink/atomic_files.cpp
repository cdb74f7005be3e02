#include "host/sink/atomic_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace ppt95::sink {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
constexpr std::string_view kTemporaryMark = ".part-";
// A temporary's name keeps this much of the target's, so that it stays
// within the file system's limit on a name.
constexpr size_t kNameKept = 200;
constexpr int kCreateAttempts = 100;
constexpr int kCleanupPasses = 50;
constexpr std::chrono::milliseconds kCleanupPause{5};

std::string SystemError(int code) { return std::strerror(code); }

// The temporaries this process has in use. Moving one into place or
// dropping it happens under the lock, and once the run is interrupted the
// lock is never given back: a worker that wants to make, finish or drop a
// temporary then waits for the end of the process, so that nothing new
// appears while the temporaries are removed.
class TemporariesInUse {
public:
    // Names the temporary and runs `create` (an open, a mkdir) at once: a run
    // interrupted meanwhile either finds it made and removes it, or holds
    // the lock so that it is never made.
    template <class Step>
    auto Create(const fs::path &path, Step &&create) {
        std::lock_guard lock(mutex_);
        paths_.insert(path.string());
        return create();
    }
    // Runs `settle` (a rename, a removal) and forgets the temporary.
    template <class Step>
    auto Settle(const fs::path &path, Step &&settle) {
        std::lock_guard lock(mutex_);
        auto result = settle();
        paths_.erase(path.string());
        return result;
    }
    // Without the lock: for a caller that holds it (inside Settle).
    void AddHeld(const fs::path &path) { paths_.insert(path.string()); }
    void RemoveHeld(const fs::path &path) { paths_.erase(path.string()); }

    void RemoveAllAndHold() {
        mutex_.lock();
        // A worker may have been given a name just before and open it just
        // after a pass: passes go on until two in a row find nothing.
        for (int pass = 0, quiet = 0; pass < kCleanupPasses && quiet < 2; ++pass) {
            bool found = false;
            for (const std::string &path : paths_) {
                std::error_code ignored;
                if (fs::symlink_status(path, ignored).type() == fs::file_type::not_found) continue;
                fs::remove_all(path, ignored);
                found = true;
            }
            quiet = found ? 0 : quiet + 1;
            std::this_thread::sleep_for(kCleanupPause);
        }
    }

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

TemporariesInUse &InUse() {
    static TemporariesInUse *registry = new TemporariesInUse;  // never destroyed: workers may outlive exit()
    return *registry;
}

fs::path TemporaryName(const fs::path &final, unsigned serial) {
    std::string name = ".";
    name.append(final.filename().string().substr(0, kNameKept)).append(kTemporaryMark);
    name.append(std::to_string(::getpid()));
    name.append("-").append(std::to_string(serial));
    return final.parent_path() / name;
}

unsigned NextSerial() {
    static std::atomic<unsigned> counter{0};
    return counter++;
}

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

// A new temporary file beside `target`, open for writing and registered.
int CreateTemporary(const fs::path &target, fs::path &temporary) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        temporary = TemporaryName(target, NextSerial());
        const int descriptor = InUse().Create(
            temporary, [&] { return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode); });
        if (descriptor >= 0) return descriptor;
        const int code = errno;
        InUse().Settle(temporary, [] { return 0; });
        errno = code;
        if (code != EEXIST) return -1;
    }
    return -1;
}

// The writer's process of a temporary's name (".NAME.part-PID-N"), if it is one.
std::optional<pid_t> WriterOf(const std::string &name) {
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark < 2) return std::nullopt;
    const char *digits = name.data() + mark + kTemporaryMark.size();
    const char *end = name.data() + name.size();
    pid_t pid = 0;
    const auto [afterPid, pidError] = std::from_chars(digits, end, pid);
    if (pidError != std::errc() || afterPid == digits || pid <= 0 || afterPid == end || *afterPid != '-') {
        return std::nullopt;
    }
    unsigned serial = 0;
    const auto [afterSerial, serialError] = std::from_chars(afterPid + 1, end, serial);
    if (serialError != std::errc() || afterSerial == afterPid + 1 || afterSerial != end) return std::nullopt;
    return pid;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

// A folder shared by several machines holds other machines' temporaries,
// whose process ids mean nothing here; a writer keeps its temporary fresh,
// so only one untouched for a long while is taken for a dead writer's.
constexpr std::chrono::hours kStaleAge{1};

bool UntouchedForLong(const fs::path &temporary) {
    const auto before = fs::file_time_type::clock::now() - kStaleAge;
    std::error_code code;
    if (fs::last_write_time(temporary, code) > before || code) return false;
    for (fs::recursive_directory_iterator entry(temporary, code), end; !code && entry != end; entry.increment(code)) {
        std::error_code ignored;
        if (entry->last_write_time(ignored) > before) return false;
    }
    return true;
}

// True the first time a folder is asked about in this process.
bool FirstVisit(const fs::path &folder) {
    static std::mutex mutex;
    static std::set<std::string> visited;
    std::error_code code;
    fs::path key = fs::weakly_canonical(folder, code);
    if (code) key = folder;
    std::lock_guard lock(mutex);
    return visited.insert(key.string()).second;
}

}  // namespace

AtomicFile::AtomicFile(fs::path target, std::string &error) : target_(std::move(target)) {
    descriptor_ = CreateTemporary(target_, temporary_);
    if (descriptor_ < 0) {
        const fs::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
        error = "cannot write in " + folder.string() + ": " + SystemError(errno);
    }
}

AtomicFile::~AtomicFile() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    InUse().Settle(temporary_, [&] { return ::unlink(temporary_.c_str()); });
}

bool AtomicFile::Write(std::string_view bytes, std::string &error) {
    if (descriptor_ < 0) return false;
    if (WriteAll(descriptor_, bytes)) return true;
    error = "cannot write " + target_.string() + ": " + SystemError(errno);
    return false;
}

bool AtomicFile::Commit(std::string &error) {
    if (descriptor_ < 0) return false;
    const int descriptor = std::exchange(descriptor_, -1);
    int code = ::close(descriptor) == 0 ? 0 : errno;
    InUse().Settle(temporary_, [&] {
        if (code == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) code = errno;
        if (code != 0) ::unlink(temporary_.c_str());
        return code;
    });
    if (code != 0) error = "cannot write " + target_.string() + ": " + SystemError(code);
    return code == 0;
}

bool WriteFileAtomically(const fs::path &target, std::string_view bytes, std::string &error) {
    AtomicFile file(target, error);
    return file.open() && file.Write(bytes, error) && file.Commit(error);
}

bool PrepareOutputFolder(const fs::path &folder, std::string &error) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        error = "cannot make the output folder " + folder.string() + ": " + failure.message();
        return false;
    }
    if (!fs::is_directory(folder, failure)) {
        error = "the output folder " + folder.string() + " is not a folder";
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write in the output folder " + folder.string() + ": " + SystemError(errno);
        return false;
    }
    if (FirstVisit(folder)) RemoveStaleTemporaries(folder);
    return true;
}

fs::path TemporaryBeside(const fs::path &final, const std::function<void(const fs::path &)> &create) {
    fs::path temporary = TemporaryName(final, NextSerial());
    InUse().Create(temporary, [&] { create(temporary); });
    return temporary;
}

bool MoveIntoPlace(const fs::path &temporary, const fs::path &final, std::string &error) {
    std::error_code code;
    InUse().Settle(temporary, [&] {
        if (fs::is_directory(final, code) && fs::is_directory(temporary, code)) {
            // A folder cannot be renamed over a full one: the old one steps aside first.
            const fs::path old = TemporaryName(final, NextSerial());
            InUse().AddHeld(old);
            fs::rename(final, old, code);
            if (!code) {
                fs::rename(temporary, final, code);
                std::error_code ignored;
                if (code) fs::rename(old, final, ignored);
                else fs::remove_all(old, ignored);
            }
            InUse().RemoveHeld(old);
        } else {
            fs::rename(temporary, final, code);
        }
        std::error_code ignored;
        if (code) fs::remove_all(temporary, ignored);
        return 0;
    });
    if (!code) return true;
    error = "cannot write " + final.string() + ": " + code.message();
    return false;
}

void DiscardTemporary(const fs::path &temporary) {
    InUse().Settle(temporary, [&] {
        std::error_code ignored;
        return fs::remove_all(temporary, ignored);
    });
}

void RemoveTemporariesInUse() { InUse().RemoveAllAndHold(); }

void RemoveStaleTemporaries(const fs::path &folder) {
    std::error_code code;
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        const std::optional<pid_t> writer = WriterOf(entry->path().filename().string());
        if (!writer || *writer == ::getpid() || !ProcessIsGone(*writer) || !UntouchedForLong(entry->path())) continue;
        std::error_code ignored;
        fs::remove_all(entry->path(), ignored);
    }
}

}  // namespace ppt95::sink
