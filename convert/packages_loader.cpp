#include "convert/packages_loader.h"

#include <new>

#include "convert/module_loader.h"

namespace ppt95::convert {
namespace {

struct LoadedPackages {
    PackagesEntry entry = nullptr;
    std::string error;  // why there is no entry
};

const LoadedPackages &Packages() {
    static const LoadedPackages loaded = [] {
        LoadedPackages packages;
        void *entry = EntryOf(LoadModule(kPackagesModuleFile), kPackagesEntry, packages.error);
        packages.entry = reinterpret_cast<PackagesEntry>(entry);
        return packages;
    }();
    return loaded;
}

}  // namespace

package::PackageResult MakePackage(PackageFormat format, const model::Document &document,
                                   const package::Renditions &renditions, const host::Deadline &deadline) {
    package::PackageResult result;
    const LoadedPackages &packages = Packages();
    if (!packages.entry) {
        result.error = packages.error;
        return result;
    }
    PackageEnd end = PackageEnd::Made;
    packages.entry(format, &document, &renditions, &deadline, &result, &end);
    if (end == PackageEnd::TimedOut) throw host::BudgetExceeded(deadline.seconds());
    if (end == PackageEnd::OutOfMemory) throw std::bad_alloc();
    return result;
}

}  // namespace ppt95::convert
