#pragma once

// The art the launcher carries inside itself: the palette, the bitmap font and
// the interface pictures. The content loaders read art only from a folder, so
// at start-up these texts are written into the art folder of the launcher's
// data folder.

#include "kv_core/result.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace kelvarn_launcher::app {

struct ArtFile {
  std::string_view path;  // inside the art folder, "/" between parts
  std::string_view text;  // the whole file
};

inline constexpr std::size_t art_file_count = 69;

// The palette, the font, then the pictures of textures/gui.
extern const std::array<ArtFile, art_file_count> art;

// Brings the "art" folder of `data_dir` up to date with `art` and returns its
// path. A file that already holds its text byte for byte is left alone, so its
// modification time survives; a missing, unreadable or different one is
// written again, with any missing folders. Other files there are not touched.
// Fails with "{folder}: {reason}" when a folder cannot be made, or
// "{file}: {reason}" when a file cannot be written.
kv_core::Result<std::filesystem::path> write_art(const std::filesystem::path& data_dir);

}  // namespace kelvarn_launcher::app
