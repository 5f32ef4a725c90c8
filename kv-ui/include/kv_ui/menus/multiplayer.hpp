#pragma once

// Playing with others: the player's name, a direct connection, the featured
// server, the saved servers and the games on the local network, with the
// buttons that join, add, edit, delete and reorder saved servers. The host
// keeps the saved list and reports every status through the view.

#include "kv_ui/action.hpp"
#include "kv_ui/menus/records.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kv_ui::menus::multiplayer {

// A row of the list: a saved server by its index, or a local game by its address.
using RowKey = std::variant<std::size_t, std::string>;

// The address last joined, offered again in the direct connection field.
struct DirectAddress {
  std::string text;
};

// The row last chosen on the screen; kept in the Cx memory, so it outlives the screen.
struct Selection {
  std::optional<RowKey> row;
};

// The saved servers as the host keeps them: (name, address) pairs in order.
ServerList saved_servers(std::span<const ServerRow> servers);

// The address without its surrounding blanks; none when that is empty or
// holds a blank inside.
std::optional<std::string_view> valid_address(std::string_view text);

class Multiplayer final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;

 private:
  void name_widget(cx::Cx& cx, kv_core::ui2d::Rect rect);
  void direct_widget(cx::Cx& cx, kv_core::ui2d::Rect rect);
  void server_list(cx::Cx& cx, kv_core::ui2d::Rect rect);
  void act(cx::Cx& cx, std::size_t action);

  widgets::scroll::Scroll scroll_;
  widgets::text_field::TextField name_;
  widgets::text_field::TextField address_;
  std::optional<std::pair<RowKey, double>> last_click_;  // and the view's clock then
  bool started_ = false;
};

}  // namespace kv_ui::menus::multiplayer
