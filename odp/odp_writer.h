// The document model as an OpenDocument presentation (.odp, ODF 1.3): one
// package per document, every slide a page with its objects as editable
// shapes and text, the pictures as the document stores them, the properties.
#pragma once

#include <filesystem>

#include "host/deadline.h"
#include "host/model/document.h"
#include "package/package_file.h"
#include "package/renditions.h"

namespace ppt95::odp {

// The package of the document's slides (those the model holds, in its order).
// A picture with a rendition shows it to readers that cannot draw the
// original, which comes first for those that can.
package::PackageResult PresentationPackage(const model::Document &document, const package::Renditions &renditions = {});
// So, stopping with host::BudgetExceeded once `deadline` has passed.
package::PackageResult PresentationPackage(const model::Document &document, const package::Renditions &renditions,
                                           const host::Deadline &deadline);

// Writes the package to `file` under a temporary name, renamed when complete.
package::WriteResult WritePresentation(const model::Document &document, const std::filesystem::path &file,
                                       const package::Renditions &renditions = {});

}  // namespace ppt95::odp
