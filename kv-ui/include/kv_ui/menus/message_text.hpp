#pragma once

// The body text of a menu dialog: wrapped to its rectangle, and clipped to it
// so that a long message never spills over the dialog's buttons.

#include "kv_core/color.hpp"
#include "kv_core/ui2d.hpp"

#include <string_view>

namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::menus {

// `text` in 10-pixel lines from one pixel in and two down from the corner of
// `body`, wrapped to its width less 2, clipped to it (within the clip in force).
void message_text(cx::Cx& cx, kv_core::ui2d::Rect body, std::string_view text, kv_core::Color color);

}  // namespace kv_ui::menus
