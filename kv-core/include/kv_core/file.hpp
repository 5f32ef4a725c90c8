#pragma once

// Reading whole files.

#include "kv_core/result.hpp"

#include <filesystem>
#include <string>

namespace kv_core::file {

// The file's bytes. The error is the system's text.
Result<std::string> read(const std::filesystem::path& path);

// The file as UTF-8 text: fails with "the file is not UTF-8 text" when it is not.
Result<std::string> read_text(const std::filesystem::path& path);

}  // namespace kv_core::file
