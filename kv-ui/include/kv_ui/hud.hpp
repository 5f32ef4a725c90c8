#pragma once

// The heads-up display drawn over a running world.

namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::hud {

// What the display remembers between frames; reset when a world starts or ends.
struct HudState {};

// What the open screens leave to the display; all set from the event pass,
// which only runs while no screen is open.
struct Mode {
  bool no_screen = true;       // no screen is open
  bool hotbar_allowed = true;  // no open screen hides the hotbar
  bool chat_allowed = true;    // no open screen hides the chat lines
};

void draw(HudState& state, cx::Cx& cx, Mode mode);

}  // namespace kv_ui::hud
