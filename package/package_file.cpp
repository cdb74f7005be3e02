/*
 * Writes a finished package's bytes to disk, or, when building it failed, leaves the disk alone
 * and adds the file's name to the error.
 */
#include "package/package_file.h"

#include "host/output/output_files.h"

namespace ppt95::package {

WriteResult WritePackage(PackageResult package, const std::filesystem::path &file) {
    WriteResult result{std::move(package.leftOut), std::move(package.error)};
    if (result.error.empty()) output::WriteFileAtomically(file, package.bytes, result.error);
    else result.error = "cannot write " + file.string() + ": " + result.error;
    return result;
}

}  // namespace ppt95::package
