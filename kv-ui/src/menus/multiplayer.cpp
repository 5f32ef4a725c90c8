/*
 * Runs the multiplayer screen: fields for the name and a direct address, an optional
 * featured-server row, one list holding the saved servers followed by LAN games, and action
 * buttons laid out differently on touch and desktop. The selected row lives in a Selection in cx
 * memory, keyed by saved-server index or LAN address. On every pass current checks it against the
 * view and falls back to the first row. Each pass works out the enabled actions from that
 * selection and gathers at most one pressed action from the buttons or the Delete key. act then
 * carries it out by sending host actions or pushing an edit or confirm screen.
 */
#include "kv_ui/menus/multiplayer.hpp"

#include "kv_core/lang.hpp"
#include "kv_core/options.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/server_edit.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/typing.hpp"
#include "menus/saved_rows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <type_traits>

namespace kv_ui::menus::multiplayer {

using cx::Rect;
using cx::WidgetId;

namespace {

constexpr WidgetId name_id = 0x6d75'6c74'6900'0001;  // "multi" in ASCII, then the part
constexpr WidgetId address_id = 0x6d75'6c74'6900'0002;
constexpr WidgetId connect_id = 0x6d75'6c74'6900'0003;
constexpr WidgetId featured_id = 0x6d75'6c74'6900'0004;
constexpr WidgetId list_id = 0x6d75'6c74'6900'0005;
constexpr WidgetId saved_row_id = 0x6d75'6c74'6900'0100;  // + the server's index
constexpr WidgetId action_id = 0x6d75'6c74'6900'0010;     // + the action's number

constexpr std::string_view address_hint = "192.0.2.10:7000";

// Each value is an index into buttons and into the enabled array, and an offset from action_id, so
// this order and the order of buttons must agree.
enum Action : std::size_t { join, add, edit, remove, move_up, move_down, refresh, leave };

struct ActionButton {
  std::string_view touch_label, desktop_label;
  float touch_weight, desktop_weight;
};
// Weights share out a row's width; the touch labels are shorter for the narrower right-hand
// column.
constexpr ActionButton buttons[] = {
    {"Join", "Join Game", 1.2f, 1.2f}, {"Add", "Add Server", 1, 1.2f}, {"Edit", "Edit", 1, 0.8f},
    {"Delete", "Delete", 1, 0.8f},     {"Up", "Move Up", 1, 1},        {"Down", "Move Down", 1, 1},
    {"Refresh", "Refresh", 1, 1},      {"Back", "Back", 1, 1},
};

// "." once, twice or three times, changing twice a second; three to reduce motion.
std::string dots(const cx::Cx& cx) {
  // Two steps a second: at clock 1.6 the step is 3, giving one dot, and at 2.1 it is 4, giving
  // two; the second fmod keeps a negative step in range, and a non-finite clock gives three dots.
  const double step = std::floor(2 * cx.view.clock);
  const int count = cx.options.reduce_motion || !std::isfinite(step) ? 3 : static_cast<int>(std::fmod(std::fmod(step, 3) + 3, 3)) + 1;
  return std::string(static_cast<std::size_t>(count), '.');
}

// The stored selection while the view still lists it, else the first row.
std::optional<RowKey> current(const GameView& view, const Selection& selection) {
  // A stored index is kept only while it is inside the server list, and a stored address only
  // while a LAN game still has it; otherwise the first saved server is chosen, then the first LAN
  // game.
  if (selection.row) {
    if (const auto* index = std::get_if<std::size_t>(&*selection.row); index && *index < view.servers.size())
      return selection.row;
    if (const auto* address = std::get_if<std::string>(&*selection.row);
        address && std::ranges::find(view.lan_games, *address, &LanGame::address) != view.lan_games.end())
      return selection.row;
  }
  if (!view.servers.empty()) return RowKey(std::size_t{0});
  if (!view.lan_games.empty()) return RowKey(view.lan_games.front().address);
  return std::nullopt;
}

// Only a saved-server row has an index; a LAN row or no row gives none.
std::optional<std::size_t> saved_index(const std::optional<RowKey>& row) {
  const auto* index = row ? std::get_if<std::size_t>(&*row) : nullptr;
  return index ? std::optional(*index) : std::nullopt;
}

// The remembered address, then the request.
void join_address(cx::Cx& cx, std::string_view address) {
  // Stored before the join is requested, so the next first pass of run fills the direct field with
  // this address.
  cx.memory<DirectAddress>().text = std::string(address);
  // The host treats the address as untrusted input from the player.
  cx.action({UiActionKind::JoinServer, std::string(address)});
}

// Pings the saved servers and searches for LAN games in one step.
void refresh_all(cx::Cx& cx) {
  cx.action({UiActionKind::PingServers});
  cx.action({UiActionKind::FindLanGames});
}

// Buttons over `rect` sharing its width by weight, 4 pixels apart.
template <std::size_t N>
void weighted_row(cx::Cx& cx, Rect rect, const std::array<std::size_t, N>& actions, const std::array<bool, 8>& enabled,
                  bool on_touch, std::optional<std::size_t>& pressed) {
  // Each button spans from the floored share of the weights before it to the floored share
  // including its own, so the widths add up to the usable width without gaps: the desktop join,
  // add, edit and remove buttons weigh 1.2, 1.2, 0.8 and 0.8, and with 328 usable pixels they get
  // 98, 98, 66 and 66.
  float total = 0;
  for (const std::size_t a : actions) total += on_touch ? buttons[a].touch_weight : buttons[a].desktop_weight;
  const float usable = rect.w - 4 * static_cast<float>(N - 1);
  float before = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const ActionButton& button = buttons[actions[k]];
    const float weight = on_touch ? button.touch_weight : button.desktop_weight;
    const float left = std::floor(usable * before / total);
    const float right = std::floor(usable * (before + weight) / total);
    before += weight;
    const Rect at{rect.x + left + 4 * static_cast<float>(k), rect.y, right - left, rect.h};
    // A later button's press overwrites an earlier one in pressed.
    if (cx.button_if(action_id + actions[k], at, on_touch ? button.touch_label : button.desktop_label,
                     enabled[actions[k]]))
      pressed = actions[k];
  }
}

// The featured server's two lines, and whether it can be joined now.
struct Featured {
  // The first line holds the name, or the numbers alone when the column is narrow.
  std::string first, second;
  bool joinable = true;
};

// Picks the featured row's lines from the server's status. Only a full game named in the
// unreachable reason, an incompatible server or a full player count disable the button; any other
// unreachable server stays joinable.
Featured featured_lines(const cx::Cx& cx, const ServerRow& server, float column) {
  return std::visit(
      [&]<class Status>(const Status& status) -> Featured {
        if constexpr (std::is_same_v<Status, ServerRow::Pending>) {
          return {server.name, fmt::format("Asking who is playing{}", dots(cx))};
        } else if constexpr (std::is_same_v<Status, ServerRow::Unreachable>) {
          if (status.reason.find("full game") != std::string::npos) return {server.name, status.reason, false};
          return {server.name, "Resting. Joining wakes it, in about a minute"};
        } else {
          if (!status.compatible) return {server.name, "Update Kelvarn to play here", false};
          // Under 230 pixels the name is left out, so the player count and ping fit.
          std::string first =
              column < 230 ? fmt::format("{}/{} playing  {} ms", status.online, status.max_players, status.ping)
                           : fmt::format("{}  {}/{} playing  {} ms", server.name, status.online, status.max_players,
                                         status.ping);
          if (status.online >= status.max_players) return {first, "Full right now. Try again in a moment", false};
          return {first, status.description.empty() ? "Brawl, Tumble, Glide and the Gun Game" : status.description};
        }
      },
      server.status);
}

void featured_row(cx::Cx& cx, Rect rect) {
  // Called only when featured is non-empty; the first entry is used.
  const ServerRow& server = cx.view.featured.front();
  cx.nine("ui_field", rect, 2);
  const float g = std::max(rect.w - 6, 0.0f) - 4;
  // The button takes about 1 / 3.2 of the inner width and the text column takes the rest: with
  // rect.w 330, g is 320, the button 100 and the column 220, which is under 230, so the first line
  // drops the name.
  const float button_w = std::floor(g / 3.2f);
  const float inner_h = std::max(rect.h - 6, 0.0f);
  const float column = std::floor(g) - button_w;
  const Featured lines = featured_lines(cx, server, column);
  if (cx.button_if(featured_id, {rect.x + 3, rect.y + 3, button_w, inner_h}, "Mini Games", lines.joinable))
    join_address(cx, server.address);
  const float x = std::round(rect.x + button_w + 9);
  const float middle = rect.y + 3 + inner_h / 2;
  cx.text(cx.fit(lines.first, column - 4), {x, std::round(middle - 9)}, style::white, 1, true);
  cx.text(cx.fit(lines.second, column - 4), {x, std::round(middle + 2)}, second_line, 1, true);
}

// A saved server's first status text (right on the top line) and second line.
std::array<std::string, 2> server_status(const cx::Cx& cx, const ServerRow& server) {
  // Pending and unreachable servers leave the right-hand status empty; a reachable one shows its
  // players and ping there, with its description below, or its address when it has none.
  return std::visit(
      [&]<class Status>(const Status& status) -> std::array<std::string, 2> {
        if constexpr (std::is_same_v<Status, ServerRow::Pending>) {
          return {"", fmt::format("Asking{}", dots(cx))};
        } else if constexpr (std::is_same_v<Status, ServerRow::Unreachable>) {
          return {"", "Cannot reach it"};
        } else {
          std::string first = fmt::format("{}/{}  {} ms", status.online, status.max_players, status.ping);
          if (!status.compatible) return {first, "Runs a different version of the game"};
          return {first, status.description.empty() ? server.address : status.description};
        }
      },
      server.status);
}

}  // namespace

// Copies only names and addresses, in order, which is the list SaveServers is sent; the live
// status is not kept.
ServerList saved_servers(std::span<const ServerRow> servers) {
  ServerList list;
  for (const ServerRow& server : servers) list.emplace_back(server.name, server.address);
  return list;
}

// Trims the ends and rejects empty text or any whitespace inside: "  host:7000 " gives
// "host:7000", and "my host" gives nothing.
std::optional<std::string_view> valid_address(std::string_view text) {
  const std::string_view trimmed = kv_core::unicode::trim(text);
  if (trimmed.empty()) return std::nullopt;
  for (std::size_t at = 0; at < trimmed.size();)
    if (kv_core::unicode::is_whitespace(kv_core::unicode::next(trimmed, at))) return std::nullopt;
  return trimmed;
}

void Multiplayer::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  // The first pass seeds both fields from the options and from memory and starts a refresh; later
  // passes leave the player's edits alone.
  if (!started_) {
    started_ = true;
    name_.set(cx.options.name);
    address_.set(cx.memory<DirectAddress>().text);
    refresh_all(cx);
  }
  const bool on_touch = touch(view);
  const cx::PanelAreas panel = cx.screen_panel("Multiplayer", on_touch ? 520 : 340, 300);
  const auto [bx, by, bw, bh] = panel.body;
  const float b = button_height(view);
  const float field_h = b + 11;
  const float f = bw - 4;
  const bool featured = !view.featured.empty();

  const std::optional<RowKey> selection = current(view, cx.memory<Selection>());
  const std::optional<std::size_t> saved = saved_index(selection);
  std::array<bool, 8> enabled{};
  enabled[join] = selection.has_value();
  enabled[add] = enabled[refresh] = enabled[leave] = true;
  enabled[edit] = enabled[remove] = saved.has_value();
  // Moving needs a neighbour: up is off for the first saved server and down for the last, and both
  // are off for LAN rows.
  enabled[move_up] = saved && *saved > 0;
  enabled[move_down] = saved && *saved + 1 < view.servers.size();

  std::optional<std::size_t> pressed;
  if (on_touch) {
    // Touch splits the width 1.2 to 1 between the list on the left and the fields and buttons on
    // the right.
    const float left_w = std::floor(f * 1.2f / 2.2f);
    const float right_x = bx + left_w + 4;
    const float right_w = std::floor(f) - left_w;
    name_widget(cx, {right_x, by, right_w, field_h});
    direct_widget(cx, {right_x, by + field_h + 4, right_w, field_h});
    if (featured) featured_row(cx, {bx, by, left_w, b + 6});
    // The list reaches the bottom edge of the footer, since on touch the buttons sit beside it
    // rather than below.
    const float list_top = featured ? by + b + 10 : by;
    const float bottom = panel.footer.y + panel.footer.h;
    server_list(cx, {bx, list_top, left_w, std::max(bottom - list_top, 1.0f)});

    // Buttons stack upward from the bottom of the right column, with the two weighted rows above
    // the Refresh and Back pair.
    const float pair_y = bottom - b;
    weighted_row<3>(cx, {right_x, pair_y - 2 * (b + 4), right_w, b}, {join, add, edit}, enabled, true, pressed);
    weighted_row<3>(cx, {right_x, pair_y - (b + 4), right_w, b}, {remove, move_up, move_down}, enabled, true, pressed);
    const float refresh_w = std::floor((right_w - 4) / 2);
    if (cx.button(action_id + refresh, {right_x, pair_y, refresh_w, b}, "Refresh")) pressed = refresh;
    cx.default_focus(action_id + leave);
    if (cx.button(action_id + leave, {right_x + refresh_w + 4, pair_y, right_w - 4 - refresh_w, b}, "Back"))
      pressed = leave;
  } else {
    // Desktop gives the name field about 1 / 3.5 of the width and the address field the rest.
    const float name_w = std::floor(f / 3.5f);
    name_widget(cx, {bx, by, name_w, field_h});
    direct_widget(cx, {bx + name_w + 4, by, bw - 4 - name_w, field_h});
    if (featured) featured_row(cx, {bx, by + field_h + 4, bw, field_h});
    // The list starts below one row of fields, or two when the featured row shows, and ends one
    // button row above the bottom of the body.
    const float list_top = by + (featured ? 2 : 1) * (field_h + 4);
    server_list(cx, {bx, list_top, bw, std::max(by + bh - b - 4 - list_top, 1.0f)});
    weighted_row<4>(cx, {bx, by + bh - b, bw, b}, {join, add, edit, remove}, enabled, false, pressed);
    weighted_row<4>(cx, panel.footer, {move_up, move_down, refresh, leave}, enabled, false, pressed);
  }
  // The Delete key removes the selected saved server only when no button was pressed, and it still
  // goes through the confirm screen.
  if (!pressed && enabled[remove] && cx.key({cx::UiKey::Delete})) pressed = remove;
  if (pressed) act(cx, *pressed);
}

// Resolves the selection again against the current view; edit, remove and the moves dereference
// saved, since run enables them only for a saved row.
void Multiplayer::act(cx::Cx& cx, std::size_t action) {
  const std::span<const ServerRow> servers = cx.view.servers;
  Selection& selection = cx.memory<Selection>();
  const std::optional<RowKey> row = current(cx.view, selection);
  const std::optional<std::size_t> saved = saved_index(row);
  switch (action) {
    case join:
      // A saved row joins by its stored address and a LAN row by its key; with no row, nothing
      // happens.
      if (saved) join_address(cx, servers[*saved].address);
      else if (row) join_address(cx, std::get<std::string>(*row));
      break;
    case add: cx.push(std::make_unique<server_edit::ServerEdit>(std::nullopt)); break;
    case edit: cx.push(std::make_unique<server_edit::ServerEdit>(*saved)); break;
    case remove: {
      // The shorter list is prepared now, but SaveServers is sent only if the player confirms.
      ServerList shorter = saved_servers(servers);
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(*saved));
      cx.push(std::make_unique<confirm::Confirm>(
          fmt::format("\"{}\" will be taken off your list.", servers[*saved].name), "Delete Server", "Delete",
          [shorter = std::move(shorter)](cx::Cx& cx) {
            // Clearing the selection lets current fall back to the first row.
            cx.memory<Selection>().row.reset();
            cx.action({UiActionKind::SaveServers, shorter});
          }));
      break;
    }
    case move_up:
    case move_down: {
      // The enabled checks guarantee a neighbour here, so the index stays inside the list.
      const std::size_t to = action == move_up ? *saved - 1 : *saved + 1;
      ServerList moved = saved_servers(servers);
      std::swap(moved[*saved], moved[to]);
      // The selection moves with the server, so repeated presses keep moving the same one.
      selection.row = RowKey(to);
      cx.action({UiActionKind::SaveServers, std::move(moved)});
      break;
    }
    case refresh: refresh_all(cx); break;
    case leave: cx.shared.commands.push_back({screen::Command::Pop}); break;
  }
}

void Multiplayer::name_widget(cx::Cx& cx, Rect rect) {
  cx.text(cx.fit("Your name", rect.w), {std::round(rect.x), std::round(rect.y)}, panel_text, 1, false);
  const Rect row{rect.x, rect.y + 11, rect.w, rect.h - 11};
  // Acts only on edits; a blank or all-space name is never stored, so the previous name stays.
  if (!typing::text_entry(cx, name_id, row, name_, "Your Name", "Your name").changed) return;
  const std::string_view name = kv_core::unicode::trim(name_.text);
  if (name.empty()) return;
  cx.options.name = std::string(name);
  cx.action({UiActionKind::OptionsChanged});
}

void Multiplayer::direct_widget(cx::Cx& cx, Rect rect) {
  cx.text(cx.fit("Direct connection", rect.w), {std::round(rect.x), std::round(rect.y)}, panel_text, 1, false);
  const float f = rect.w - 4;
  // The field gets 2.6 / 3.6 of the width and Connect gets the rest.
  const float field_w = std::floor(f * 2.6f / 3.6f);
  const bool entered =
      typing::text_entry(cx, address_id, {rect.x, rect.y + 11, field_w, rect.h - 11}, address_, "Server Address",
                         address_hint)
          .submitted;
  const std::optional<std::string_view> address = valid_address(address_.text);
  const Rect connect{rect.x + field_w + 4, rect.y + 11, std::floor(f) - field_w, rect.h - 11};
  // Enter in the field acts like Connect, but only for a valid address; otherwise the button is
  // disabled.
  if ((cx.button_if(connect_id, connect, "Connect", address.has_value()) || entered) && address)
    join_address(cx, *address);
}

void Multiplayer::server_list(cx::Cx& cx, Rect rect) {
  const GameView& view = cx.view;
  const std::string waiting = fmt::format("Looking for games{}", dots(cx));
  // With nothing to list, the field shows either the host's LAN note, or a waiting line with a
  // hint on how a friend shares a world.
  if (view.servers.empty() && view.lan_games.empty()) {
    cx.nine("ui_field", rect, 2);
    const std::string_view note[] = {view.lan_note ? *view.lan_note : std::string_view(waiting),
                                     "A friend opens their world to LAN from the pause menu."};
    cx.empty_note(rect, std::span(note, view.lan_note ? 1 : 2));
    return;
  }

  Selection& selection = cx.memory<Selection>();
  const std::optional<RowKey> chosen = current(view, selection);
  const std::size_t saved_count = view.servers.size();
  // LAN games take at least one row, which shows the note or the waiting line while none are
  // found: 3 saved servers and no games give 4 rows.
  const std::size_t rows = saved_count + std::max<std::size_t>(view.lan_games.size(), 1);
  std::optional<std::string> to_join;
  cx.row_list(list_id, rect, rows, scroll_, [&](cx::Cx& cx, std::size_t i, Rect at) {
    std::optional<RowKey> key;
    std::optional<cx::Activation> activation;
    if (i < saved_count) {
      key = RowKey(i);
      const ServerRow& server = view.servers[i];
      const auto [status, second] = server_status(cx, server);
      activation =
          two_line_row(cx, saved_row_id + i, at, chosen == key, kv_core::lang::given(server.name), second, status);
    } else if (view.lan_games.empty()) {
      const std::string_view line[] = {view.lan_note ? *view.lan_note : std::string_view(waiting)};
      if (cx.visible(at)) cx.empty_note(at, line);
      return;
    } else {
      const LanGame& game = view.lan_games[i - saved_count];
      key = RowKey(game.address);
      activation = two_line_row(cx, cx::keyed_id("lan", game.address), at, chosen == key,
                                kv_core::lang::given(game.name), fmt::format("On your network, {}", game.address));
    }
    if (!activation) return;
    const bool pointer = activation->source == cx::source::mouse || activation->source == cx::source::touch;
    // A mouse or touch activation joins only when it is the second on the same row within 0.45
    // seconds; a keyboard activation joins when the row was already selected, so the first press
    // selects and the second joins.
    const bool joins = pointer ? last_click_ && last_click_->first == *key && cx.view.clock - last_click_->second < 0.45
                               : chosen == key;
    selection.row = key;
    // Every activation records its time, so a third quick click pairs with the second and joins
    // again.
    last_click_ = {*key, cx.view.clock};
    if (joins) to_join = i < saved_count ? view.servers[i].address : std::get<std::string>(*key);
  }, row_height(view));
  // Joined after row_list returns, outside the row callback.
  if (to_join) join_address(cx, *to_join);
}

}  // namespace kv_ui::menus::multiplayer
