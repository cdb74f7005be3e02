#include "pdfa/archival_module.h"

#include <exception>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) void ppt95_pdfa_write_archival_1(
    const char *pdf, std::size_t size, const ppt95::pdfa::Metadata *metadata, const char *file,
    std::string *failure) noexcept {
    static_assert(std::is_same_v<decltype(&ppt95_pdfa_write_archival_1), ppt95::pdfa::ModuleEntry>);
    try {
        *failure = ppt95::pdfa::WriteArchival(std::string_view(pdf, size), *metadata, file);
    } catch (const std::exception &) {
        // Only memory runs out here; the words fit the string's own space.
        failure->assign("out of memory");
    }
}
