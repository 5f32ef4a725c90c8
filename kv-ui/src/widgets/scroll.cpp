/*
 * Scroll holds a list's offset, velocity and drag, and step animates it each frame. While
 * dragging, it tracks a smoothed velocity; after release it flings with decay, and a spring pulls
 * it back when it is past an end. begin_scroll_area sets max, applies the event through
 * scroll_input (touch drags, the wheel, a tap that stops a fling) and steps the animation.
 * end_scroll_area then scrolls a navigation target into view among the rows registered since
 * begin_scroll_area. scrollbar draws the track and thumb and lets a captured pointer position the
 * thumb.
 */
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::widgets::scroll {

namespace {

constexpr float stop_speed = 4;  // a fling slower than this, in pixels a second, stops

}  // namespace

// max is never negative here, because begin_scroll_area sets it to at least 0.
float Scroll::clamped(float v) const { return std::min(std::max(v, 0.0f), max); }

void Scroll::step(float dt) {
  if (dt <= 0) return;
  if (drag) {
    // While dragging, velocity is a running average of offset change per second, weighted 0.7
    // toward the newest frame; it seeds the fling when the drag ends.
    velocity = 0.3f * velocity + 0.7f * (offset - previous_offset) / dt;
  } else {
    offset += dt * velocity;
    // Over a 0.05 s frame the velocity is multiplied by e^-0.2, about 0.82.
    velocity *= std::exp(-4 * dt);
    if (std::abs(velocity) < stop_speed) velocity = 0;
    if (offset != clamped(offset)) {
      // Past an end: spring back.
      const float f = std::exp(-18 * dt);
      offset += (1 - f) * (clamped(offset) - offset);
      velocity *= f;
      if (std::abs(clamped(offset) - offset) <= 0.5f) offset = clamped(offset);
    }
  }
  // Recorded on every step so that the next drag velocity measures from this offset.
  previous_offset = offset;
}

}  // namespace kv_ui::widgets::scroll

namespace kv_ui::cx {

using widgets::scroll::Scroll;

namespace {

constexpr float stopping_tap_speed = 40;  // a tap on a list flinging faster only stops it
constexpr float min_thumb = 15;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void Cx::scroll_input(Rect rect, Scroll& scroll, float line_step) {
  const UiEvent* e = event();
  if (!e) return;
  // A finger pulled past an end moves the content a third as far.
  const auto rubber_band = [&](float v) { return scroll.clamped(v) + (v - scroll.clamped(v)) / 3; };

  if (const auto* down = std::get_if<UiEvent::PointerDown>(&e->kind)) {
    if (down->touch && inside(rect, down->position)) {
      // A tap on a fast-moving list marks the pointer stale so it presses nothing; any touch down
      // inside the area stops the list.
      if (std::abs(scroll.velocity) > stopping_tap_speed)
        if (state::Pointer* p = ui.pointer(down->pointer)) p->stale = true;
      scroll.velocity = 0;
    }
  } else if (const auto* move = std::get_if<UiEvent::PointerMove>(&e->kind)) {
    state::Pointer* p = ui.pointer(move->pointer);
    if (!p) return;
    if (scroll.drag) {
      if (*scroll.drag != move->pointer) return;
      // The offset follows the finger, anchor minus the finger's y, so moving the finger up
      // scrolls the content down.
      scroll.offset = rubber_band(scroll.anchor - p->position[1]);
      consumed = true;
    } else if (p->touch && p->moved && !p->long_press && scroll.max > 0 && inside(rect, p->start) &&
               std::abs(p->position[1] - p->start[1]) > std::abs(p->position[0] - p->start[0])) {
      scroll.drag = move->pointer;
      scroll.anchor = p->position[1] + scroll.offset;
      scroll.previous_offset = scroll.offset;
      p->stale = true;  // the row it started on is not pressed
      consumed = true;
    }
  } else if (const auto* up = std::get_if<UiEvent::PointerUp>(&e->kind)) {
    if (scroll.drag == up->pointer) scroll.drag.reset();
  } else if (const auto* cancel = std::get_if<UiEvent::PointerCancel>(&e->kind)) {
    if (scroll.drag == cancel->pointer) scroll.drag.reset();
  } else if (const auto* wheel = std::get_if<UiEvent::Wheel>(&e->kind)) {
    if (inside(rect, wheel->position)) {
      // Each wheel line scrolls line_step pixels, with positive lines moving toward the top, and
      // stops any fling.
      scroll.offset = scroll.clamped(scroll.offset - line_step * wheel->lines);
      scroll.velocity = 0;
      consumed = true;
    }
  }
}

void Cx::scrollbar(WidgetId id, Rect rect, Scroll& scroll, float view_height, float content_height) {
  nine("ui_scroll_track", rect, 2);
  // With nothing to scroll, only a tinted thumb of at most 15 pixels is drawn at the top, with no
  // interaction.
  if (scroll.max <= 0) {
    nine_tinted("ui_scroll_thumb", {rect.x + 1, rect.y + 1, std::max(rect.w - 2, 1.0f), std::min(rect.h - 2, min_thumb)},
                kv_core::Color::from_abgr(0xFF92848C), 4);
    return;
  }
  const Response response = region(id, rect);
  const float track = std::max(rect.h - 2, 1.0f);
  // The thumb length is the view's share of the track, at least 15 and at most the whole track:
  // view 100, content 400 and track 98 give floor(24.5) = 24.
  const float thumb = std::min(std::max(std::floor(view_height * track / content_height), min_thumb), track);
  const float travel = std::max(track - thumb, 1.0f);

  // The pointer that has captured this scrollbar's id sets the offset directly.
  const auto presser = std::ranges::find(ui.pointers, std::optional(id), &state::Pointer::captured);
  if (presser != ui.pointers.end()) {
    // The thumb's centre follows the pointer; a press on the track jumps there.
    scroll.offset = scroll.max * clamp01((presser->position[1] - rect.y - 1 - thumb / 2) / travel);
    scroll.velocity = 0;
  }

  // With travel 74 and offset 50 of max 100, the thumb top sits 37 pixels below the track's start.
  const float top = rect.y + 1 + std::trunc(travel * clamp01(scroll.offset / scroll.max));
  const Rect thumb_rect{rect.x + 1, top, std::max(rect.w - 2, 1.0f), thumb};
  nine_tinted("ui_scroll_thumb", thumb_rect,
              response.hovered || response.held ? kv_core::Color::from_abgr(0xFFD6F6FF) : style::white, 4);
  if (const auto grip = picture_size("ui_grip")) {
    const auto [w, h] = *grip;
    out.push(kv_core::ui2d::Paint::Image{std::string_view("ui_grip"),
                                         {std::trunc(thumb_rect.x + (thumb_rect.w - w) / 2),
                                          std::trunc(thumb_rect.y + (thumb_rect.h - h) / 2), w, h},
                                         std::nullopt,
                                         style::white});
  }
}

std::size_t Cx::begin_scroll_area(Rect view_rect, Scroll& scroll, float content_height, float line_step) {
  scroll.max = std::max(content_height - view_rect.h, 0.0f);
  scroll_input(view_rect, scroll, line_step);
  scroll.step(dt);
  // On event passes (dt 0), an offset at rest that is out of range is snapped back into range, for
  // example after the content shrank.
  if (!scroll.drag && scroll.velocity == 0 && dt == 0) scroll.offset = scroll.clamped(scroll.offset);
  // Returns the current focus item count, so end_scroll_area looks only at rows registered after
  // this call.
  return focus_items.size();
}

void Cx::end_scroll_area(Rect view_rect, Scroll& scroll, std::size_t first_row) {
  // Acts only when a navigation target is set and lies among this area's rows; the target is then
  // cleared.
  if (!ui.nav_target) return;
  const auto rows = std::span(focus_items).subspan(first_row);
  const auto target = std::ranges::find(rows, *ui.nav_target, &state::FocusItem::id);
  if (target == rows.end()) return;
  // In content coordinates: where the row stands with the list at its top.
  const float top = target->rect.y - view_rect.y + std::round(scroll.offset);
  const float bottom = top + target->rect.h;
  // Scrolls the least distance needed: a row above the view aligns with its top, and a row below
  // aligns with its bottom.
  if (top < scroll.offset)
    scroll.offset = top;
  else if (bottom > scroll.offset + view_rect.h)
    scroll.offset = bottom - view_rect.h;
  scroll.offset = scroll.clamped(scroll.offset);
  scroll.velocity = 0;
  ui.nav_target.reset();
}

}  // namespace kv_ui::cx
