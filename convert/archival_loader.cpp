#include "convert/archival_loader.h"

#include "convert/module_loader.h"
#include "pdfa/archival_module.h"

namespace ppt95::convert {
namespace {

struct LoadedModule {
    pdfa::ModuleEntry entry = nullptr;
    pdfa::InformationEntry information = nullptr;
    std::string error;  // why there are no entries
};

LoadedModule Load() {
    const Module module = LoadModule(pdfa::kModuleFile);
    LoadedModule loaded;
    void *entry = EntryOf(module, pdfa::kModuleEntry, loaded.error);
    void *information = entry ? EntryOf(module, pdfa::kInformationEntry, loaded.error) : nullptr;
    if (!entry || !information) return loaded;
    loaded.entry = reinterpret_cast<pdfa::ModuleEntry>(entry);
    loaded.information = reinterpret_cast<pdfa::InformationEntry>(information);
    return loaded;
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
    std::string failure;
    module.entry(pdf.data(), pdf.size(), &metadata, &output, &failure);
    return failure;
}

std::string WritePdfWithInformation(std::string_view pdf, const std::string &key, const std::string &value,
                                    std::string &output) {
    const LoadedModule &module = Archival();
    if (!module.information) return module.error;
    std::string failure;
    module.information(pdf.data(), pdf.size(), &key, &value, &output, &failure);
    return failure;
}

}  // namespace ppt95::convert
