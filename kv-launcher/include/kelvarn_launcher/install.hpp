#pragma once

// The installed game: reading back what the last install recorded.

#include "kelvarn_launcher/records.hpp"

#include <filesystem>
#include <optional>

namespace kelvarn_launcher::install {

// The record of installed.json when it is readable and its program is a
// relative path of plain names that leads to an existing regular file in the
// data folder (links followed); otherwise nothing is installed.
std::optional<model::Installed> read_installed(const std::filesystem::path& data_dir);

}  // namespace kelvarn_launcher::install
