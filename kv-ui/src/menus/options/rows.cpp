/*
 * Describes the settings menus' rows as constexpr data. Each row pairs a label and help text with
 * one of three kinds: a Slider over a float getter and setter, a Choice over an index getter and
 * setter with labels, or an Opens value that pushes a sub-screen. Template helpers bind the
 * getters and setters to Options member pointers, so most rows need no hand-written accessor.
 * section_rows picks a section's list, and one row object may appear in several sections.
 * option_row draws any row and sends OptionsChanged after each edit, using value_text for slider
 * captions. Language and difficulty are handled by their own functions outside the table.
 */
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/options.hpp"
#include "kv_ui/menus/keys.hpp"
#include "kv_ui/menus/options.hpp"
#include "kv_ui/menus/pad.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>

namespace kv_ui::menus::options {

namespace {

// Getters and setters of the options' fields. Booleans are the choices
// Off (0) and On (1); a byte stores its choice as is.
template <float Options::*field>
float get_float(const Options& options) {
  return options.*field;
}
template <float Options::*field>
void set_float(Options& options, float value) {
  options.*field = value;
}
template <bool Options::*field>
std::size_t get_flag(const Options& options) {
  return options.*field ? 1 : 0;
}
template <bool Options::*field>
void set_flag(Options& options, std::size_t index) {
  // Any index other than 1 stores false.
  options.*field = index == 1;
}
template <std::uint8_t Options::*field>
std::size_t get_byte(const Options& options) {
  return options.*field;
}
template <std::uint8_t Options::*field>
void set_byte(Options& options, std::size_t index) {
  // Indices above 255 saturate to 255 instead of wrapping.
  options.*field = kv_core::numeric::saturate_cast<std::uint8_t>(index);
}

// The field is an integer, while the slider works in floats.
float get_render_distance(const Options& options) { return options.render_distance; }
void set_render_distance(Options& options, float value) {
  // Rounds to the nearest whole distance, so 7.6 is stored as 8.
  options.render_distance = kv_core::numeric::saturate_cast<std::uint8_t>(std::round(value));
}
// 0 is unlimited, at the top of the slider.
float get_frame_limit(const Options& options) { return options.frame_limit == 0 ? 250 : options.frame_limit; }
// Slider values of 250 or more store 0. For example, 120 stays 120 and 250 becomes 0, which the
// getter reads back as 250.
void set_frame_limit(Options& options, float value) {
  options.frame_limit = value >= 250 ? 0 : kv_core::numeric::saturate_cast<std::uint16_t>(std::round(value));
}

// Label order matches the stored index, with Off at 0 and On at 1.
constexpr std::string_view off_on[] = {"Off", "On"};
constexpr std::string_view hold_toggle[] = {"Hold", "Toggle"};
constexpr std::string_view gui_sizes[] = {"Auto", "1", "2", "3", "4", "5", "6"};
constexpr std::string_view particle_amounts[] = {"Minimal", "Fewer", "All"};
constexpr std::string_view light_ray_looks[] = {"Off", "Subtle", "Cozy"};
// Used with touch_crosshair, where index 1 (Crosshair) stores true.
constexpr std::string_view building_ways[] = {"Tap the World", "Crosshair"};

// desktop_only is passed through into the row and set only for Fullscreen here.
template <bool Options::*field>
constexpr OptionRow switch_row(std::string_view label, std::string_view help = {}, bool desktop_only = false) {
  return {label, help, desktop_only, Choice{get_flag<field>, set_flag<field>, off_on}};
}
template <bool Options::*field>
constexpr OptionRow choice_row(std::string_view label, std::span<const std::string_view> labels,
                               std::string_view help = {}) {
  return {label, help, false, Choice{get_flag<field>, set_flag<field>, labels}};
}
template <std::uint8_t Options::*field>
constexpr OptionRow byte_row(std::string_view label, std::span<const std::string_view> labels,
                             std::string_view help = {}) {
  return {label, help, false, Choice{get_byte<field>, set_byte<field>, labels}};
}
template <float Options::*field>
constexpr OptionRow percent_row(std::string_view label, float min, float max, float step, std::string_view zero_text,
                                std::string_view help = {}) {
  return {label, help, false,
          Slider{SliderStyle::Percent, get_float<field>, set_float<field>, min, max, step, zero_text}};
}
template <float Options::*field>
constexpr OptionRow volume_row(std::string_view label, std::string_view help = {}) {
  // Volumes run from 0 to 1 in steps of 0.05, and 0 is captioned "Off".
  return percent_row<field>(label, 0, 1, 0.05f, "Off", help);
}

// Whole distances from 2 to 100.
constexpr OptionRow render_distance{
    "Render Distance",
    "How far you can see. Lower it if the game stutters. Marked heavy: phones and old computers may struggle.", false,
    Slider{SliderStyle::Distance, get_render_distance, set_render_distance, 2, 100, 1, {}}};
constexpr OptionRow field_of_view{
    "Field of View",
    {},
    false,
    Slider{SliderStyle::FieldOfView, get_float<&Options::fov>, set_float<&Options::fov>, 30, 110, 1, {}}};
// Index 0 is "Auto", and indices 1 to 6 are fixed sizes.
constexpr OptionRow gui_size = byte_row<&Options::gui_size>(
    "GUI Size", gui_sizes, "How large menus and the hotbar are drawn. Sizes too big for the window are reduced.");
// Steps of 10 from 30, so the top stop of 250 stores 0.
constexpr OptionRow frame_limit{
    "Frame Limit", {}, false, Slider{SliderStyle::FrameLimit, get_frame_limit, set_frame_limit, 30, 250, 10, {}}};
constexpr OptionRow fullscreen = switch_row<&Options::fullscreen>("Fullscreen", {}, true);
constexpr OptionRow vsync = switch_row<&Options::vsync>("VSync", "Match the screen's refresh rate to stop tearing.");
constexpr OptionRow brightness{
    "Brightness",
    {},
    false,
    Slider{SliderStyle::Brightness, get_float<&Options::brightness>, set_float<&Options::brightness>, 0, 1, 0.05f, {}}};
constexpr OptionRow smooth_lighting =
    switch_row<&Options::smooth_lighting>("Smooth Lighting", "Soft shade in corners.");
constexpr OptionRow clouds = switch_row<&Options::clouds>("Clouds");
constexpr OptionRow particles =
    byte_row<&Options::particles>("Particles", particle_amounts, "Smoke, crumbs, hearts and the rest.");
constexpr OptionRow entity_shadows = switch_row<&Options::entity_shadows>("Entity Shadows");
constexpr OptionRow view_bobbing = switch_row<&Options::view_bobbing>("View Bobbing", "The camera sways as you walk.");
constexpr OptionRow light_rays = byte_row<&Options::light_rays>(
    "Light Rays", light_ray_looks, "Painted shafts of light from a low sun and after a storm.");
constexpr OptionRow falling_leaves = switch_row<&Options::falling_leaves>(
    "Falling Leaves", "Leaves, petals and seeds drifting down in woods and meadows.");
constexpr OptionRow rain_splashes =
    switch_row<&Options::rain_splashes>("Rain Splashes", "Rings on ponds and little splashes where the rain lands.");
constexpr OptionRow sky_wonders =
    switch_row<&Options::sky_wonders>("Sky Wonders", "Shooting stars, northern lights, rainbows and fireflies.");
constexpr OptionRow master_volume = volume_row<&Options::master_volume>("Master Volume");
constexpr OptionRow music = volume_row<&Options::music_volume>("Music");
constexpr OptionRow records = volume_row<&Options::records_volume>("Records", "Jukeboxes and note blocks.");
constexpr OptionRow weather = volume_row<&Options::weather_volume>("Weather");
constexpr OptionRow blocks = volume_row<&Options::blocks_volume>("Blocks");
constexpr OptionRow creatures = volume_row<&Options::creatures_volume>("Creatures");
constexpr OptionRow surroundings = volume_row<&Options::surroundings_volume>("Surroundings", "Birds, wind and rooms.");
constexpr OptionRow menus_volume = volume_row<&Options::menus_volume>("Menus");
constexpr OptionRow mouse_sensitivity =
    percent_row<&Options::mouse_sensitivity>("Mouse Sensitivity", 0.1f, 3, 0.05f, "Off");
constexpr OptionRow invert_look = switch_row<&Options::invert_look>("Invert Look Up/Down");
constexpr OptionRow auto_jump = switch_row<&Options::auto_jump>("Auto-Jump", "Walking into a step hops up it.");
constexpr OptionRow sneak = choice_row<&Options::toggle_sneak>("Sneak", hold_toggle);
constexpr OptionRow sprint = choice_row<&Options::toggle_sprint>("Sprint", hold_toggle);
constexpr OptionRow key_bindings{"Key Bindings...", {}, false, Opens::KeyBindings};
constexpr OptionRow touch_look =
    percent_row<&Options::touch_look_sensitivity>("Look Sensitivity", 0.1f, 3, 0.05f, "Off");
constexpr OptionRow building = choice_row<&Options::touch_crosshair>(
    "Building", building_ways, "Tap and hold the world itself, or aim with the crosshair and use buttons.");
constexpr OptionRow button_size = percent_row<&Options::button_size>("Button Size", 0.7f, 1.6f, 0.05f, "Off");
constexpr OptionRow left_handed =
    switch_row<&Options::left_handed>("Left Handed", "Swap the movement pad and the buttons.");
constexpr OptionRow vibration = switch_row<&Options::vibration>("Vibration", "A small buzz for presses and blocks.");
constexpr OptionRow pad_look = percent_row<&Options::pad_look_sensitivity>("Look Sensitivity", 0.1f, 3, 0.05f, "Off");
constexpr OptionRow dead_zone = percent_row<&Options::stick_dead_zone>("Stick Dead Zone", 0.02f, 0.6f, 0.02f, "None",
                                                                       "Raise it if the view drifts on its own.");
constexpr OptionRow button_layout{"Button Layout...", {}, false, Opens::PadLayout};
constexpr OptionRow reduce_motion =
    switch_row<&Options::reduce_motion>("Reduce Motion", "Stills menu movement and camera swings.");
constexpr OptionRow gore =
    switch_row<&Options::gore>("Gore", "Blood, wounds and the mess a fight leaves. Off keeps it clean.");
constexpr OptionRow chat_opacity = percent_row<&Options::chat_opacity>("Chat Opacity", 0.1f, 1, 0.05f, "Off");
constexpr OptionRow text_backing =
    percent_row<&Options::text_backing>("Text Backing", 0, 1, 0.05f, "None", "Shade behind chat and captions.");

// clouds, particles and several other rows are shared between lists as the same object, so editing
// one in any section changes the same field.
constexpr const OptionRow* video[] = {&render_distance, &field_of_view, &gui_size,       &frame_limit,
                                      &fullscreen,      &vsync,         &brightness,     &smooth_lighting,
                                      &clouds,          &particles,     &entity_shadows, &view_bobbing};
constexpr const OptionRow* atmosphere[] = {&light_rays,  &falling_leaves, &rain_splashes,
                                           &sky_wonders, &clouds,         &particles};
constexpr const OptionRow* sound[] = {&master_volume, &music,     &records,      &weather,
                                      &blocks,        &creatures, &surroundings, &menus_volume};
constexpr const OptionRow* mouse_and_keys[] = {&mouse_sensitivity, &invert_look, &auto_jump, &sneak, &sprint,
                                               &key_bindings};
constexpr const OptionRow* touch_rows[] = {&touch_look, &building, &button_size, &left_handed, &vibration, &auto_jump};
constexpr const OptionRow* controller[] = {&pad_look, &dead_zone, &invert_look, &vibration, &button_layout};
constexpr const OptionRow* accessibility[] = {&reduce_motion, &gore,         &view_bobbing, &gui_size,
                                              &particles,     &chat_opacity, &text_backing, &auto_jump,
                                              &sneak,         &sprint,       &vibration};
// section_rows indexes this array by the Section's numeric value, so the order here decides which
// list each Section gets.
constexpr std::array<std::span<const OptionRow* const>, section_count> sections{
    video, atmosphere, sound, mouse_and_keys, touch_rows, controller, accessibility};

// Halves away from zero, as every value text rounds.
long rounded(float x) { return std::lround(x); }

// Maps a rounded distance to a named band, capped at 255. For example, 12 gives "12 Normal", 48
// gives "48 Epic (heavy)" and 80 gives "80 Extreme (heavy)".
std::string distance_text(float value) {
  const long n = std::min(rounded(value), 255L);
  if (n <= 5) return fmt::format("{} Tiny", n);
  if (n <= 9) return fmt::format("{} Short", n);
  if (n <= 16) return fmt::format("{} Normal", n);
  if (n <= 32) return fmt::format("{} Far", n);
  return fmt::format("{} {} (heavy)", n, n <= 64 ? "Epic" : "Extreme");
}

// Paired with language_codes by index. language_row also uses Lang::index directly as an index
// here, so these orders must agree.
constexpr std::string_view language_names[] = {"English", "日本語", "简体中文", "繁體中文"};
constexpr std::string_view language_codes[] = {"en", "ja", "zh_cn", "zh_tw"};

constexpr std::string_view difficulty_names[] = {"Peaceful", "Easy", "Normal", "Hard"};
// Paired with difficulty_names by index.
constexpr std::string_view difficulty_help[] = {"Nothing hostile comes out at night.",
                                                "A few night creatures, with soft bites.", "Night creatures mean it.",
                                                "Bring a door and use it."};

void options_changed(cx::Cx& cx) { cx.action({UiActionKind::OptionsChanged}); }

}  // namespace

std::span<const OptionRow* const> section_rows(Section section) { return sections[static_cast<std::size_t>(section)]; }

// Rows that are not sliders get an empty caption.
std::string value_text(const OptionRow& row, float value) {
  const auto* slider = std::get_if<Slider>(&row.kind);
  if (!slider) return {};
  switch (slider->style) {
    case SliderStyle::Percent:
      // Anything up to 0.001 counts as zero. For example, 0.35 becomes "35%".
      return value <= 0.001f ? std::string(slider->zero_text) : fmt::format("{}%", rounded(value * 100));
    case SliderStyle::Distance:
      return distance_text(value);
    case SliderStyle::FieldOfView:
      // A field of view of 70 is captioned "Normal".
      return rounded(value) == 70 ? "Normal" : fmt::format("{}", rounded(value));
    case SliderStyle::FrameLimit:
      return value >= 250 ? "Unlimited" : fmt::format("{} fps", rounded(value));
    case SliderStyle::Brightness:
      if (value <= 0.001f) return "Moody";
      if (value >= 0.999f) return "Bright";
      return fmt::format("{}%", rounded(value * 100));
  }
  // Reached only for a style not handled by the switch.
  return {};
}

void option_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, const OptionRow& row, bool in_world) {
  Options& options = cx.options;
  // cx.slider edits the local copy, and the setter runs only when the slider reports a change.
  if (const auto* slider = std::get_if<Slider>(&row.kind)) {
    float value = slider->get(options);
    const std::string text = fmt::format("{}: {}", row.label, value_text(row, value));
    if (cx.slider(id, rect, text, value, slider->min, slider->max, slider->step)) {
      slider->set(options, value);
      options_changed(cx);
    }
  } else if (const auto* choice = std::get_if<Choice>(&row.kind)) {
    // The index is clamped to the last label, so an out-of-range stored value still shows. For
    // example, gui_size 9 with 7 labels shows label 6, and nothing is written unless the user
    // cycles.
    std::size_t index = std::min(choice->get(options), choice->labels.size() - 1);
    if (cx.cycle(id, rect, row.label, choice->labels, index)) {
      choice->set(options, index);
      options_changed(cx);
    }
  } else if (cx.button(id, rect, row.label)) {
    // Any other Opens value pushes the controller layout screen. in_world is passed on to the
    // pushed screen.
    if (std::get<Opens>(row.kind) == Opens::KeyBindings)
      cx.push(std::make_unique<keys::KeyBindings>(in_world));
    else
      cx.push(std::make_unique<pad::PadLayout>(in_world));
  }
}

void language_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect) {
  // A language code that Lang does not recognise shows as index 0.
  const std::optional<kv_core::lang::Lang> lang = kv_core::lang::Lang::from_code(cx.options.language);
  std::size_t index = lang ? lang->index() : 0;
  if (!cx.cycle(id, rect, "Language", language_names, index)) return;
  cx.options.language = language_codes[index];
  options_changed(cx);
}

void difficulty_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, std::uint8_t difficulty, bool enabled) {
  // Clamped to 3 so it indexes the four-entry arrays safely.
  const std::size_t current = std::min<std::size_t>(difficulty, 3);
  cx::Response response;
  if (enabled) {
    std::size_t index = current;
    // The new level is sent as a SetDifficulty action rather than written to options. The shown
    // value comes from the caller's difficulty argument.
    if (cx.cycle(id, rect, "Difficulty", difficulty_names, index))
      cx.action({UiActionKind::SetDifficulty, static_cast<std::uint8_t>(index)});
    // Gives the tooltip a response for the same rectangle the cycle used.
    response = cx.region(id, rect);
  } else {
    // When disabled, the row is drawn as an inactive button but can still take focus and show its
    // tooltip.
    response = cx.interact(id, rect);
    cx.nine("ui_button_off", rect, 3);
    if (response.focused) cx.focus_ring(rect);
    cx.label(rect, fmt::format("Difficulty: {}", difficulty_names[current]), style::disabled);
  }
  // The help for the current level is wrapped to a width of 160.
  cx.tooltip(id, rect, response, cx.font.wrap(difficulty_help[current], 160));
}

}  // namespace kv_ui::menus::options
