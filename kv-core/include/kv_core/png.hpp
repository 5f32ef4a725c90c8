#pragma once

// Writing pictures as 8-bit RGBA PNG files.

#include "kv_core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kv_core::png {

// Encodes width × height pixels, four bytes each (red, green, blue, alpha),
// rows from the top. The error is the encoder's text.
Result<std::string> encode(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);

// Creates or truncates the file and writes the encoded picture into it. The
// error is the system's or the encoder's text.
Status write(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
             std::span<const std::uint8_t> rgba);

}  // namespace kv_core::png
