#include "pdfa/archival_module.h"

#include <exception>
#include <new>
#include <type_traits>
#include <vector>

namespace {

constexpr char kOutOfMemory[] = "ran out of memory";

// Nothing may cross the module's C boundary: any failure becomes the file's.
template <typename Write>
void Guarded(std::string *failure, const Write &write) noexcept {
    try {
        *failure = write();
    } catch (const std::bad_alloc &) {
        // The caller's words for it (host/routine_guard.h), in room it made beforehand: no allocation.
        failure->assign(kOutOfMemory);
    } catch (const std::exception &error) {
        failure->assign(error.what());
    } catch (...) {
        failure->assign("an unexpected failure");
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ppt95_pdfa_write_archival_3(
    const char *pdf, std::size_t size, const ppt95::pdfa::Metadata *metadata, std::string *output,
    std::string *failure) noexcept {
    static_assert(std::is_same_v<decltype(&ppt95_pdfa_write_archival_3), ppt95::pdfa::ModuleEntry>);
    Guarded(failure, [&] { return ppt95::pdfa::WriteArchival(std::string_view(pdf, size), *metadata, *output); });
}

extern "C" __attribute__((visibility("default"))) void ppt95_pdfa_write_information_2(
    const char *pdf, std::size_t size, const std::string *key, const std::string *value, std::string *output,
    std::string *failure) noexcept {
    static_assert(std::is_same_v<decltype(&ppt95_pdfa_write_information_2), ppt95::pdfa::InformationEntry>);
    Guarded(failure,
            [&] { return ppt95::pdfa::WriteWithInformation(std::string_view(pdf, size), *key, *value, *output); });
}

extern "C" __attribute__((visibility("default"))) void ppt95_pdfa_assemble_1(
    const std::string_view *pdfs, std::size_t count, int archivalPart, const ppt95::pdfa::Attachment *attachments,
    std::size_t attachmentCount, std::string *output, std::string *failure) noexcept {
    static_assert(std::is_same_v<decltype(&ppt95_pdfa_assemble_1), ppt95::pdfa::AssemblyEntry>);
    Guarded(failure, [&] {
        return ppt95::pdfa::Assemble(std::vector<std::string_view>(pdfs, pdfs + count), archivalPart,
                                     std::vector<ppt95::pdfa::Attachment>(attachments, attachments + attachmentCount),
                                     *output);
    });
}
