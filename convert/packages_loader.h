// The packages made through their module (convert/packages_module.h),
// loaded the first time a package is asked for and kept for the process.
#pragma once

#include <string>

#include "convert/packages_module.h"

namespace ppt95::convert {

// The package of the document's slides, as pptx:: or odp::PresentationPackage;
// a module that cannot be found or loaded is the result's error, naming it
// and where it was looked for. Past the deadline it throws
// host::BudgetExceeded, and std::bad_alloc when memory runs out.
package::PackageResult MakePackage(PackageFormat format, const model::Document &document,
                                   const package::Renditions &renditions, const host::Deadline &deadline);

}  // namespace ppt95::convert
