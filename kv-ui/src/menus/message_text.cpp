#include "kv_ui/menus/message_text.hpp"

#include "kv_ui/cx.hpp"

#include <algorithm>

namespace kv_ui::menus {

void message_text(cx::Cx& cx, kv_core::ui2d::Rect body, std::string_view text, kv_core::Color color) {
  auto clipped = cx.clip_to({body.x, body.y, std::max(body.w, 0.0f), std::max(body.h, 0.0f)});
  cx.wrapped_text(text, body.x + 1, body.y + 2, body.w - 2, color);
}

}  // namespace kv_ui::menus
