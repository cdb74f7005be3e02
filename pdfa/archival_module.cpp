#include "pdfa/archival_module.h"

#include <exception>
#include <new>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) void ppt95_pdfa_write_archival_1(
    const char *pdf, std::size_t size, const ppt95::pdfa::Metadata *metadata, const char *file,
    std::string *failure) noexcept {
    static_assert(std::is_same_v<decltype(&ppt95_pdfa_write_archival_1), ppt95::pdfa::ModuleEntry>);
    try {
        *failure = ppt95::pdfa::WriteArchival(std::string_view(pdf, size), *metadata, file);
    } catch (const std::bad_alloc &) {
        // The words fit the string's own small space: no allocation.
        failure->assign("out of memory");
    } catch (const std::exception &error) {
        failure->assign(error.what());
    } catch (...) {
        // Nothing may cross the module's C boundary; the file still fails.
        failure->assign("an unexpected failure");
    }
}
