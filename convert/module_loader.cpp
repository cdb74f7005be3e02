#include "convert/module_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>
#include <vector>

#ifndef PPT95_MODULE_FOLDER
#error "PPT95_MODULE_FOLDER names the installed modules' folder relative to the programs' folder"
#endif

namespace ppt95::convert {
namespace {

namespace fs = std::filesystem;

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

std::vector<fs::path> Candidates(const char *file) {
    const fs::path folder = FolderOfThisCode();
    return {folder / file, (folder / PPT95_MODULE_FOLDER / file).lexically_normal()};
}

}  // namespace

Module LoadModule(const char *file) {
    const std::vector<fs::path> candidates = Candidates(file);
    for (const fs::path &candidate : candidates) {
        std::error_code code;
        if (!fs::exists(candidate, code)) continue;
        void *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return {nullptr, "its module cannot be loaded: " + std::string(dlerror())};
        return {handle, {}};
    }
    std::string looked;
    for (const fs::path &candidate : candidates)
        looked += (looked.empty() ? "" : " and ") + candidate.parent_path().string();
    return {nullptr, "its module " + std::string(file) + " is not installed (looked in " + looked + ")"};
}

void *EntryOf(const Module &module, const char *name, std::string &error) {
    if (!module.handle) {
        error = module.error;
        return nullptr;
    }
    void *entry = dlsym(module.handle, name);
    if (!entry) error = "its module is of another version of ppt95 (it has no " + std::string(name) + ")";
    return entry;
}

}  // namespace ppt95::convert
