#include "convert/archival_loader.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "convert/module_loader.h"
#include "host/routine_guard.h"
#include "pdfa/archival_module.h"

namespace ppt95::convert {
namespace {

struct LoadedModule {
    pdfa::ModuleEntry entry = nullptr;
    pdfa::InformationEntry information = nullptr;
    pdfa::AssemblyEntry assembly = nullptr;
    std::string error;  // why there are no entries
};

LoadedModule Load() {
    const Module module = LoadModule(pdfa::kModuleFile);
    LoadedModule loaded;
    void *entry = EntryOf(module, pdfa::kModuleEntry, loaded.error);
    void *information = entry ? EntryOf(module, pdfa::kInformationEntry, loaded.error) : nullptr;
    void *assembly = information ? EntryOf(module, pdfa::kAssemblyEntry, loaded.error) : nullptr;
    if (!entry || !information || !assembly) return loaded;
    loaded.entry = reinterpret_cast<pdfa::ModuleEntry>(entry);
    loaded.information = reinterpret_cast<pdfa::InformationEntry>(information);
    loaded.assembly = reinterpret_cast<pdfa::AssemblyEntry>(assembly);
    return loaded;
}

// Room for the module's account of memory running out, which it gives without allocating.
std::string FailureRoom() {
    std::string failure;
    failure.reserve(std::char_traits<char>::length(host::kOutOfMemoryReason));
    return failure;
}

std::string Checked(std::string failure) {
    if (failure == host::kOutOfMemoryReason) throw std::bad_alloc();
    return failure;
}

const LoadedModule &Archival() {
    static const LoadedModule module = Load();
    return module;
}

}  // namespace

std::string ArchivalModuleProblem() { return Archival().error; }

std::string WriteArchivalPdf(std::string_view pdf, const pdfa::Metadata &metadata, std::string &output) {
    const LoadedModule &module = Archival();
    if (!module.entry) return module.error;
    std::string failure = FailureRoom();
    module.entry(pdf.data(), pdf.size(), &metadata, &output, &failure);
    return Checked(std::move(failure));
}

std::string WritePdfWithInformation(std::string_view pdf, const std::string &key, const std::string &value,
                                    std::string &output) {
    const LoadedModule &module = Archival();
    if (!module.information) return module.error;
    std::string failure = FailureRoom();
    module.information(pdf.data(), pdf.size(), &key, &value, &output, &failure);
    return Checked(std::move(failure));
}

std::string AssemblePdfs(const std::vector<std::string_view> &pdfs, int archivalPart,
                         const std::vector<pdfa::Attachment> &attachments, std::string &output) {
    const LoadedModule &module = Archival();
    if (!module.assembly) return module.error;
    std::string failure = FailureRoom();
    module.assembly(pdfs.data(), pdfs.size(), archivalPart, attachments.data(), attachments.size(), &output, &failure);
    return Checked(std::move(failure));
}

}  // namespace ppt95::convert
