// The writers whose libraries are many or large (the archival PDF's qpdf,
// the packages' libzip and its crypto) are modules loaded the first time
// they are asked for, so that a conversion that does not use them never
// maps their libraries.
#pragma once

#include <string>

namespace ppt95::convert {

struct Module {
    void *handle = nullptr;  // kept open for the process
    std::string error;       // why there is none
};

// The module `file`, beside the program or shared object this code is
// linked into, or in the library folder's ppt95/.
Module LoadModule(const char *file);

// The entry `name` of a loaded module, or null with `error` set: a module of
// another version of ppt95 has other entries.
void *EntryOf(const Module &module, const char *name, std::string &error);

}  // namespace ppt95::convert
