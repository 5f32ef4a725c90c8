#pragma once

// A field's text as it is shown: every "§" as "&".

#include <cstddef>
#include <string_view>

namespace kv_ui::widgets::text_field {

std::size_t shown_size(std::string_view text);
// Writes the shown text from `out` on; returns its end.
char* write_shown(std::string_view text, char* out);

}  // namespace kv_ui::widgets::text_field
