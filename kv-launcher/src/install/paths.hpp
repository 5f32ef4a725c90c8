#pragma once

#include <filesystem>
#include <string_view>

namespace kelvarn_launcher::install {

// Whether a "/"-separated path stays inside the folder it is joined to: not
// empty, not absolute, and no ".." component.
bool stays_inside(std::string_view path);

// Whether the path names a regular file (links followed) that, with every
// link resolved, still lies inside `root`.
bool is_program_in(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace kelvarn_launcher::install
