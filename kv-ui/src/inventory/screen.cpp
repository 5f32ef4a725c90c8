/*
 * Runs the player's inventory screen. Each frame, InventoryScreen::run checks for a world, plays
 * the open sound once, closes on the inventory key, dims the view and hands off to the creative or
 * survival page. The key test reads the character bound to the inventory action from the options
 * and matches it against typed text or a fresh key press; it is skipped while a text field takes
 * input. window_contents fills the crafting grid, the result and the carried stack from a slot
 * list. close puts a creative-mode carried stack back or lets it go, asks for the window to close
 * when needed, and pops the screen.
 */
#include "kv_ui/inventory/screen.hpp"

#include "kv_core/options.hpp"
#include "kv_core/player.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/inventory/recipe_book.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kv_ui::inventory {

using kv_core::item::ItemStack;

namespace {

// Game mode numbers as held in the world view; any other mode gets the survival page.
constexpr std::uint8_t creative_mode = 0, spectator_mode = 3;

// A count or item id of 0 reads as empty.
std::optional<ItemStack> held(const std::optional<ItemStack>& stack) {
  // Returns the stack only when it is present with a nonzero count and a nonzero item; for
  // example, a count of 0 with item 5 gives nullopt.
  return stack && stack->count != 0 && stack->item != 0 ? stack : std::nullopt;
}

// The one character the inventory action is bound to: "KeyI" reads "i";
// anything that is not one character reads "e".
char32_t inventory_character(const kv_core::options::Options& options) {
  const auto bound = options.key_bindings.find("inventory");
  std::string_view text = bound == options.key_bindings.end() ? std::string_view() : bound->second;
  // Only a leading "Key" is stripped, so "KeyQ" becomes "Q" and is then lowered to 'q'.
  if (text.starts_with("Key")) text.remove_prefix(3);
  const std::u32string characters = kv_core::unicode::decode(text);
  if (characters.size() != 1) return U'e';
  const char32_t c = characters[0];
  // Only ASCII capitals are lowered; every other character is returned as it is.
  return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

}  // namespace

state::WidgetId search_field_id() {
  // A fixed id, so that back() can hand focus to the search field by the same value.
  return 0x696e'762e'7365'6172;  // "inv.sear"
}

bool inventory_key_pressed(const cx::Cx& cx) {
  const kv_core::ui2d::UiEvent* event = cx.event();
  // Nothing matches while a text field takes input, so typing the bound letter into a search does
  // not close the screen.
  if (!event || cx.ui.text_entry) return false;
  const char32_t key = inventory_character(cx.options);
  // A text event matches the bound character in either case; for the 'i' binding, both "i" and "I"
  // match.
  if (const auto* typed = std::get_if<kv_core::ui2d::UiEvent::Text>(&event->kind)) {
    const std::string single = kv_core::unicode::encode(key);
    return typed->text == single || typed->text == kv_core::unicode::to_upper(single);
  }
  const auto* pressed = std::get_if<kv_core::ui2d::UiEvent::Key>(&event->kind);
  // A key event matches only on a press that is not a repeat and has no command flag.
  return pressed && pressed->pressed && !pressed->repeat && !pressed->command &&
         pressed->key.code == kv_core::ui2d::UiKey::Char && pressed->key.character == key;
}

void InventoryScreen::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  if (!view.world) return;
  // Spectators get no inventory: the screen asks to be popped instead of drawing.
  if (view.world->game_mode == spectator_mode) {
    cx.shared.commands.push_back({screen::Command::Pop});
    return;
  }
  // The open sound plays once per screen, on the first frame that has a world.
  if (!opened) {
    opened = true;
    cx.sound("ui.open");
  }
  if (inventory_key_pressed(cx)) {
    // The event is marked consumed so that nothing else reacts to the same key.
    cx.consumed = true;
    close(cx);
    return;
  }
  cx.fill({0, 0, view.size[0], view.size[1]}, menus::dim);
  if (view.world->game_mode == creative_mode)
    creative_page(cx);
  else
    survival_page(cx);
}

void InventoryScreen::back(cx::Cx& cx) {
  // On a pad, back first leaves the search keyboard and gives focus back to the search field. Next
  // it lets the recipe book take the back, and only then closes the screen.
  if (search_keyboard && cx.view.input_mode == input_mode::pad) {
    search_keyboard = false;
    cx.ui.text_entry.reset();
    cx.ui.focus = search_field_id();
    cx.ui.focus_shown = true;
    return;
  }
  if (recipe_book::back(work.book, cx)) return;
  close(cx);
}

void InventoryScreen::window_contents(std::vector<std::optional<ItemStack>> slots, std::optional<ItemStack> stack) {
  const std::size_t cells = work.width * work.width;
  // A list of the wrong length is ignored. It must hold width × width grid cells followed by the
  // result, so a width of 3 needs 10 slots.
  if (slots.size() != cells + 1) return;
  for (std::size_t i = 0; i < cells; ++i) work.grid[i] = held(slots[i]);
  work.result = held(slots[cells]);
  carried = held(stack);
  // Contents from the window clear the catalog mark, so close() will treat the carried stack as
  // one to put back.
  carried_from_catalog = false;
}

void InventoryScreen::close(cx::Cx& cx) {
  const GameView& view = cx.view;
  if (view.world && view.world->game_mode == creative_mode) {
    // The carried stack is cleared whatever happens to it next; with no empty slot it is simply
    // let go.
    std::optional<ItemStack> stack = std::exchange(carried, std::nullopt);
    if (stack && !carried_from_catalog) {
      // A stack picked from a slot goes back to the first empty one, or is dropped.
      static const kv_core::player::Inventory nothing;
      const mirror::Slots slots =
          mirror::view(mirror, view.world->inventory ? *view.world->inventory : nothing, view.clock);
      // Only the first 36 slots are searched for an empty one.
      const auto empty = std::find(slots.begin(), slots.begin() + 36, std::nullopt);
      if (empty != slots.begin() + 36)
        cx.send(mirror::set_slot(mirror, static_cast<std::uint64_t>(empty - slots.begin()), std::move(stack),
                                 view.clock));
    }
    // In creative mode, the close-window action is sent only when the crafting grid holds
    // something.
    if (std::ranges::any_of(work.grid, [](const std::optional<ItemStack>& cell) { return cell.has_value(); }))
      cx.action({UiActionKind::CloseWindow});
  } else {
    cx.action({UiActionKind::CloseWindow});
  }
  cx.sound("ui.close");
  cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace kv_ui::inventory
