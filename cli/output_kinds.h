// PDF and PDF/A share their extension: a conversion to one must not replace
// a file of the other (or any file that is not a PDF of its kind) unless
// asked to, since nothing in its name tells the user which one is there.
#pragma once

#include <filesystem>
#include <string>

#include "convert/targets.h"

namespace ppt95::cli {

// Why converting to `target` must not write `folder`/`stem` plus the target's
// extension (it exists and holds another kind of file), or "" when it may.
std::string AnotherKindInTheWay(const std::filesystem::path &folder, const std::string &stem, convert::Target target);

}  // namespace ppt95::cli
