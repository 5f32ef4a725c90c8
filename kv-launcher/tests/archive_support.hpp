#pragma once

// Release archives for tests, made at test time with the real tar.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvarn_launcher {

// The files of a folder: relative path and contents. Contents that begin
// with "->" make a link to the rest; "#!" makes an executable script; a
// path ending in "/" makes an empty folder.
using Tree = std::vector<std::pair<std::string, std::string>>;

// A game that notes who is playing in its working folder and ends.
inline constexpr std::string_view game_script = "#!/bin/sh\nprintf '%s\\n' \"$KELVARN_USERNAME\" > played.txt\n";

// Bytes that do not compress, the same for every run.
std::string random_bytes(std::size_t count);

void make_tree(const std::filesystem::path& root, const Tree& tree);

// A gzip-compressed tar archive of the tree; its bytes.
std::string tar_gz(const Tree& tree);

}  // namespace kelvarn_launcher
