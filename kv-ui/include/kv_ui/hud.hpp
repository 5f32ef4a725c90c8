#pragma once

// The heads-up display drawn over a running world: the whole-window washes,
// the crosshair or the weapon's marks, the hotbar with the survival rows, the
// lines above it, chat, score, details, titles, the boss bar, the effects,
// goal toasts and the player list. Ui::draw runs it every frame in a world
// and Ui::event offers it the touches while no screen is open.

#include "kv_ui/hud/panels.hpp"
#include "kv_ui/hud/text_lines.hpp"

#include <cstdint>
#include <optional>

namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::hud {

// The goal toast being shown.
struct Toast {
  std::uint8_t goal = 0;  // index into goals
  double start = 0;       // clock time

  friend bool operator==(const Toast&, const Toast&) = default;
};

// What the hotbar held in the last pass.
struct Tracked {
  std::uint8_t selected = 0;
  std::uint16_t item = 0;  // 0 for nothing

  friend bool operator==(const Tracked&, const Tracked&) = default;
};

// What the display remembers between frames; reset when a world starts or ends.
struct HudState {
  std::optional<Toast> toast;
  double held_change = 0;        // clock time of the last change of the held item
  std::uint64_t goals_seen = 0;  // entries of the goals list toasted so far
  std::optional<Tracked> tracked;

  // Words built from the view, kept while what they were built from stays the
  // same, so that a steady frame allocates nothing.
  BuiltLines hint, message;
  ChatWrap chat;
};

// What the open screens leave to the display; all set from the event pass,
// which only runs while no screen is open.
struct Mode {
  bool no_screen = true;       // no screen is open
  bool hotbar_allowed = true;  // no open screen hides the hotbar
  bool chat_allowed = true;    // no open screen hides the chat lines
};

void draw(HudState& state, cx::Cx& cx, Mode mode);

}  // namespace kv_ui::hud
