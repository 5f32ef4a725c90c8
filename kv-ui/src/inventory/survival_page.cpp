/*
 * Lays out and runs the survival inventory page. The panel holds a left column with the worn
 * slots, the off hand and the player figure, a crafting grid with its arrow and result, and the
 * main rows and hotbar. A recipe book may sit beside the panel or over it. All sizes come from the
 * slot cell size c. column() decides whether the worn slots stack in one tall column or split in
 * two around the figure, and by how much the figure overflows the nine-cell width. When the book
 * covers the panel, only the book, its pad keyboard and the carried stack are drawn. Clicks go
 * through click_slot, and the carried stack is drawn last.
 */
#include "inventory/pages.hpp"
#include "kv_core/player.hpp"
#include "kv_ui/inventory/recipe_book.hpp"
#include "kv_ui/inventory/screen.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace kv_ui::inventory {

using kv_core::item::ItemStack;
using kv_core::wear::WearSlot;

namespace {

constexpr kv_core::Color crafting_title = kv_core::Color::rgb(0x3A3240);
constexpr state::WidgetId survival_outside_id = 0x696e'762e'6f75'7400;  // "inv.out"
constexpr state::WidgetId panel_id = 0x696e'762e'7061'6e00;             // "inv.pan"
constexpr state::WidgetId survival_close_id = 0x696e'762e'636c'6f73;    // "inv.clos"
constexpr state::WidgetId keyboard_plate_id = 0x696e'762e'6b65'7973;    // "inv.keys"
// Slot number of the feet slot, which the off hand move steps to and from.
constexpr std::uint16_t feet_slot = 45;

// The left column: the worn slots, the off hand and the figure, relative to
// the content origin, and where the crafting area may begin.
struct SurvivalColumn {
  // True when all four worn slots fit in one column left of the figure.
  bool tall = false;
  // overflow is how many whole pixels the figure is wider than the room left for it; the panel
  // widens by twice this.
  float figure_height = 0, figure_width = 0, overflow = 0, crafting_x = 0;
  cx::Rect worn[4];
  cx::Rect offhand, figure;
};

SurvivalColumn column(float c, float usable_height, float crafting_width, bool touch) {
  SurvivalColumn col;
  // With c = 18 and no touch, the tall layout needs 166 pixels of usable height.
  col.tall = 8 * c + (touch ? 44 : 22) <= usable_height;
  // The figure is four cells high in the tall layout. Otherwise it is three cells, plus 3 pixels
  // when 7c + 36 still fits.
  const float fh = col.tall ? 4 * c : (7 * c + 36 > usable_height ? 3 * c : 3 * c + 3);
  const float base = col.tall ? c + 7 : 2 * c + 9;
  // avail is the width left in nine cells after the worn column or columns, the crafting area and,
  // on touch, one more cell and gap.
  const float avail = 9 * c - base - crafting_width - (touch ? c + 4 : 0);
  // The figure width stays between 0.45 and 0.65 of its height. For example, fh = 72 bounds it to
  // 32..46, so an avail of 20 gives a width of 32 and an overflow of 12.
  const float fw = std::clamp(std::floor(avail), std::floor(0.45f * fh), std::floor(0.65f * fh));
  col.figure_height = fh;
  col.figure_width = fw;
  col.overflow = std::ceil(std::max(fw - avail, 0.0f));
  const float side = c + fw + 4;
  col.worn[0] = {0, 0, c, c};
  col.worn[1] = {0, c, c, c};
  // In the short layout, legs and feet sit in a second column right of the figure, level with head
  // and chest.
  col.worn[2] = col.tall ? cx::Rect{0, 2 * c, c, c} : cx::Rect{side, 0, c, c};
  col.worn[3] = col.tall ? cx::Rect{0, 3 * c, c, c} : cx::Rect{side, c, c, c};
  // The off hand sits at the figure's bottom: right of the figure when tall, in the first column
  // otherwise.
  col.offhand = col.tall ? cx::Rect{side, fh - c, c, c} : cx::Rect{0, fh - c, c, c};
  col.figure = {c + 2, 0, fw, fh};
  col.crafting_x = col.tall ? c + fw + 7 : 2 * c + fw + 9;
  return col;
}

const std::optional<ItemStack>& slot_stack(const kv_core::player::Inventory* inventory, std::uint16_t slot) {
  static const std::optional<ItemStack> none;
  // With no inventory, or with an out-of-range main slot, the result is a static empty stack that
  // outlives the call.
  if (!inventory) return none;
  // The off hand is tested before the worn range.
  if (slot == offhand_slot) return inventory->offhand;
  if (slot >= head_slot) return inventory->worn[slot - head_slot];
  return slot < inventory->slots.size() ? inventory->slots[slot] : none;
}

// Pad and keys: Right from the feet slot reaches the off hand beside it, Left
// from the off hand comes back, whatever the nearest cell that way was.
void offhand_move(cx::Cx& cx, std::optional<state::WidgetId> before) {
  const kv_core::ui2d::UiEvent* event = cx.event();
  // Acts only on frames where focus moved away from the focus held before them.
  if (!event || !before || cx.ui.focus == before) return;
  const auto* key = std::get_if<kv_core::ui2d::UiEvent::Key>(&event->kind);
  const auto* pad = std::get_if<kv_core::ui2d::UiEvent::PadButton>(&event->kind);
  const auto pressed = [&](kv_core::ui2d::UiKey::Code code, std::uint8_t button) {
    return (key && key->pressed && !key->repeat && key->key.code == code) || (pad && pad->button == button);
  };
  // Both directions act after the ordinary move has happened, overriding wherever focus landed.
  if (*before == slot_id(feet_slot) && pressed(kv_core::ui2d::UiKey::Right, 3))
    cx.ui.focus = slot_id(offhand_slot);
  else if (*before == slot_id(offhand_slot) && pressed(kv_core::ui2d::UiKey::Left, 2))
    cx.ui.focus = slot_id(feet_slot);
}

}  // namespace

void InventoryScreen::survival_page(cx::Cx& cx) {
  const GameView& view = cx.view;
  const bool touch = menus::touch(view);
  const bool pad = view.input_mode == input_mode::pad;
  const kv_core::player::Inventory* inventory = view.world->inventory;

  // Sizes.
  const float c = menus::slot_cell(view);
  // Title height is 18 for cells of 36 or more, 12 otherwise.
  const float th = c >= 36 ? 18 : 12;
  const float s = menus::slot_scale(c);
  // The result cell grows by 8 only when that does not change the icon size.
  const float r = menus::icon_size(c + 8) == menus::icon_size(c) ? c + 8 : c;
  // Crafting width: two cells, a gap, the arrow at 22 units of slot scale, another gap, and the
  // result.
  const float cw = 2 * c + 4 + 22 * s + 4 + r;
  cx::Rect area = menus::usable_area(view);
  const SurvivalColumn col = column(c, area.h, cw, touch);

  // The panel, and the book beside it or over it.
  const float width = 9 * c + 14 + 2 * col.overflow;
  const float height = col.figure_height + 4 * c + 22;
  // On touch, when the spare height is from 11 up to 22, the area shrinks by 11 so that a hint
  // line fits below the panel.
  if (touch && area.h - height >= 11 && area.h - height < 22) area.h -= 11;  // room for the hint line
  const float centred_y = std::floor(area.y + (area.h - height) / 2);
  cx::Rect panel{std::floor(area.x + (area.w - width) / 2), centred_y, width, height};
  std::optional<cx::Rect> book;
  work.book.covers = false;
  if (cx.memory<recipe_book::BookMemory>().open) {
    // The book goes beside the panel when at least 4 cells (at most 7) fit next to it. Otherwise
    // it is centred alone and covers the panel.
    const float beside = std::min(std::floor((area.w - width - 35) / c), 7.0f);
    if (beside >= 4) {
      const float bw = beside * c + 28;
      book = cx::Rect{std::floor((area.w - (width + bw + 3)) / 2 + area.x), centred_y, bw, height};
      panel.x = book->x + bw + 3;
    } else {
      // For example, an area width of 200 and c = 18 give floor(168 / 18) = 9, clamped to 8, so bw
      // = 172.
      const float bw = std::clamp(std::floor((area.w - 32) / c), 1.0f, 8.0f) * c + 28;
      book = cx::Rect{std::floor((area.w - bw) / 2 + area.x), centred_y, bw, height};
      work.book.covers = true;
    }
  }

  const cx::Response outside = cx.region(survival_outside_id, {0, 0, view.size[0], view.size[1]});
  // An activation of the full-view region while a stack is carried sends a slot click on
  // outside_slots with the same button.
  if (outside.activation && carried)
    cx.send({UiActionKind::ClickSlot, SlotClick{outside_slots, outside.activation->button, false}});

  const float x0 = panel.x + 7 + col.overflow, y0 = panel.y + 7;
  const float right = panel.x + panel.w - 7;
  const float gy = y0 + col.figure_height + 4;  // the main rows' top

  // The pad types the book's search on keys that stand where the main rows
  // and the hotbar are, on a plate of their own.
  const auto book_keyboard = [&] {
    if (!(pad && book && work.book.keyboard_open)) return;
    const cx::Rect keys{x0, gy, 9 * c, 4 * c + 4};
    // The plate's top stays in the gap above the rows, clear of the off hand.
    const cx::Rect plate{keys.x - 7, keys.y - 4, keys.w + 14, keys.h + 11};
    cx.region(keyboard_plate_id, plate);
    cx.panel(plate);
    recipe_book::keyboard(work.book, cx, keys);
  };

  if (book) {
    const std::span<const std::optional<ItemStack>> slots =
        inventory ? std::span<const std::optional<ItemStack>>(inventory->slots)
                  : std::span<const std::optional<ItemStack>>();
    recipe_book::panel(work.book, cx, *book, work.book.covers, slots, work.grid, work.first_grid_slot, work.width,
                       c);
    // A covering book is all that is drawn. The drag still ends and the carried stack still
    // follows, but no panel or slots are shown.
    if (work.book.covers) {
      book_keyboard();
      gestures.end_drag(cx);
      if (carried) cx.carried(c, *carried, carried_origin);
      return;
    }
  }

  cx.region(panel_id, panel);
  cx.panel(panel);
  cx.player_figure(moved(col.figure, x0, y0), figure);

  // The crafting area, centred in the room the column leaves.
  const float craft_right = right - (touch ? c + 4 : 0);
  const float craft_left = x0 + col.crafting_x;
  // The crafting block is centred in the room between the column and the right edge, and never
  // starts left of that room.
  const float cx0 = craft_left + std::floor(std::max((craft_right - craft_left - cw) / 2, 0.0f));
  // The title is fitted in unscaled units, since it draws at scale s.
  const style::Fitted title = cx.fit("Crafting", (craft_right - cx0) / s);
  cx.out.text({title.shown.view(), {std::round(cx0 + 1), std::round(y0 + th / 2 - 3.5f * s)}, crafting_title, s,
               false});
  const work::Layout crafting{
      .arrow = {cx0 + 2 * c + 4, std::floor(y0 + th + c - 7.5f * s), 22 * s, 15 * s},
      .result = {cx0 + cw - r, std::floor(y0 + th + c - r / 2), r, r},
      .grid_origin = {cx0, y0 + th},
      .cell = c,
  };

  const float b = touch ? c : 18;
  // The recipe book button sits at the bottom right of the figure band: c square on touch, 18
  // otherwise.
  recipe_book::button(work.book, cx, {right - b, y0 + col.figure_height - b, b, b});

  // The slot cells: main rows, hotbar, off hand, worn slots.
  struct Cell {
    std::uint16_t slot;
    cx::Rect rect;
  };
  std::vector<Cell> cells;
  // While the pad types into the book, the keyboard plate takes the place of the main rows and
  // hotbar, and the worn slots are also left out.
  const bool only_offhand = pad && work.book.keyboard_open && book;
  if (!only_offhand) {
    for (std::uint16_t j = 9; j < 36; ++j)
      cells.push_back({j, {x0 + static_cast<float>(j % 9) * c, gy + static_cast<float>((j - 9) / 9) * c, c, c}});
    for (std::uint16_t j = 0; j < 9; ++j) cells.push_back({j, {x0 + static_cast<float>(j) * c, gy + 3 * c + 4, c, c}});
  }
  cells.push_back({offhand_slot, moved(col.offhand, x0, y0)});
  if (!only_offhand)
    for (std::uint16_t w = 0; w < 4; ++w)
      cells.push_back({static_cast<std::uint16_t>(head_slot + w), moved(col.worn[w], x0, y0)});

  book_keyboard();  // before the default focus, so that its first key takes it
  cx.default_focus(slot_id(0));

  work::panel(work, cx, crafting, carried, gestures, carried_origin);

  for (const Cell& cell : cells) {
    const state::WidgetId id = slot_id(cell.slot);
    const std::optional<ItemStack>& stack = slot_stack(inventory, cell.slot);
    const cx::Response response =
        cell.slot >= head_slot
            ? cx.worn_slot(id, cell.rect, static_cast<WearSlot>(cell.slot - head_slot), stack)
            : cx.item_slot(id, cell.rect, stack,
                           cell.slot == offhand_slot ? std::optional<std::string_view>("§7Off hand") : std::nullopt);
    // When click_slot returns true, the cell becomes the carried stack's origin for drawing it
    // later.
    if (click_slot(cx, gestures, stack, carried, false, cell.slot, id, cell.rect, response)) carried_origin = cell.rect;
  }

  if (touch && cx.icon_button(survival_close_id, {right - c, y0, c, c}, "ui_icon_close", "Close")) {
    close(cx);
    return;
  }

  // saved_focus is the focus at the end of the last frame, so offhand_move sees where focus was
  // before this frame moved it. This runs only in the tall layout.
  if (col.tall) offhand_move(cx, saved_focus);
  saved_focus = cx.ui.focus;

  if (touch) cx.touch_hint(carried ? "Hold a slot: place one" : "Hold a stack: take half", std::nullopt, panel);
  gestures.end_drag(cx);
  // The carried stack is drawn last, over the slots.
  if (carried) cx.carried(c, *carried, carried_origin);
}

}  // namespace kv_ui::inventory
