#pragma once

// Low-level file writing shared by the code that puts whole files in place.

#include "kv_core/result.hpp"

#include <string_view>

namespace kv_core::files {

// Writes every byte to the open file descriptor, carrying on after short or
// interrupted writes. The error is the system's text; the descriptor stays open.
Status write_all(int fd, std::string_view bytes);

}  // namespace kv_core::files
