#pragma once

// The two files the launcher keeps in its data folder between runs.

#include "kelvarn_launcher/records.hpp"
#include "kv_core/result.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace kelvarn_launcher::model {

inline constexpr std::string_view session_file = "session.json";
inline constexpr std::string_view installed_file = "installed.json";

// The saved session; none when the file is missing, unreadable, not a saved
// session or its token is not one sign-in accepts. The file stays as it is.
std::optional<Saved> read_session(const std::filesystem::path& data_dir);

// Replaces session.json with the compact record, readable by its owner only
// whatever the old file allowed. Creates the data folder (owner-only) and
// its parents when missing. The error is the system's text.
kv_core::Status write_session(const std::filesystem::path& data_dir, const Saved& saved);

// Replaces installed.json with the pretty-printed record; a failure leaves
// the old file as it was. The error is the writer's or the system's text.
kv_core::Status write_installed(const std::filesystem::path& data_dir, const Installed& installed);

}  // namespace kelvarn_launcher::model
