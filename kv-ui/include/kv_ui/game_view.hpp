#pragma once

// What the host tells the UI about the game for one Ui::draw or Ui::event.
// It is rebuilt by the host for every call and only read by the UI.

#include "kv_ui/menus/records.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kv_core::registry {
struct Registry;
}

namespace kv_ui {

// The player in a running world, as the heads-up display, the inventory and
// the death screen read it.
struct InWorld {
  float health = 20;        // 0 or less: dead; NaN counts as alive
  bool hud_hidden = false;  // the heads-up display shows nothing and takes no touches
};

// A connection being made, shown by the title screen.
struct Connecting {
  std::string_view text;
  float progress = 0;
};

namespace input_mode {
inline constexpr std::uint8_t mouse = 0, touch = 1, pad = 2;
}

struct GameView {
  const InWorld* world = nullptr;  // none out of a world
  const kv_core::registry::Registry& registry;
  std::span<const menus::SavedWorld> worlds{};
  std::span<const menus::Backup> backups{};
  std::span<const menus::LanGame> lan_games{};
  std::span<const menus::SavedServer> servers{};
  std::span<const menus::ServerStatus> server_status{};
  const menus::Content& content = menus::Content::none();
  double clock = 0;                          // seconds
  std::array<float, 2> size{};               // window width and height in GUI pixels
  std::array<float, 4> insets{};             // safe area: left, top, right, bottom
  std::optional<std::string_view> lan_note{};  // for the local-network panel
  std::optional<Connecting> connecting{};
  std::optional<std::string_view> status{};  // a message for the title screen
  float pixel = 1;                         // one physical pixel in GUI pixels
  std::uint8_t input_mode = input_mode::mouse;
};

}  // namespace kv_ui
