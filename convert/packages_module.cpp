// The module's one entry (convert/packages_module.h).
#include "convert/packages_module.h"

#include <new>
#include <type_traits>

#include "odp/odp_writer.h"
#include "pptx/pptx_writer.h"

extern "C" __attribute__((visibility("default"))) void ppt95_packages_make_1(
    ppt95::convert::PackageFormat format, const ppt95::model::Document *document,
    const ppt95::package::Renditions *renditions, const ppt95::host::Deadline *deadline,
    ppt95::package::PackageResult *result, ppt95::convert::PackageEnd *end) noexcept {
    using ppt95::convert::PackageEnd;
    using ppt95::convert::PackageFormat;
    static_assert(std::is_same_v<decltype(&ppt95_packages_make_1), ppt95::convert::PackagesEntry>);
    *end = PackageEnd::Made;
    try {
        *result = format == PackageFormat::Odp ? ppt95::odp::PresentationPackage(*document, *renditions, *deadline)
                                               : ppt95::pptx::PresentationPackage(*document, *renditions, *deadline);
    } catch (const ppt95::host::BudgetExceeded &) {
        *end = PackageEnd::TimedOut;
    } catch (const std::bad_alloc &) {
        *end = PackageEnd::OutOfMemory;
    } catch (...) {
        // The builders keep every other failure in the result: this one is none of theirs.
        try {
            result->bytes.clear();
            result->error = "an unexpected failure";
        } catch (...) {
            *end = PackageEnd::OutOfMemory;
        }
    }
}
