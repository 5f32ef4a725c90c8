/*
 * Checks that Options::defaults() holds a new player's settings field by field, and that it equals
 * a value-initialized Options. The default member initializers and defaults() therefore have to
 * change together.
 */
#include "kv_core/options.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kv_core::options::Options;

TEST(Options, DefaultsAreThoseOfANewPlayer) {
  const Options options = Options::defaults();

  struct Text {
    // A pointer to member lets one loop check every string field; options.*t.field reads the field
    // it names.
    std::string Options::*field;
    const char* value;
  };
  for (const Text t : {Text{&Options::name, "Zev"}, Text{&Options::seen_version, "1.2.0"},
                       Text{&Options::language, ""}, Text{&Options::skin, ""}, Text{&Options::model, ""},
                       Text{&Options::shader, ""}})
    EXPECT_EQ(options.*t.field, t.value);
  EXPECT_TRUE(options.key_bindings.empty());
  EXPECT_TRUE(options.packs.empty());
  EXPECT_TRUE(options.mods.empty());

  struct Real {
    float Options::*field;
    float value;
  };
  // Floats are compared exactly, so each default must be the same float value as the literal
  // listed here.
  for (const Real r :
       {Real{&Options::fov, 70.0f}, Real{&Options::brightness, 0.5f}, Real{&Options::master_volume, 1.0f},
        Real{&Options::music_volume, 0.6f}, Real{&Options::records_volume, 1.0f},
        Real{&Options::weather_volume, 0.8f}, Real{&Options::blocks_volume, 1.0f},
        Real{&Options::creatures_volume, 1.0f}, Real{&Options::surroundings_volume, 0.8f},
        Real{&Options::menus_volume, 1.0f}, Real{&Options::mouse_sensitivity, 1.0f},
        Real{&Options::touch_look_sensitivity, 1.0f}, Real{&Options::button_size, 1.0f},
        Real{&Options::pad_look_sensitivity, 1.0f}, Real{&Options::stick_dead_zone, 0.18f},
        Real{&Options::chat_opacity, 1.0f}, Real{&Options::text_backing, 0.5f}})
    EXPECT_EQ(options.*r.field, r.value);

  EXPECT_EQ(options.frame_limit, 0);

  struct Flag {
    bool Options::*field;
    bool on;
  };
  // Flags are grouped by field in one table, so adding a flag default means adding its entry here.
  for (const Flag f :
       {Flag{&Options::fullscreen, false}, Flag{&Options::vsync, true}, Flag{&Options::view_bobbing, true},
        Flag{&Options::clouds, true}, Flag{&Options::smooth_lighting, true}, Flag{&Options::entity_shadows, true},
        Flag{&Options::falling_leaves, true}, Flag{&Options::rain_splashes, true},
        Flag{&Options::sky_wonders, true}, Flag{&Options::invert_look, false}, Flag{&Options::auto_jump, false},
        Flag{&Options::toggle_sneak, false}, Flag{&Options::toggle_sprint, false},
        Flag{&Options::touch_crosshair, false}, Flag{&Options::left_handed, false},
        Flag{&Options::vibration, true}, Flag{&Options::reduce_motion, false}, Flag{&Options::gore, true}})
    EXPECT_EQ(options.*f.field, f.on);

  struct Small {
    std::uint8_t Options::*field;
    int value;
  };
  for (const Small s : {Small{&Options::outfit, 0}, Small{&Options::render_distance, 10},
                        Small{&Options::gui_size, 0}, Small{&Options::particles, 2}, Small{&Options::light_rays, 1},
                        Small{&Options::arms, 0}})
    EXPECT_EQ(options.*s.field, s.value);

  // Ties defaults() to a value-initialized Options under operator==, on top of the per-field
  // checks above.
  EXPECT_EQ(options, Options{});
}

}  // namespace
