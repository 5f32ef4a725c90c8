/*
 * Runs a confirm dialog: a message panel with Cancel and a confirm button in its footer, with
 * focus starting on Cancel. Either choice pops the dialog, and only the confirm choice then calls
 * on_confirm_ with the context.
 */
#include "kv_ui/menus/confirm.hpp"

#include "kv_ui/cx.hpp"
#include "kv_ui/menus/message_text.hpp"

#include <optional>

namespace kv_ui::menus::confirm {

namespace {

constexpr std::string_view row_key = "confirm";
// Indices of the two buttons in the row, in the order they are drawn.
constexpr std::size_t cancel = 0, confirm = 1;

}  // namespace

void Confirm::run(cx::Cx& cx) {
  const cx::PanelAreas panel = message_panel(cx, title_, message_, 240);
  cx.default_focus(cx::button_row_id(row_key, cancel));
  const std::optional<std::size_t> chosen = cx.button_row<2>(
      row_key, panel.footer, {widgets::ButtonEntry{"Cancel"}, widgets::ButtonEntry{confirm_label_}});
  if (!chosen) return;
  cx.shared.commands.push_back({screen::Command::Pop});
  if (*chosen == confirm) on_confirm_(cx);
}

}  // namespace kv_ui::menus::confirm
