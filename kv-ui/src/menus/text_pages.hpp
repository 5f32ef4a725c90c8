#pragma once

// The frame the credits and the changelog share: a framed list of styled
// text lines that scrolls by wheel, drag, scrollbar and the pad's up and
// down, over a Done button.

#include "kv_core/color.hpp"
#include "kv_ui/cx.hpp"

#include <span>
#include <string>
#include <string_view>

namespace kv_ui::menus::pages {

// One line as shown; a line without text is a spacer.
struct TextLine {
  std::string text{};  // translated and marked as such
  float height = 0;
  kv_core::Color color{};
  float scale = 1;
  bool centred = false;  // else 3 pixels in from the left
};

struct Page {
  cx::PanelAreas panel;
  kv_core::ui2d::Rect inner;  // inside the frame; the lines use all but its 10 rightmost pixels
};

// Draws the panel titled `title` and the frame of its list.
Page open_page(cx::Cx& cx, std::string_view title);

// How far the lines can scroll.
float max_offset(const Page& page, std::span<const TextLine> lines);

// The pad's up (0) or down (1) moves the lines 33 pixels; gives whether it did.
bool pad_scroll(cx::Cx& cx, widgets::scroll::Scroll& scroll, float max);

// The lines in the page, scrolled by `scroll`, with the scrollbar.
void draw_lines(cx::Cx& cx, const Page& page, widgets::scroll::Scroll& scroll, std::span<const TextLine> lines);

// The footer's Done under `key`, focused when nothing is; it closes the screen.
void done_footer(cx::Cx& cx, const Page& page, std::string_view key);

}  // namespace kv_ui::menus::pages
