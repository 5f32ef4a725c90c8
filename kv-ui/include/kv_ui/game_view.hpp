#pragma once

// What the host tells the UI about the game for one Ui::draw or Ui::event.
// It is rebuilt by the host for every call and only read by the UI.

#include "kv_ui/hud/records.hpp"
#include "kv_ui/menus/records.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv_core::registry {
struct Registry;
}
namespace kv_core::player {
struct Inventory;
}

namespace kv_ui {

// The player in a running world, as the heads-up display, the inventory and
// the menus opened over the world read it. A null inventory or survival
// record reads as an empty one.
struct InWorld {
  std::optional<hud::WeaponView> weapon;  // none for anything but a weapon
  const kv_core::player::Inventory* inventory = nullptr;
  std::span<const hud::ChatMessage> chat;  // oldest first
  std::string_view hint;                   // the context hint's template; empty: none
  std::span<const hud::PlayerEntry> players;
  std::span<const std::string> details;
  const hud::SurvivalState* survival = nullptr;
  std::optional<std::string_view> title, subtitle;
  float title_fade = 0;  // 0 to 1
  std::optional<std::string_view> message;  // above the hotbar, a template like the hint
  float message_fade = 0;
  std::optional<std::string_view> score_title;
  std::span<const hud::SideLine> side_lines;
  std::optional<std::array<std::uint8_t, 3>> tint;  // red, green, blue of the screen tint
  float health = 20;  // half hearts, 20 full; 0 or less: dead; NaN counts as alive
  float dark_wash = 0;
  float stamina = 1;  // 0 to 1
  bool exhausted = false;
  float charge = 0;  // the charge bar's fill
  float hurt = 0;    // strength of the hurt vignette
  bool show_players = false;
  bool hud_hidden = false;  // the heads-up display shows nothing and takes no touches
  bool crosshair_hidden = false;
  bool tinted = false;
  bool scoped = false;
  std::uint8_t game_mode = 0;   // 0 creative, 1 survival, 2 adventure, 3 spectator
  std::uint8_t difficulty = 0;  // 0 peaceful to 3 hard
  bool on_server = false;       // the world runs on a server
  bool hosting = false;         // and the player hosts it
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
  std::span<const menus::ServerRow> servers{};   // the saved ones, in order
  std::span<const menus::ServerRow> featured{};  // the first is the featured server
  const menus::InstalledContent& content = menus::InstalledContent::none();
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
