/*
 * Lets an output appear at its final path only once it is complete. PrepareFolder checks the
 * folder, the output is written to the path TemporaryBeside gives, and MoveIntoPlace then renames
 * it to its final name.
 */
#include "render/output_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace ppt95::render {

namespace fs = std::filesystem;

// Staying in the same folder normally keeps both paths on one file system, which a rename needs:
// out/a.pdf gives out/.a.pdf.part-812-0, the next call -1.
fs::path TemporaryBeside(const fs::path &final) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + final.filename().string() + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    return final.parent_path() / name;
}

bool MoveIntoPlace(const fs::path &temporary, const fs::path &final, std::string &error) {
    std::error_code code;
    if (fs::is_directory(final, code) && fs::is_directory(temporary, code)) {
        // A folder cannot be renamed over a full one: the old one steps aside first.
        const fs::path old = TemporaryBeside(final);
        fs::rename(final, old, code);
        if (!code) {
            fs::rename(temporary, final, code);
            if (code) fs::rename(old, final);
            else fs::remove_all(old, code), code.clear();
        }
    } else {
        // Replaces an existing file in one step, and overwrites any code the two checks above
        // left.
        fs::rename(temporary, final, code);
    }
    if (!code) return true;
    error = "cannot write " + final.string() + ": " + code.message();
    fs::remove_all(temporary, code);
    return false;
}

bool PrepareFolder(const fs::path &folder, std::string &error) {
    std::error_code code;
    fs::create_directories(folder, code);
    if (code || !fs::is_directory(folder)) {
        error = "cannot create the folder " + folder.string() + (code ? ": " + code.message() : ": not a folder");
        return false;
    }
    // Making an entry in a folder takes both write and search permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write to the folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace ppt95::render
