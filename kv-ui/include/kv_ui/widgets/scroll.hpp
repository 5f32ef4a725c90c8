#pragma once

// The scroll state of one list, owned by its screen: wheel, finger drag with
// fling and spring back past the ends, and a draggable scrollbar (see
// Cx::scroll_area).

#include <cstdint>
#include <optional>

namespace kv_ui::widgets::scroll {

struct Scroll {
  std::optional<std::uint64_t> drag{};// the finger dragging the list
  float anchor = 0;                   // finger y at the drag's start plus the offset then
  float offset = 0;                   // how far the content is scrolled; 0 shows its top
  float velocity = 0;                 // GUI pixels a second, towards larger offsets
  float previous_offset = 0;          // at the last step, to measure a drag's speed
  float max = 0;                      // the largest resting offset, set by the list every pass

  // Eases the offset over `dt` seconds: a fling slows down, and an offset
  // past either end springs back.
  void step(float dt);
  // `v` within 0 to max.
  float clamped(float v) const;
};

}  // namespace kv_ui::widgets::scroll
