#pragma once

// The body text of a menu dialog: wrapped to its rectangle, and clipped to it
// so that a long message never spills over the dialog's buttons.

#include "kv_core/color.hpp"
#include "kv_core/ui2d.hpp"

#include <string_view>

namespace kv_ui::cx {
class Cx;
struct PanelAreas;
}  // namespace kv_ui::cx

namespace kv_ui::menus {

// `text` in 10-pixel lines from one pixel in and two down from the corner of
// `body`, wrapped to its width less 2, clipped to it (within the clip in force).
void message_text(cx::Cx& cx, kv_core::ui2d::Rect body, std::string_view text, kv_core::Color color);

// A screen panel titled `title`, at most `width` wide and 4 less than the
// usable area, tall enough for `text` in up to 14 lines above one row of
// buttons, with the text drawn in its body; the rest of a longer text is clipped.
cx::PanelAreas message_panel(cx::Cx& cx, std::string_view title, std::string_view text, float width);

}  // namespace kv_ui::menus
