// Writing outputs so that a reader never sees half a file: each goes to a
// temporary name in its own folder and is renamed over the target only when
// it is complete.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ppt95::output {

// Writes `bytes` to `target`; false with `error` set (one line) when the
// file could not be written, and then nothing is left behind.
bool WriteFileAtomically(const std::filesystem::path &target, std::string_view bytes, std::string &error);

// Makes `folder` (and its parents) when missing and checks that files can be
// written in it; false with `error` set when they cannot.
bool PrepareOutputFolder(const std::filesystem::path &folder, std::string &error);

}  // namespace ppt95::output
