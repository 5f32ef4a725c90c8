/*
 * Moves keyboard and pad focus among the items recorded in previous_items. Tab cycles through them
 * in list order, and an arrow picks the nearest item ahead of the current one by position. Every
 * move sets both focus and nav_target. When focus is hidden or not in the list, a move first falls
 * back to the first item and shows focus instead of moving.
 */
#include "kv_ui/state.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::state {

namespace {

// An item's extent seen along a move: along the move axis, turned so that the
// move goes towards larger numbers, and across it.
struct Extent {
  float back = 0, front = 0;
  float cross_start = 0, cross_end = 0;

  float centre() const { return (back + front) / 2; }
  float cross_centre() const { return (cross_start + cross_end) / 2; }
};

// Up and left negate the axis, so that ahead always means larger numbers. For example, moving up
// from y 100..120 gives back -120 and front -100.
Extent extent(const Rect& r, std::uint8_t d) {
  switch (d) {
    case direction::up: return {-(r.y + r.h), -r.y, r.x, r.x + r.w};
    case direction::down: return {r.y, r.y + r.h, r.x, r.x + r.w};
    case direction::left: return {-(r.x + r.w), -r.x, r.y, r.y + r.h};
    default: return {r.x, r.x + r.w, r.y, r.y + r.h};
  }
}

// Negative when the two cross ranges do not meet, zero when they only touch.
float overlap(const Extent& a, const Extent& b) {
  return std::min(a.cross_end, b.cross_end) - std::max(a.cross_start, b.cross_start);
}

}  // namespace

void UiState::move_focus(WidgetId id) {
  focus = id;
  nav_target = id;
}

void UiState::fall_back_focus() {
  const bool listed = focus && std::ranges::find(previous_items, *focus, &FocusItem::id) != previous_items.end();
  // Keeps focus if it is still listed. Otherwise focus goes to the first item, or to none when the
  // list is empty.
  if (!listed) focus = previous_items.empty() ? std::nullopt : std::optional(previous_items.front().id);
  nav_target = focus;
  focus_shown = true;
}

void UiState::show_focus() { fall_back_focus(); }

void UiState::focus_next(bool reverse) {
  const auto found =
      focus ? std::ranges::find(previous_items, *focus, &FocusItem::id) : previous_items.end();
  if (!focus_shown || found == previous_items.end()) {
    fall_back_focus();
    return;
  }
  const std::size_t n = previous_items.size();
  const auto i = static_cast<std::size_t>(found - previous_items.begin());
  // Wraps at both ends: with 3 items, reverse from index 0 gives (0 + 2) % 3 = 2.
  move_focus(previous_items[reverse ? (i + n - 1) % n : (i + 1) % n].id);
}

void UiState::focus_direction(std::uint8_t d) {
  const auto found =
      focus ? std::ranges::find(previous_items, *focus, &FocusItem::id) : previous_items.end();
  if (!focus_shown || found == previous_items.end()) {
    fall_back_focus();
    return;
  }
  const FocusItem& from = *found;
  // An item marked keeps_left_right uses left and right itself, so those keys do not move focus
  // away from it.
  if ((d == direction::left || d == direction::right) && from.keeps_left_right) return;

  const Extent f = extent(from.rect, d);
  const auto candidate = [&](const FocusItem& item) {
    // A hidden item is a candidate only when it shares a group with the current item.
    return item.id != from.id && (item.visible || (item.group && from.group && *item.group == *from.group));
  };

  const FocusItem* best = nullptr;
  float best_score = 0;
  for (const FocusItem& item : previous_items) {
    if (!candidate(item)) continue;
    const Extent e = extent(item.rect, d);
    const float shared = overlap(e, f);
    // Ahead means the centre is more than half a pixel further along, and either the front reaches
    // past the current front or the two overlap across the move.
    const bool ahead = e.centre() > f.centre() + 0.5f && (e.front > f.front + 0.5f || shared > 0);
    if (!ahead) continue;
    // Lower scores win: the gap along the move, plus at least 4 when there is no overlap (growing
    // as the cross ranges part), plus 0.2 times the cross-centre offset. On a tie the earlier item
    // in the list is kept.
    const float score = std::max(e.back - f.front, 0.0f) + (shared > 0 ? 0.0f : 4 * (1 - shared)) +
                        0.2f * std::abs(e.cross_centre() - f.cross_centre());
    if (!best || score < best_score) {
      best = &item;
      best_score = score;
    }
  }
  if (!best) {
    // Nothing ahead: wrap round to the far end of the same column or row.
    for (const FocusItem& item : previous_items) {
      if (!candidate(item)) continue;
      const Extent e = extent(item.rect, d);
      // Among overlapping items behind the current one, picks the one whose centre is farthest
      // back.
      if (overlap(e, f) > 0 && e.centre() < f.centre() && (!best || e.centre() < extent(best->rect, d).centre()))
        best = &item;
    }
  }
  if (best) move_focus(best->id);
}

}  // namespace kv_ui::state
