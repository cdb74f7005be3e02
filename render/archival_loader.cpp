#include "render/archival_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <system_error>
#include <vector>

#include "pdfa/archival_module.h"

#ifndef PPT95_PDFA_MODULE_FOLDER
#error "PPT95_PDFA_MODULE_FOLDER names the installed module's folder relative to the programs' folder"
#endif

namespace ppt95::render {
namespace {

namespace fs = std::filesystem;

struct LoadedModule {
    pdfa::ModuleEntry entry = nullptr;
    pdfa::InformationEntry information = nullptr;
    pdfa::AssemblyEntry assembly = nullptr;
    std::string error;  // why there are no entries
};

// Any object of this code will do to ask the loader where the code lives.
const char kAnchor = 0;

// The folder of the program or shared object this code is linked into: the
// loader names a shared object by the path it was opened with, the program
// by nothing (the kernel knows it).
fs::path FolderOfThisCode() {
    Dl_info info{};
    link_map *map = nullptr;
    if (dladdr1(&kAnchor, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) && map && map->l_name &&
        map->l_name[0] != '\0')
        return fs::path(map->l_name).parent_path();
    std::error_code code;
    const fs::path program = fs::read_symlink("/proc/self/exe", code);
    return code ? fs::path() : program.parent_path();
}

std::vector<fs::path> Candidates() {
    const fs::path folder = FolderOfThisCode();
    return {folder / pdfa::kModuleFile, (folder / PPT95_PDFA_MODULE_FOLDER / pdfa::kModuleFile).lexically_normal()};
}

LoadedModule Load() {
    const std::vector<fs::path> candidates = Candidates();
    for (const fs::path &candidate : candidates) {
        std::error_code code;
        if (!fs::exists(candidate, code)) continue;
        // Kept open for the process: its entry may be called again.
        void *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return {nullptr, nullptr, nullptr, "its module cannot be loaded: " + std::string(dlerror())};
        void *entry = dlsym(handle, pdfa::kModuleEntry);
        void *information = dlsym(handle, pdfa::kInformationEntry);
        void *assembly = dlsym(handle, pdfa::kAssemblyEntry);
        if (!entry || !information || !assembly)
            return {nullptr, nullptr, nullptr, "its module " + candidate.string() + " is of another version of ppt95"};
        return {reinterpret_cast<pdfa::ModuleEntry>(entry), reinterpret_cast<pdfa::InformationEntry>(information),
                reinterpret_cast<pdfa::AssemblyEntry>(assembly), {}};
    }
    std::string looked;
    for (const fs::path &candidate : candidates)
        looked += (looked.empty() ? "" : " and ") + candidate.parent_path().string();
    return {nullptr, nullptr, nullptr, "its module " + std::string(pdfa::kModuleFile) + " is not installed (looked in " + looked + ")"};
}

const LoadedModule &Module() {
    static const LoadedModule module = Load();
    return module;
}

}  // namespace

std::string ArchivalModuleProblem() { return Module().error; }

std::string WriteArchivalPdf(std::string_view pdf, const pdfa::Metadata &metadata, const fs::path &file) {
    const LoadedModule &module = Module();
    if (!module.entry) return module.error;
    std::string failure;
    module.entry(pdf.data(), pdf.size(), &metadata, file.c_str(), &failure);
    return failure;
}

std::string WritePdfWithInformation(std::string_view pdf, const std::string &key, const std::string &value,
                                    const fs::path &file) {
    const LoadedModule &module = Module();
    if (!module.information) return module.error;
    std::string failure;
    module.information(pdf.data(), pdf.size(), &key, &value, file.c_str(), &failure);
    return failure;
}

std::string AssemblePdfs(const std::vector<std::string_view> &pdfs, int archivalPart,
                         const std::vector<pdfa::Attachment> &attachments, std::string &output) {
    const LoadedModule &module = Module();
    if (!module.assembly) return module.error;
    std::string failure;
    module.assembly(pdfs.data(), pdfs.size(), archivalPart, attachments.data(), attachments.size(), &output, &failure);
    return failure;
}

}  // namespace ppt95::render
