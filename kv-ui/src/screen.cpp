/*
 * Gives Screen its default behaviour: back queues a pop of the screen stack, and the
 * window-contents and import-status hooks ignore what they receive.
 */
#include "kv_ui/screen.hpp"

#include "kv_ui/cx.hpp"

namespace kv_ui::screen {

void Screen::back(cx::Cx& cx) { cx.shared.commands.push_back({Command::Pop}); }

void Screen::window_contents(std::vector<std::optional<kv_core::item::ItemStack>>,
                             std::optional<kv_core::item::ItemStack>) {}

void Screen::import_status(const menus::ImportReport&) {}

}  // namespace kv_ui::screen
