#pragma once

// The player's settings record: name and looks, language, key bindings,
// enabled packs, mods and shader, and every video, sound, control, touch,
// controller and accessibility setting. A plain value; the option screens
// change its fields in place and whoever owns it decides whether to keep it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kv_core::options {

struct Options {
  std::string name = "Zev";
  std::string seen_version = "1.2.0";  // the release whose news the player has seen
  std::string language;                // "en", "ja", "zh_cn" or "zh_tw"; anything else shows as English
  // Action id to key name ("KeyW", "MouseLeft", "None"), holding only the
  // bindings that differ from an action's default key.
  std::map<std::string, std::string, std::less<>> key_bindings;
  std::string skin;                   // picture file in the skins folder; empty for none
  std::string model;                  // player model name; empty for none
  std::vector<std::string> packs;     // highest priority first; "@" + pack id for a map's own pack
  std::vector<std::string> mods;      // the enabled mods, in the order they were switched on
  std::string shader;                 // ".wgsl" file in the shader folder; empty for none

  float fov = 70.0f;  // degrees
  float brightness = 0.5f;
  float master_volume = 1.0f;
  float music_volume = 0.6f;
  float records_volume = 1.0f;
  float weather_volume = 0.8f;
  float blocks_volume = 1.0f;
  float creatures_volume = 1.0f;
  float surroundings_volume = 0.8f;
  float menus_volume = 1.0f;
  float mouse_sensitivity = 1.0f;
  float touch_look_sensitivity = 1.0f;
  float button_size = 1.0f;
  float pad_look_sensitivity = 1.0f;
  float stick_dead_zone = 0.18f;  // a fraction of full deflection
  float chat_opacity = 1.0f;
  float text_backing = 0.5f;

  std::uint16_t frame_limit = 0;  // frames per second; 0 unlimited

  bool fullscreen = false;
  bool vsync = true;
  bool view_bobbing = true;
  bool clouds = true;
  bool smooth_lighting = true;
  bool entity_shadows = true;
  bool falling_leaves = true;
  bool rain_splashes = true;
  bool sky_wonders = true;
  bool invert_look = false;
  bool auto_jump = false;
  bool toggle_sneak = false;     // the sneak key toggles instead of being held
  bool toggle_sprint = false;    // the sprint key toggles instead of being held
  bool touch_crosshair = false;  // touch building aims with the crosshair, not by tapping the world
  bool left_handed = false;
  bool vibration = true;
  bool reduce_motion = false;
  bool gore = true;

  std::uint8_t outfit = 0;            // variant of the "player" creature
  std::uint8_t render_distance = 10;  // in chunks
  std::uint8_t gui_size = 0;          // 0 automatic, else the largest interface scale allowed
  std::uint8_t particles = 2;         // 0 minimal, 1 fewer, 2 all
  std::uint8_t light_rays = 1;        // 0 off, 1 subtle, 2 cozy
  std::uint8_t arms = 0;              // 0 automatic, 1 classic, 2 slim

  // The record of a new player, the same as Options{}.
  static Options defaults() { return {}; }

  friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace kv_core::options
