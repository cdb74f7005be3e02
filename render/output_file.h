// Outputs written under a temporary name beside their final place and moved
// there only when complete, so that no reader ever sees half a file.
#pragma once

#include <filesystem>
#include <string>

namespace ppt95::render {

// A temporary path in the same folder as `final`, unique to this process.
std::filesystem::path TemporaryBeside(const std::filesystem::path &final);

// Moves a complete file or folder into place, replacing what was there; on
// failure removes the temporary and sets `error`.
bool MoveIntoPlace(const std::filesystem::path &temporary, const std::filesystem::path &final, std::string &error);

// Makes `folder` (and its parents) and checks that files can be made in it;
// false with `error` naming the folder otherwise.
bool PrepareFolder(const std::filesystem::path &folder, std::string &error);

}  // namespace ppt95::render
