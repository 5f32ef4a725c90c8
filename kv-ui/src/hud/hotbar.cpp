/*
 * Places the nine-cell hotbar at the bottom centre of the usable area and draws it. It draws the
 * cell frames, the selection frame and each slot's stack as a pressable region, plus the off-hand
 * cell to the left and, on touch, a satchel button to the right. hotbar_layout computes the
 * geometry that hotbar_cells and the other display steps share.
 */
#include "area.hpp"
#include "frame_parts.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/inventory/screen.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kv_ui::hud {

using kv_core::ui2d::Rect;

namespace {

constexpr state::WidgetId cell_id = 0x6875'642e'6365'6c00;  // "hud.cel", then the cell
constexpr state::WidgetId satchel_id = 0x6875'642e'7361'7400;  // "hud.sat"

}  // namespace

HotbarLayout hotbar_layout(const GameView& view) {
  const Usable area = usable_area(view);
  HotbarLayout layout;
  layout.touch = view.input_mode == input_mode::touch;
  // On touch the cell grows with the pixel scale, at least 20. It then shrinks to fit the usable
  // width but never goes under 12. For example, a 320-wide area with a mouse gives min(20,
  // floor(306 / 9)) = 20, a bar 182 wide and x0 69 past the left edge.
  const float base = layout.touch ? std::max(20.0f, std::ceil(44 * view.pixel)) : 20.0f;
  const float cells = layout.touch ? 11.0f : 9.0f;  // on touch, room for a cell-sized button each side
  layout.cell = std::max(12.0f, std::min(base, std::floor((area.width - 14) / cells)));
  layout.width = 9 * layout.cell + 2;
  layout.height = layout.cell + 2;
  layout.x0 = std::floor(area.left + (area.width - layout.width) / 2);
  layout.y0 = std::floor(area.top + area.height - layout.cell - 3);
  // The off-hand cell sits 5 to the left of the bar and is square at the bar's height; on touch
  // the satchel mirrors it on the right.
  layout.offhand = {layout.x0 - layout.height - 5, layout.y0, layout.height, layout.height};
  if (layout.touch) layout.satchel = {layout.x0 + layout.width + 5, layout.y0, layout.height, layout.height};
  return layout;
}

void hotbar_cells(cx::Cx& cx, const HotbarLayout& hotbar) {
  const kv_core::player::Inventory& inventory = inventory_of(*cx.view.world);
  const float p = hotbar.cell;
  const auto cell = [&](std::size_t i) { return Rect{hotbar.x0 + 1 + static_cast<float>(i) * p, hotbar.y0 + 1, p, p}; };
  for (std::size_t i = 0; i < 9; ++i) cx.nine("ui_hotbar_cell", cell(i), 2);
  // A selected index above 8 puts the frame on the last cell; the frame is 4 larger than a cell
  // and starts 2 before it.
  const float selected = std::min<float>(inventory.selected, 8);
  const float frame = std::max(p + 4, 0.0f);
  cx.nine("ui_select", {hotbar.x0 + 1 + p * selected - 2, hotbar.y0 - 1, frame, frame}, 4);

  for (std::size_t i = 0; i < 9; ++i) {
    const Rect rect = cell(i);
    const state::WidgetId id = cell_id + i;
    const cx::Response response = cx.region(id, rect);
    const kv_core::item::ItemStack* stack =
        i < inventory.slots.size() && inventory.slots[i] ? &*inventory.slots[i] : nullptr;
    // A stack drops by one pixel while its cell is held. A long press on a filled cell shows the
    // item's tooltip, and a click selects the slot even when it is empty.
    if (stack) cx.stack({rect.x, rect.y + (response.held ? 1.0f : 0.0f), p, p}, *stack);
    if (response.long_pressed && stack) cx.tooltip(id, rect, response, cx.item_lines(*stack));
    if (response.clicked()) {
      cx.send({UiActionKind::SelectSlot, static_cast<std::uint8_t>(i)});
      cx.click_feedback();
    }
  }

  // The off-hand cell appears only for a stack with a nonzero count and a nonzero item.
  if (const auto& offhand = inventory.offhand; offhand && offhand->count != 0 && offhand->item != 0) {
    const Rect r = hotbar.offhand;
    cx.nine("ui_hotbar_cell", r, 2);
    cx.stack({r.x + 1, r.y + 1, std::max(r.w - 2, 0.0f), std::max(r.h - 2, 0.0f)}, *offhand);
  }
  if (hotbar.touch && cx.icon_button(satchel_id, hotbar.satchel, "ui_icon_satchel", "Inventory"))
    cx.push(std::make_unique<inventory::InventoryScreen>());
}

}  // namespace kv_ui::hud
