/*
 * Runs the crafting grid and result cells shared by the inventory pages. panel first has the
 * recipe book update its ghost suggestions from the player's main slots and the current grid. It
 * then runs each grid cell under the survival click rule; empty cells with a ghost also show that
 * ghost and an ingredient tooltip. Next come the arrow and the result cell, which shows the ghost
 * result and its name when empty.
 */
#include "kv_ui/inventory/work.hpp"

#include "kv_core/player.hpp"
#include "kv_core/registry.hpp"

namespace kv_ui::inventory::work {

namespace {

using kv_core::item::ItemStack;

constexpr kv_core::Color result_veil = kv_core::Color::rgb(0x8B848A, 105);

}  // namespace

std::vector<std::string_view> ingredient_lines(const recipe_book::Ghost& ghost) {
  std::vector<std::string_view> lines{ghost.words};
  // A missing ingredient adds one more line after the ghost's words.
  if (ghost.missing) lines.emplace_back("\u00A7cMissing");
  return lines;
}

void panel(Crafting& work, cx::Cx& cx, const Layout& layout, std::optional<ItemStack>& carried, Gestures& gestures,
           std::optional<cx::Rect>& carried_origin) {
  recipe_book::RecipeBook& book = work.book;
  const kv_core::player::Inventory* inventory = cx.view.world ? cx.view.world->inventory : nullptr;
  const recipe_book::Stock slots = inventory ? recipe_book::Stock(inventory->slots) : recipe_book::Stock();
  book.update_ghosts(cx, recipe_book::player_slots(slots), work.grid, work.result, work.width);

  // One cell of the grid or the result, under the survival click rule.
  const auto slot_cell = [&](std::uint16_t slot, cx::Rect rect, const std::optional<ItemStack>& stack) {
    const state::WidgetId id = slot_id(slot);
    const cx::Response response = cx.item_slot(id, rect, stack);
    // Only the result cell passes true, marking it as the result for click_slot.
    if (click_slot(cx, gestures, stack, carried, slot == work.result_slot, slot, id, rect, response))
      carried_origin = rect;
    return response;
  };

  const float c = layout.cell;
  for (std::size_t i = 0; i < work.grid.size(); ++i) {
    const cx::Rect rect{layout.grid_origin[0] + static_cast<float>(i % work.width) * c,
                        layout.grid_origin[1] + static_cast<float>(i / work.width) * c, c, c};
    const auto slot = static_cast<std::uint16_t>(work.first_grid_slot + i);
    const cx::Response response = slot_cell(slot, rect, work.grid[i]);
    // Filled cells, and cells past the end of the ghost list, show no ghost.
    if (work.grid[i] || i >= book.ghosts.size() || !book.ghosts[i]) continue;
    const recipe_book::Ghost& ghost = *book.ghosts[i];
    recipe_book::ghost_cell(cx, rect, ghost.item, ghost.missing, response);
    cx.tooltip(slot_id(slot), rect, response, ingredient_lines(ghost));
  }

  cx.out.push(kv_core::ui2d::Paint::Image{cx.out.keep("ui_arrow"), layout.arrow, std::nullopt, style::white});

  const cx::Response response = slot_cell(work.result_slot, layout.result, work.result);
  // Nothing more is drawn over a filled result, or when the book has no ghost result.
  if (work.result || book.ghost_result_state == recipe_book::no_ghost_result) return;
  const cx::Rect r = layout.result;
  recipe_book::ghost_cell(cx, r, book.ghost_result, false, response);
  // When the low bit of the state is set, a translucent fill inside the border veils the ghost
  // result.
  if (book.ghost_result_state & 1)
    cx.fill({r.x + 1, r.y + 1, std::max(r.w - 2, 0.0f), std::max(r.h - 2, 0.0f)}, result_veil);
  const auto& items = cx.view.registry.items;
  // An item id outside the registry gives a tooltip with an empty line instead of reading past the
  // list.
  const std::string_view name[] = {book.ghost_result < items.size() ? std::string_view(items[book.ghost_result].display_name)
                                                                    : std::string_view()};
  cx.tooltip(slot_id(work.result_slot), r, response, name);
}

}  // namespace kv_ui::inventory::work
