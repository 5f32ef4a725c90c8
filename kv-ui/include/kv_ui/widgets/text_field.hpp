#pragma once

// A single line of editable text, owned by the screen that shows it; the Cx's
// text_field widget draws it and feeds it input.
//
//   TextField name{.max_chars = 16, .name_only = true};
//   if (cx.text_field(id, rect, name, "Name").submitted) save(name.text);

#include "kv_core/ui2d.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kv_ui::widgets::text_field {

struct TextField {
  std::string text{};        // UTF-8
  std::size_t caret = 0;     // the moving end of the selection, a byte offset
  std::size_t anchor = 0;    // the fixed end; the selection is empty when it equals the caret
  std::size_t max_chars = 0;  // 0: 256
  double last_press = 0;     // the view's clock at the last press, for double presses
  float scroll = 0;          // of the text inside the field, in GUI pixels
  bool name_only = false;    // takes only what a player's name may hold

  // Replaces the selection by `typed`, filtered and cut to the room left.
  // Text that is not valid UTF-8 is read with U+FFFD for what is broken.
  void insert(std::string_view typed);
  // Replaces the whole text, as if typed into an empty field.
  void set(std::string_view replacement);
  // Applies an editing key; false when the key does not edit. Copy and cut
  // write `clipboard`, paste reads it.
  bool key(kv_core::ui2d::UiKey key, bool shift, bool command, std::string& clipboard);

  std::string_view selected() const;
  // Start and end byte offsets, start first.
  std::pair<std::size_t, std::size_t> selection() const;
};

// The text as the field shows it: every "§" as "&", so formatting codes
// appear as typed.
std::string escape_section_signs(std::string_view text);

// What the widget did in one pass.
struct TextFieldResult {
  bool changed = false;     // the text differs from before the pass
  bool submitted = false;   // Enter was pressed while it took text
  bool text_entry = false;  // it takes typed text after the pass
};

}  // namespace kv_ui::widgets::text_field
