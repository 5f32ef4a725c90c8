/*
 * Runs the screen that adds or edits one saved server. On its first pass it copies the name and
 * address of the row at index_ into two text fields, if that row exists. Each pass draws the two
 * fields and a Cancel/Done footer. Done, or submitting either field, calls save: it rebuilds the
 * server list with the entry replaced or appended, selects that row in the multiplayer list, sends
 * the list as a SaveServers action and pops the screen. Cancel pops without saving.
 */
#include "kv_ui/menus/server_edit.hpp"

#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/multiplayer.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/typing.hpp"

#include <cmath>

namespace kv_ui::menus::server_edit {

using cx::Rect;
using widgets::ButtonEntry;

namespace {

constexpr cx::WidgetId name_id = 0x7365'7276'6572'0001;  // "server" in ASCII, then the part
constexpr cx::WidgetId address_id = 0x7365'7276'6572'0002;
constexpr std::string_view default_name = "Kelvarn Server";

}  // namespace

void ServerEdit::run(cx::Cx& cx) {
  const std::span<const ServerRow> servers = cx.view.servers;
  // Loading the fields only once keeps text typed on later passes from being overwritten by the
  // stored row.
  if (!started_) {
    started_ = true;
    if (index_ && *index_ < servers.size()) {
      name_.set(servers[*index_].name);
      address_.set(servers[*index_].address);
    }
  }
  const float b = button_height(cx.view);
  // Each field block is 11 pixels of caption above a box one button high.
  const float field_h = b + 11;
  const cx::PanelAreas panel =
      cx.screen_panel(index_ ? "Edit Server" : "Add Server", 280, b + gap(cx.view) + 2 * field_h + 12);
  const auto [x, y, w, h] = panel.body;

  const auto entry = [&, x = x, w = w](float top, std::string_view caption, cx::WidgetId id, widgets::text_field::TextField& field,
                         std::string_view hint) {
    cx.text(cx.fit(caption, w), {std::round(x), std::round(top)}, panel_text, 1, false);
    return typing::text_entry(cx, id, {x, top + 11, w, field_h - 11}, field, caption, hint).submitted;
  };
  bool entered = entry(y, "Server name", name_id, name_, default_name);
  entered |= entry(y + field_h + 4, "Server address", address_id, address_, "192.0.2.10:7000 or play.example.net");
  cx.default_focus(name_id);

  // Done stays disabled while the address does not parse; save checks it again because submitting
  // a field does not go through the button.
  const bool valid = multiplayer::valid_address(address_.text).has_value();
  const std::optional<std::size_t> pressed =
      cx.button_row<2>("server_edit", panel.footer, {ButtonEntry{"Cancel"}, ButtonEntry{"Done", valid}});
  if (pressed == 0)
    cx.shared.commands.push_back({screen::Command::Pop});
  else if (pressed == 1 || entered)
    save(cx);
}

void ServerEdit::save(cx::Cx& cx) {
  const std::optional<std::string_view> address = multiplayer::valid_address(address_.text);
  if (!address) return;
  const std::string_view trimmed = kv_core::unicode::trim(name_.text);
  ServerList list = multiplayer::saved_servers(cx.view.servers);
  // A blank or all-space name is saved as default_name.
  std::pair<std::string, std::string> entry{trimmed.empty() ? default_name : trimmed, *address};
  // at starts at the end index, which is the slot a pushed entry will take: with three servers an
  // added one is selected as row 3.
  std::size_t at = list.size();
  // An index past the end, such as a row that is gone, appends instead of writing out of range.
  if (index_ && *index_ < list.size())
    list[at = *index_] = std::move(entry);
  else
    list.push_back(std::move(entry));
  cx.memory<multiplayer::Selection>().row = multiplayer::RowKey(at);
  cx.action({UiActionKind::SaveServers, std::move(list)});
  cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace kv_ui::menus::server_edit
