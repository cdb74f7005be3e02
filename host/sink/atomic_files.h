// Writing outputs so that a reader never sees half a file: each goes to a
// temporary name in its own folder (".NAME.part-PID-N") and is moved over
// the target only when it is complete. The temporaries in use are known to
// the process, so that an interrupted run can remove them, and a later run
// removes those whose writer has died.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ppt95::sink {

// A file written under a temporary name beside `target` and moved over it
// by Commit; dropped before, it leaves nothing behind.
class AtomicFile {
public:
    // Check open(): when the temporary cannot be made, `error` says why.
    AtomicFile(std::filesystem::path target, std::string &error);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open() const { return descriptor_ >= 0; }
    // False with `error` set (one line) on failure; then only dropping it is left.
    bool Write(std::string_view bytes, std::string &error);
    bool Commit(std::string &error);

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
};

// Writes `bytes` to `target`; false with `error` set (one line) when the
// file could not be written, and then nothing is left behind.
bool WriteFileAtomically(const std::filesystem::path &target, std::string_view bytes, std::string &error);

// Makes `folder` (and its parents) when missing and checks that files can be
// written in it; false with `error` set when they cannot. The first time in a
// process it also removes the temporaries that dead writers left there.
bool PrepareOutputFolder(const std::filesystem::path &folder, std::string &error);

// For outputs that a library writes by name (a file or a whole folder): a
// fresh temporary path beside `final`, registered as in use until it is moved
// into place or discarded. `create` makes it (opens the file the library
// then writes through, makes the folder) while the registry cannot be
// cleared, so that an interrupted run never leaves one made after it
// cleaned up; what is written later must not make it again by name.
std::filesystem::path TemporaryBeside(const std::filesystem::path &final,
                                      const std::function<void(const std::filesystem::path &)> &create);

// Moves a complete temporary file or folder into place, replacing what was
// there; on failure removes the temporary and sets `error`.
bool MoveIntoPlace(const std::filesystem::path &temporary, const std::filesystem::path &final, std::string &error);

// Removes a temporary that will not be used (file or folder).
void DiscardTemporary(const std::filesystem::path &temporary);

// Removes every temporary the process has in use; for the end of an
// interrupted run (not async-signal-safe: call it from a normal thread).
// Worker processes remove their own: end them first.
void RemoveTemporariesInUse();

// Removes the temporaries in `folder` whose writing process no longer
// exists and that nothing has touched for an hour (another machine's
// writer may share the folder); names not of the temporaries' pattern are
// never touched.
void RemoveStaleTemporaries(const std::filesystem::path &folder);

}  // namespace ppt95::sink
