#include "package/package_file.h"

#include "host/sink/atomic_files.h"

namespace ppt95::package {

WriteResult WritePackage(PackageResult package, const std::filesystem::path &file) {
    WriteResult result{std::move(package.leftOut), std::move(package.error)};
    if (result.error.empty()) sink::WriteFileAtomically(file, package.bytes, result.error);
    else result.error = "cannot write " + file.string() + ": " + result.error;
    return result;
}

}  // namespace ppt95::package
