#pragma once

// The words of the heads-up display: context hints built for the player's
// input device, lines fitted to a width, and the centred lines and titles.

#include "kv_input/actions.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::font {
class Font;
}
namespace kv_core::options {
struct Options;
}
namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::hud {

// The label of the key bound to an action: a modifier key gives its last
// word untranslated ("Shift"), any other key its translated label.
std::string action_key_label(const kv_core::options::Options& options, kv_input::actions::Action action);

// The hint built from a template whose pieces are joined by "  ·  ": its
// placeholders ("{use}", "{alt}", "{menu}", "{wheel}", "{sneak}", "{keep}",
// "{adjust}") become the words of the input device. A template without "{"
// comes back as it is.
std::string hints(std::string_view pattern, std::uint8_t input_mode, const kv_core::options::Options& options);

// A hint broken into lines no wider than `width`, between its pieces; in
// languages other than English a piece too wide is wrapped as well.
std::vector<std::string> fit_hint(const kv_core::font::Font& font, std::string_view hint, float width);

// A text broken at its blanks into lines no wider than `width`; a leading
// colour code starts every later line too.
std::vector<std::string> fit_coded_line(const kv_core::font::Font& font, std::string_view text, float width);

// How a built text is broken into lines: a hint between its pieces
// (fit_hint), a message at its blanks in English (fit_coded_line) and by the
// font in other languages.
enum class Breaking : std::uint8_t { hint, message };

// A hint or message template built for the input device and broken into
// lines, kept while the template, the input mode, the options it reads, the
// language and the width stay the same, so that a steady frame builds nothing.
class BuiltLines {
 public:
  std::span<const std::string> get(const kv_core::font::Font& font, std::string_view pattern, std::uint8_t input_mode,
                                   const kv_core::options::Options& options, float width, Breaking breaking);

 private:
  bool holds(std::string_view pattern, std::uint8_t input_mode, const kv_core::options::Options& options,
             float width, Breaking breaking) const;

  bool built_ = false;
  std::string pattern_;
  std::uint8_t input_mode_ = 0;
  bool touch_crosshair_ = false;
  std::map<std::string, std::string, std::less<>> key_bindings_;
  std::uint64_t catalog_ = 0;
  float width_ = 0;
  Breaking breaking_ = Breaking::hint;
  std::vector<std::string> lines_;
};

// One line centred in the usable area on a dark backing; `fade` 0 to 1.
void centre_line(cx::Cx& cx, std::string_view text, float y, float fade);

// The title or subtitle at `scale` (smaller while too wide) centred on the
// height `centre`.
void big_title(cx::Cx& cx, std::string_view text, float scale, float centre, float fade);

}  // namespace kv_ui::hud
