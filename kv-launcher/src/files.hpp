#pragma once

// Writing the launcher's state files and folders. Errors are
// the system's own texts.

#include "kv_core/result.hpp"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvarn_launcher {

// Puts `bytes` at `path` with the permission bits `mode`. The bytes go to a
// new file beside it first (created exclusively, so never through a planted
// link), which then replaces the old file in one rename: a failure leaves
// the old file as it was, and a link at `path` is replaced, not followed.
kv_core::Status replace_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Creates the folder, owner-only when it is new, and its missing parents.
kv_core::Status make_private_folder(const std::filesystem::path& folder);

}  // namespace kelvarn_launcher
