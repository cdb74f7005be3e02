// The editable packages (pptx/, odp/) as a module loaded only when a package
// is asked for: libzip and what it brings (crypto, compressors) would
// otherwise be mapped by every conversion. The module is built from the same
// sources as the program that loads it; its entry is named with the version
// of the types it takes, so that a module of another build is refused.
#pragma once

#include "host/deadline.h"
#include "host/model/document.h"
#include "package/package_file.h"
#include "package/renditions.h"

namespace ppt95::convert {

inline constexpr const char kPackagesModuleFile[] = "ppt95-packages.so";
inline constexpr const char kPackagesEntry[] = "ppt95_packages_make_1";

enum class PackageFormat : int { Pptx, Odp };

// How making the package ended, beside its result: nothing but plain values
// crosses the module's boundary.
enum class PackageEnd : int { Made, TimedOut, OutOfMemory };

using PackagesEntry = void (*)(PackageFormat format, const model::Document *document,
                               const package::Renditions *renditions, const host::Deadline *deadline,
                               package::PackageResult *result, PackageEnd *end) noexcept;

}  // namespace ppt95::convert
