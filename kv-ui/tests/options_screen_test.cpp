/*
 * Tests for the options menus. The pure checks call `section_rows`, `value_text` and the slider
 * accessors directly. The screen checks drive `SectionPage` and `OptionsScreen` through an
 * `OptionsRun` runner and inspect the drawn frame, the options it edits and the actions and stack
 * changes each call returns. `section_fields` pairs every row of every section with the one
 * `Options` field that row should change, so stepping any row can be checked against a copy where
 * only that field differs.
 */
#include "kv_core/options.hpp"
#include "kv_ui/menus/custom.hpp"
#include "kv_ui/menus/keys.hpp"
#include "kv_ui/menus/options.hpp"
#include "kv_ui/menus/packs.hpp"
#include "kv_ui/menus/pad.hpp"
#include "kv_ui/menus/profile.hpp"
#include "kv_ui/menus/style.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace kv_ui_test;
using kv_core::options::Options;
using kv_ui::UiActionKind;
using namespace kv_ui::menus::options;

// The row of a section with that label.
const OptionRow& row(Section section, std::string_view label) {
  // Returns the first row whose label matches exactly; later rows with the same label are never
  // reached.
  for (const OptionRow* r : section_rows(section))
    if (r->label == label) return *r;
  // A missing label records a non-fatal failure and falls back to the section's first row, so
  // callers still get a reference and the test goes on reporting. This assumes the section has at
  // least one row.
  ADD_FAILURE() << "no row " << label;
  return *section_rows(section).front();
}

// `std::get` throws `bad_variant_access` when the named row is not a `Slider`, which fails the
// calling test.
const Slider& slider(Section section, std::string_view label) { return std::get<Slider>(row(section, label).kind); }

// What a call asked of the host, less sounds (a slider ticks).
Actions requests_but_sounds(const Call& call) {
  Actions kept;
  // Both `Sound` and `Haptic` actions are dropped, so a comparison against `options_changed` is
  // not thrown off by the tick a slider step plays.
  std::ranges::copy_if(call.actions, std::back_inserter(kept), [](const kv_ui::UiAction& action) {
    return action.kind != UiActionKind::Sound && action.kind != UiActionKind::Haptic;
  });
  return kept;
}

// A window large enough for every page without scrolling.
struct OptionsRun : ScreenRunner {
  // 800 by 600 keeps every section on one page, so every row is drawn and can be found by its
  // text.
  OptionsRun() { view.size = {800, 600}; }
  bool shows(std::string_view text) { return find_text(frame(), text).has_value(); }
  // The screen at the back of the stack is the one most recently pushed.
  const kv_ui::screen::Screen& top() { return *ui.stack().back().screen; }
};

// The cases trace the band edges of each label. For example, render distance reads Short at 6 and
// Normal at 12. It is Far up to 32 and gains "(heavy)" from 33. Field of view reads Normal only at
// 70, and the frame limit reads Unlimited at 250. Brightness names only its ends, while volume and
// text backing read Off or None at 0. A fraction shows as a rounded percentage: 0.125 gives 13%.
TEST(OptionRows, ValueTexts) {
  const struct {
    Section section;
    std::string_view label;
    float value;
    std::string_view text;
  } cases[] = {
      {Section::video, "Render Distance", 5, "5 Tiny"},
      {Section::video, "Render Distance", 6, "6 Short"},
      {Section::video, "Render Distance", 12, "12 Normal"},
      {Section::video, "Render Distance", 32, "32 Far"},
      {Section::video, "Render Distance", 33, "33 Epic (heavy)"},
      {Section::video, "Render Distance", 65, "65 Extreme (heavy)"},
      {Section::video, "Field of View", 70, "Normal"},
      {Section::video, "Field of View", 71, "71"},
      {Section::video, "Frame Limit", 250, "Unlimited"},
      {Section::video, "Frame Limit", 240, "240 fps"},
      {Section::video, "Brightness", 0, "Moody"},
      {Section::video, "Brightness", 1, "Bright"},
      {Section::video, "Brightness", 0.5f, "50%"},
      {Section::sound, "Master Volume", 0, "Off"},
      {Section::sound, "Master Volume", 0.125f, "13%"},
      {Section::accessibility, "Text Backing", 0, "None"},
      {Section::accessibility, "Text Backing", 0.125f, "13%"},
  };
  // Each case carries its label and value into the failure message, so a failing band can be
  // found.
  for (const auto& c : cases)
    EXPECT_EQ(value_text(row(c.section, c.label), c.value), c.text) << c.label << " " << c.value;
}

// A stored frame limit of 0 reads as the slider's 250, and setting 250 writes 0 back. Setting
// 244.5 rounds to 245. Render distance 300 is clamped to 255, and 11.5 rounds to 12. The page
// check shows that a stored light-rays value of 7 is shown as "Cozy" and is left unchanged by
// opening and drawing.
TEST(OptionRows, AccessorsStoreWhatTheSlidersShow) {
  Options options;
  const Slider& frames = slider(Section::video, "Frame Limit");
  options.frame_limit = 0;
  EXPECT_EQ(frames.get(options), 250);
  frames.set(options, 244.5f);
  EXPECT_EQ(options.frame_limit, 245);
  frames.set(options, 250);
  EXPECT_EQ(options.frame_limit, 0);

  const Slider& distance = slider(Section::video, "Render Distance");
  distance.set(options, 300);
  EXPECT_EQ(options.render_distance, 255);
  distance.set(options, 11.5f);
  EXPECT_EQ(options.render_distance, 12);

  OptionsRun run;
  run.options.light_rays = 7;
  run.open(std::make_unique<SectionPage>(false, Section::atmosphere));
  EXPECT_TRUE(run.shows("Light Rays: Cozy"));
  EXPECT_EQ(run.options.light_rays, 7);
}

// Copies one field of the options; the field each row of a section edits.
using Field = std::function<void(Options& to, const Options& from)>;
// Builds a `Field` that copies the named member from `from` into `to`, leaving every other member
// alone.
#define FIELD(name) Field([](Options& to, const Options& from) { to.name = from.name; })

// One vector per section, in the order of `Section` values, with one entry per row in row order. A
// `nullptr` marks a row that opens another screen rather than editing a field. The sizes must
// equal the row counts checked in `RowCountsAndColumns` (12, 6, 8, 6, 6, 5, 11).
const std::vector<Field> section_fields[] = {
    {FIELD(render_distance), FIELD(fov), FIELD(gui_size), FIELD(frame_limit), FIELD(fullscreen), FIELD(vsync),
     FIELD(brightness), FIELD(smooth_lighting), FIELD(clouds), FIELD(particles), FIELD(entity_shadows),
     FIELD(view_bobbing)},
    {FIELD(light_rays), FIELD(falling_leaves), FIELD(rain_splashes), FIELD(sky_wonders), FIELD(clouds),
     FIELD(particles)},
    {FIELD(master_volume), FIELD(music_volume), FIELD(records_volume), FIELD(weather_volume), FIELD(blocks_volume),
     FIELD(creatures_volume), FIELD(surroundings_volume), FIELD(menus_volume)},
    {FIELD(mouse_sensitivity), FIELD(invert_look), FIELD(auto_jump), FIELD(toggle_sneak), FIELD(toggle_sprint),
     nullptr},
    {FIELD(touch_look_sensitivity), FIELD(touch_crosshair), FIELD(button_size), FIELD(left_handed), FIELD(vibration),
     FIELD(auto_jump)},
    {FIELD(pad_look_sensitivity), FIELD(stick_dead_zone), FIELD(invert_look), FIELD(vibration), nullptr},
    {FIELD(reduce_motion), FIELD(gore), FIELD(view_bobbing), FIELD(gui_size), FIELD(particles), FIELD(chat_opacity),
     FIELD(text_backing), FIELD(auto_jump), FIELD(toggle_sneak), FIELD(toggle_sprint), FIELD(vibration)},
};

// Each editing row gets a fresh runner in pad mode, so no earlier step leaks into the next row's
// "before" state.
TEST(OptionRows, SteppingARowChangesItsOwnFieldAlone) {
  for (std::size_t s = 0; s < section_count; ++s) {
    const auto section = static_cast<Section>(s);
    const std::span<const OptionRow* const> rows = section_rows(section);
    ASSERT_EQ(rows.size(), section_fields[s].size()) << section_names[s];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Field& field = section_fields[s][i];
      if (!field) continue;  // opens a screen
      OptionsRun run;
      run.view.input_mode = kv_ui::input_mode::pad;
      run.open(std::make_unique<SectionPage>(false, section));
      // Tab is pressed once per earlier row, so row `i` holds focus when the pad button is sent.
      for (std::size_t tab = 0; tab < i; ++tab) run.key(UiKey::Tab);
      const auto* as_slider = std::get_if<Slider>(&rows[i]->kind);
      // A slider already at its max is stepped with pad button 2 instead of 3, so that the step
      // still changes the value. Rows that are not sliders always use 3.
      const bool at_top = as_slider && as_slider->get(run.options) >= as_slider->max;
      const Options before = run.options;
      // The changed field is copied from the result into `before`. If `run.options` then equals
      // that copy, no other field moved, and the inequality check proves this one did.
      const Call stepped = run.pad(at_top ? 2 : 3);

      Options expected = before;
      field(expected, run.options);
      EXPECT_NE(run.options, before) << section_names[s] << " " << rows[i]->label;
      EXPECT_EQ(run.options, expected) << section_names[s] << " " << rows[i]->label;
      EXPECT_EQ(requests_but_sounds(stepped), options_changed) << section_names[s] << " " << rows[i]->label;
    }
  }
}

TEST(SectionPage, RowCountsAndColumns) {
  // The counts follow `Section` order, matching the sizes of `section_fields`.
  const std::size_t counts[] = {12, 6, 8, 6, 6, 5, 11};
  for (std::size_t s = 0; s < section_count; ++s)
    EXPECT_EQ(section_rows(static_cast<Section>(s)).size(), counts[s]) << section_names[s];

  // In touch mode the Fullscreen row is not drawn, while VSync shows in both modes.
  for (const bool touch : {false, true}) {
    OptionsRun run;
    if (touch) run.view.input_mode = kv_ui::input_mode::touch;
    run.open(std::make_unique<SectionPage>(false, Section::video));
    EXPECT_EQ(run.shows("Fullscreen: Off"), !touch);
    EXPECT_TRUE(run.shows("VSync: On"));
  }

  const struct {
    float usable;
    float panel;
    bool two_columns;
  } widths[] = {{299, 220, false}, {300, 296, true}};  // 400 asked, at most the usable width less 4
  for (const auto& w : widths) {
    OptionsRun run;
    // Fifty units of inset on two sides take 100 from the width, so the usable width equals
    // `w.usable`.
    run.view.insets = {50, 0, 50, 0};
    run.view.size = {w.usable + 100, 600};
    run.open(std::make_unique<SectionPage>(false, Section::video));
    const std::optional<Rect> panel = picture_bounds(run.frame(), "ui_panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->w, w.panel) << w.usable;
    // Matches by prefix and returns the text's y position; a miss records a failure and yields 0.
    const auto top = [&](std::string_view start) {  // of the first text so starting: labels are cut to fit
      for (const Seen<Paint::Text>& text : seen<Paint::Text>(run.frame()))
        if (text.paint.text.starts_with(start)) return text.paint.position[1];
      ADD_FAILURE() << start;
      return 0.0f;
    };
    // Two columns means the first two rows are drawn at the same height.
    EXPECT_EQ(top("Render") == top("Field"), w.two_columns) << w.usable;
  }
}

TEST(SectionPage, HelpTextsAreTooltipsAndDoneCloses) {
  OptionsRun run;
  run.open(std::make_unique<SectionPage>(false, Section::video));
  const auto vsync = find_text(run.frame(), "VSync: On");
  ASSERT_TRUE(vsync);
  // The pointer rests just inside the VSync label; the extra draw lets the hover tooltip appear in
  // the frame.
  run.move(vsync->paint.position[0], vsync->paint.position[1] + 2);
  run.draw();
  // The help text is wrapped with the runner's own font at 160 wide, and its first two lines must
  // each be drawn.
  const std::vector<std::string> lines = run.font->wrap("Match the screen's refresh rate to stop tearing.", 160);
  ASSERT_GE(lines.size(), 2u) << "wrapped to 160";
  EXPECT_TRUE(run.shows(lines[0]));
  EXPECT_TRUE(run.shows(lines[1]));
  // A `StackChange` of {1, {}} means one screen was popped and none pushed.
  EXPECT_EQ(run.click("Done").stack, (StackChange{1, {}}));
}

// Each entry must push exactly one screen of the listed type without popping, and the pushed
// screen's flags must carry the same `in_world` as the options screen.
TEST(OptionsScreen, EntriesOpenTheirScreens) {
  const struct {
    std::string_view label;
    std::type_index type;
  } entries[] = {
      {"Video...", typeid(SectionPage)},
      {"Accessibility...", typeid(SectionPage)},
      {"Your Character...", typeid(profile::Profile)},
      {"Texture Packs...", typeid(kv_ui::menus::packs::PacksScreen)},
      {"Mods...", typeid(kv_ui::menus::custom::CustomScreen)},
      {"Shaders...", typeid(kv_ui::menus::custom::CustomScreen)},
  };
  for (const bool in_world : {false, true}) {
    for (const auto& e : entries) {
      OptionsRun run;
      // When the options screen is opened in a world, the view is given a world as well.
      if (in_world) run.view.world.emplace();
      run.open(std::make_unique<OptionsScreen>(in_world));
      EXPECT_EQ(run.click(e.label).stack, (StackChange{0, {e.type}})) << e.label;
      EXPECT_EQ(run.top().flags().in_world, in_world) << e.label;
    }
  }
  OptionsRun run;
  run.open(std::make_unique<OptionsScreen>(false));
  run.click("Accessibility...");
  // Both "Video..." and "Accessibility..." push a `SectionPage`, so the section it was opened on
  // is checked here, along with the drawn title.
  EXPECT_EQ(dynamic_cast<const SectionPage&>(run.top()).section(), Section::accessibility);
  run.draw();
  EXPECT_TRUE(run.shows("Accessibility"));
}

TEST(OptionsScreen, TheDifficultyRowIsThereOnlyInAWorld) {
  OptionsRun out;
  out.open(std::make_unique<OptionsScreen>(false));
  // Outside a world, the Language row and "Shaders..." are drawn but no Difficulty row is.
  EXPECT_TRUE(out.shows("Language: English"));
  EXPECT_TRUE(out.shows("Shaders..."));
  EXPECT_FALSE(find_text(out.frame(), "Difficulty: Peaceful"));

  const struct {
    bool on_server, hosting, hardcore, enabled;
  } cases[] = {
      {false, false, false, true}, {true, true, false, true}, {true, false, false, false}, {false, false, true, false}};
  for (const auto& c : cases) {
    OptionsRun run;
    WorldRows& world = run.view.world.emplace();
    // Stored difficulty 2 is shown as "Normal", and a click asks the host for 3. The options
    // themselves never change, because the difficulty lives on the world record.
    world.record.difficulty = 2;
    world.record.on_server = c.on_server;
    world.record.hosting = c.hosting;
    world.survival.hardcore = c.hardcore;
    run.open(std::make_unique<OptionsScreen>(true));
    const Options before = run.options;
    const auto difficulty = find_text(run.frame(), "Difficulty: Normal");
    ASSERT_TRUE(difficulty);
    EXPECT_EQ(difficulty->paint.color == kv_ui::style::disabled, !c.enabled);
    const Call clicked = run.click("Difficulty: Normal");
    const Actions set_hard{{UiActionKind::SetDifficulty, std::uint8_t{3}}};
    EXPECT_EQ(clicked.requests(), c.enabled ? set_hard : Actions{});
    EXPECT_EQ(run.options, before);
  }
}

TEST(OptionsScreen, TheLanguageRowStoresTheCode) {
  OptionsRun run;
  // An unknown code "xx" is shown as English. The first click steps to "ja" and the next to
  // "zh_cn", each queuing `options_changed`.
  run.options.language = "xx";
  run.open(std::make_unique<OptionsScreen>(false));
  ASSERT_TRUE(run.shows("Language: English"));
  run.click("Language: English");
  // The draw after each click refreshes the label, so the next click can find the row by its new
  // text.
  run.draw();
  EXPECT_EQ(run.options.language, "ja");
  EXPECT_EQ(run.click("Language: 日本語").requests(), options_changed);
  EXPECT_EQ(run.options.language, "zh_cn");
  run.draw();
  EXPECT_TRUE(run.shows("Language: 简体中文"));
  EXPECT_EQ(run.click("Done").stack, (StackChange{1, {}}));
}

// These are the two `nullptr` rows of `section_fields`, each pushing its own screen.
TEST(OptionsScreen, OptionRowsOpenKeyBindingsAndTheControllerLayout) {
  OptionsRun run;
  run.open(std::make_unique<SectionPage>(false, Section::mouse_and_keys));
  EXPECT_EQ(run.click("Key Bindings...").stack, (StackChange{0, {typeid(keys::KeyBindings)}}));
  OptionsRun pad;
  pad.open(std::make_unique<SectionPage>(false, Section::controller));
  EXPECT_EQ(pad.click("Button Layout...").stack, (StackChange{0, {typeid(pad::PadLayout)}}));
}

}  // namespace
