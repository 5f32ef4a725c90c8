#pragma once

// The options menu: "Options" lists the seven settings sections beside the
// character, packs, mods and shader screens, with the Language row and, in a
// world, the Difficulty row. A section page edits its rows of the options in
// place; every change queues OptionsChanged for the host to keep.
//
// The rows are one constexpr table: each row is defined once, with plain
// getter and setter functions, and the sections list the rows they show, so
// a row in two sections edits the same field from both.

#include "kv_ui/cx.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kv_core::options {
struct Options;
}

namespace kv_ui::menus::options {

using kv_core::options::Options;

enum class Section : std::uint8_t { video, atmosphere, sound, mouse_and_keys, touch, controller, accessibility };
inline constexpr std::size_t section_count = 7;
inline constexpr std::array<std::string_view, section_count> section_names{
    "Video", "Atmosphere", "Sound", "Mouse and Keys", "Touch", "Controller", "Accessibility"};

// How a slider's value reads after its label.
enum class SliderStyle : std::uint8_t { Percent, Distance, FieldOfView, FrameLimit, Brightness };

struct Slider {
  SliderStyle style;
  float (*get)(const Options&);
  void (*set)(Options&, float);
  float min, max, step;
  std::string_view zero_text;  // Percent: shown at zero
};

struct Choice {
  std::size_t (*get)(const Options&);
  void (*set)(Options&, std::size_t);
  std::span<const std::string_view> labels;
};

// A row that opens another screen.
enum class Opens : std::uint8_t { KeyBindings, PadLayout };

struct OptionRow {
  std::string_view label;
  std::string_view help;      // the tooltip; empty for none
  bool desktop_only = false;  // left out on touch
  std::variant<Slider, Choice, Opens> kind;
};

// The rows a section lists, in order, touch-only ones included.
std::span<const OptionRow* const> section_rows(Section section);

// The text after a slider's label for `value`.
std::string value_text(const OptionRow& row, float value);

// Draws one row in `rect` and applies its change to the options.
void option_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, const OptionRow& row, bool in_world);
// "Language: English" and the other three; stores the chosen code.
void language_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect);
// The running world's difficulty; greyed out unless `enabled`. A change asks
// the host (SetDifficulty) and leaves the options alone.
void difficulty_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, std::uint8_t difficulty, bool enabled);

class OptionsScreen final : public screen::Screen {
 public:
  explicit OptionsScreen(bool in_world) : in_world_(in_world) {}

  void run(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }

 private:
  widgets::scroll::Scroll scroll_;
  bool in_world_;
};

class SectionPage final : public screen::Screen {
 public:
  SectionPage(bool in_world, Section section) : in_world_(in_world), section_(section) {}

  void run(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }
  Section section() const { return section_; }

 private:
  widgets::scroll::Scroll scroll_;
  bool in_world_;
  Section section_;
};

}  // namespace kv_ui::menus::options
