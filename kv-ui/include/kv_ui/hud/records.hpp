#pragma once

// The rows of a running world that the heads-up display reads from the host's
// view: the survival record, the held weapon, chat, players and side lines.

#include "kv_core/survival.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv_ui::hud {

struct BossBar {
  std::string name;
  float fill = 0;  // 0 to 1
  std::uint8_t kind = 0;
};

// The player's survival record.
struct SurvivalState {
  std::vector<std::uint8_t> goals;  // goal indexes made, oldest first
  std::vector<kv_core::survival::effects::Active> effects;
  std::optional<BossBar> boss_bar;
  std::uint32_t experience = 0;  // points
  bool hardcore = false;         // the hearts show as hardcore hearts
  bool one_life = false;         // the world gives one life: death offers only watching
  std::uint8_t mana = 0;         // 0 to 100
};

struct DamageMark {
  float value = 0;
  float age = 0;  // 0 to 1
};

// The held weapon's state.
struct WeaponView {
  std::span<const DamageMark> damage{};  // newest last
  std::uint32_t reloading = 0;         // not 0 while reloading
  float reload_progress = 0;           // 0 to 1
  float hit_age = 0;                   // 0 to 1
  std::uint8_t hit_kind = 2;           // 2: no marker; else bit 0 marks a special hit
  bool killed = false;
  std::uint32_t reserve = 0;  // ammunition
  float spread = 0;           // degrees
  float fov = 70;             // the camera's field of view in degrees
  float aim = 0;              // 0 to 1, aiming down the sights; the centre dot shows below 0.5
  std::uint16_t loaded = 0;   // rounds in the magazine
  std::uint16_t magazine = 0;
  bool no_reserve = false;  // the reserve shows as "--"
  bool bracket = false;     // the bracket crosshair, and no ammunition counter
};

struct ChatMessage {
  std::string text;
  float age = 0;          // seconds
  std::uint8_t kind = 0;  // the colour, from its two low bits
};

struct PlayerEntry {
  std::string name;
  std::uint8_t game_mode = 0;  // 0 creative, 1 survival, 2 adventure, 3 spectator
};

// A line of the side list: a score, or a directive read from its text.
struct SideLine {
  std::string text;
  std::int64_t number = 0;
};

}  // namespace kv_ui::hud
