/*
 * Draws the inventory's slot widgets through the UI context. item_slot paints a framed cell, its
 * stack, a highlight and a focus ring, and prepares the cell's tooltip. worn_slot shows a
 * placeholder picture and label for an empty worn slot. carried draws the stack in hand at the
 * pointer, or beside the focused or origin cell. carried calls raise_tooltip, which drops the
 * pending tooltip or stretches it above the stack, so cell tooltips must be pending before carried
 * runs.
 */
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <array>
#include <cmath>

namespace kv_ui::cx {

Response Cx::item_slot(WidgetId id, Rect rect, const std::optional<kv_core::item::ItemStack>& stack,
                       std::optional<std::string_view> extra) {
  // Off-screen cells are still added as focus items but are neither interacted with nor drawn.
  if (!visible(rect)) {
    add_focus_item(id, rect, false);
    return {};
  }
  const Response response = interact(id, rect);
  nine("ui_slot", rect, 2);
  if (stack) this->stack(rect, *stack);
  if (response.hovered || response.held || response.focused)
    fill({rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2}, menus::cell_lit);
  if (response.focused) focus_ring(rect);

  // The lines are made only when the tooltip shows, in the storage of the
  // last tooltip's, so that a cell allocates nothing once warm.
  if (!(stack || extra)) return response;
  // tooltip_follows gives nothing when no tooltip is due; otherwise it gives whether the tooltip
  // follows the pointer.
  if (const std::optional<bool> follows = tooltip_follows(id, response)) {
    std::vector<std::string> lines = std::move(shared.tooltip_lines);
    tooltip_lines(stack, extra, lines);
    if (!lines.empty()) pending_tooltip = Tooltip{std::move(lines), rect, *follows};
  }
  return response;
}

Response Cx::worn_slot(WidgetId id, Rect rect, kv_core::wear::WearSlot slot,
                       const std::optional<kv_core::item::ItemStack>& stack) {
  // Only a stack with a positive count and a nonzero item draws as an ordinary slot.
  if (stack && stack->count > 0 && stack->item != 0) return item_slot(id, rect, stack);

  struct Placeholder {
    std::string_view line, picture;
  };
  static constexpr std::array<Placeholder, 4> placeholders{{{"\u00A77Head", "ui_worn_head"},
                                                           {"\u00A77Chest", "ui_worn_chest"},
                                                           {"\u00A77Legs", "ui_worn_legs"},
                                                           {"\u00A77Feet", "ui_worn_feet"}}};
  // The wear slot's number picks the placeholder, taken modulo the table size so the index stays
  // inside the table.
  const Placeholder& shown = placeholders[static_cast<std::size_t>(slot) % placeholders.size()];
  const Response response = item_slot(id, rect, std::nullopt, shown.line);
  // The picture is centred in the cell, snapped to whole pixels, and painted over the empty slot.
  const float size = menus::icon_size(rect.w);
  out.push(kv_core::ui2d::Paint::Image{
      out.keep(shown.picture),
      {std::floor(rect.x + (rect.w - size) / 2), std::floor(rect.y + (rect.h - size) / 2), size, size},
      std::nullopt,
      style::white});
  return response;
}

void Cx::carried(float cell, const kv_core::item::ItemStack& stack, std::optional<Rect> origin) {
  std::array<float, 2> at;
  // With a pointer and no pad, the stack is centred on the pointer. On a pad it sits by the
  // focused cell, falling back to the origin cell. Otherwise it uses the origin cell, and it is
  // not drawn at all when there is no cell to use.
  if (ui.hover && view.input_mode != input_mode::pad) {
    at = {std::round((*ui.hover)[0] - cell / 2), std::round((*ui.hover)[1] - cell / 2)};
  } else {
    std::optional<Rect> under = view.input_mode == input_mode::pad ? focused_rect() : std::nullopt;
    if (!under) under = origin;
    if (!under) return;
    // For example, an icon size of 16 lifts the stack by round(9.6) = 10.
    const float lift = std::round(0.6f * menus::icon_size(cell));  // up and right, clear of the cell
    at = {under->x + lift, under->y - lift};
  }
  const Rect rect{at[0], at[1], cell, cell};
  paint_focus_ring();  // under the stack in hand
  raise_tooltip(rect);
  this->stack(rect, stack);
}

void Cx::raise_tooltip(Rect rect) {
  if (!pending_tooltip) return;
  if (pending_tooltip->follows_pointer) {
    pending_tooltip.reset();  // it would lie under the stack
    return;
  }
  Rect& anchor = pending_tooltip->anchor;
  // The anchor grows upward to the stack's top and keeps its bottom edge; an anchor at y 100 with
  // h 20 and a stack at y 90 give y 90 and h 30.
  if (rect.y < anchor.y) {
    anchor.h += anchor.y - rect.y;
    anchor.y = rect.y;
  }
}

}  // namespace kv_ui::cx
