/*
 * Measures, fits and writes text into the paint output. fit translates a text and measures it up
 * to max_fitted_chars characters. When the text is longer than that or too wide, fit finds the
 * longest head that still fits with an ellipsis after it. text copies that head and ellipsis
 * straight into the output's text storage. own and given build texts in that storage with a
 * language mark in front when lang asks for one, while label and heading place fitted text.
 */
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kv_ui::cx {

namespace {

// Longer texts are cut to this many characters before they are fitted.
constexpr std::size_t max_fitted_chars = 400;

}  // namespace

float Cx::text_width(std::string_view text) const { return static_cast<float>(font.width(text)); }

namespace {

// The width so far and the formatting state at a character boundary.
struct Boundary {
  std::size_t offset = 0;
  std::uint64_t advances = 0;
  kv_core::font::StyleReader reader;

  // Only characters the style reader takes add an advance, and a bold style adds 1 to each.
  void add(const kv_core::font::Font& font, char32_t c) {
    if (reader.take(c)) advances += font.advance(c, reader.style().bold ? 1 : 0);
  }
  // One less than the sum of the advances: two characters of 6 give 11, and no characters give 0.
  float width() const { return advances == 0 ? 0.0f : static_cast<float>(advances - 1); }
};

}  // namespace

style::Fitted Cx::fit(std::string_view text, float max_width) const {
  style::Fitted fitted{kv_core::lang::tr(text)};
  const std::string_view shown = fitted.shown.view();

  Boundary whole;
  // Stops after 400 characters, so kept can fall short of the text even when that head fits.
  for (std::size_t chars = 0; whole.offset < shown.size() && chars < max_fitted_chars; ++chars)
    whole.add(font, kv_core::unicode::next(shown, whole.offset));
  fitted.kept = whole.offset;
  fitted.width = whole.width();
  // The whole text fits, so it is returned uncut.
  if (whole.offset == shown.size() && fitted.width <= max_width) return fitted;

  // Cut: one more pass keeps every boundary, so that each try costs one step.
  std::array<Boundary, max_fitted_chars + 1> boundaries;
  std::size_t count = 1;
  while (boundaries[count - 1].offset < whole.offset) {
    boundaries[count] = boundaries[count - 1];
    boundaries[count].add(font, kv_core::unicode::next(shown, boundaries[count].offset));
    ++count;
  }
  const auto char_before = [&](std::size_t end) {
    return shown.substr(boundaries[end - 1].offset, boundaries[end].offset - boundaries[end - 1].offset);
  };
  fitted.cut = true;
  // Tries each shorter head with an ellipsis added, longest first, starting one character short of
  // the measured head.
  for (std::size_t end = count - 1; end > 0;) {
    --end;
    if (end > 0 && char_before(end) == "\u00A7") --end;  // never split a formatting code from its sign
    Boundary tried = boundaries[end];
    tried.add(font, U'\u2026');
    if (tried.width() <= max_width) {
      fitted.kept = tried.offset;
      fitted.width = tried.width();
      return fitted;
    }
  }
  // Not even the ellipsis alone fits, so nothing is kept and the result is marked uncut.
  return {std::move(fitted.shown), 0, false, 0};
}

void Cx::text(const style::Fitted& text, std::array<float, 2> position, kv_core::Color color, float scale,
              bool shadow) {
  const std::string_view head = text.head();
  const std::string_view tail = text.cut ? style::ellipsis : std::string_view();
  // Reserves room for the head and tail in the output along with the text paint, then fills it in
  // place.
  const std::span<char> room = out.text_in_place({{}, position, color, scale, shadow}, head.size() + tail.size());
  std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), room.data()));
}

// Returns the parts joined in the output's storage. The mark goes in front only when own_mark
// finds the joined text needs it.
std::string_view Cx::own(std::initializer_list<std::string_view> parts) {
  const std::string_view mark = kv_core::lang::mark;
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  // Put together after room for the mark, which goes in front when it is wanted.
  const std::span<char> room = out.text_room(mark.size() + size);
  char* end = room.data() + mark.size();
  for (const std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
  const std::string_view text(room.data() + mark.size(), size);
  if (kv_core::lang::own_mark(text).empty()) return text;
  std::copy(mark.begin(), mark.end(), room.data());
  return {room.data(), room.size()};
}

std::string_view Cx::given(std::string_view name) {
  const std::string_view mark = kv_core::lang::given_mark(name);
  // With no mark needed, the name itself is returned and nothing is copied.
  if (mark.empty()) return name;
  const std::span<char> room = out.text_room(mark.size() + name.size());
  std::copy(name.begin(), name.end(), std::copy(mark.begin(), mark.end(), room.data()));
  return {room.data(), room.size()};
}

void Cx::label(Rect rect, std::string_view text_in_english, kv_core::Color color) {
  const style::Fitted shown = fit(text_in_english, rect.w - 4);
  // Centred across the rect with 2 px kept on each side, and centred down it as text 7 units tall.
  text(shown,
       {std::round(rect.x + std::floor((rect.w - shown.width) / 2)), std::round(rect.y + std::floor((rect.h - 7) / 2))},
       color, 1, true);
}

float Cx::large_touch_scale() const {
  return menus::large_touch(view) ? 2 : 1;
}

void Cx::heading(std::string_view text_in_english, float x, float y, float max_width) {
  const float k = large_touch_scale();
  // max_width is divided by the scale because fit measures unscaled widths. The text is raised by
  // 3.5 times the scale.
  text(fit(text_in_english, max_width / k), {std::round(x), std::round(y - 3.5f * k)}, style::heading, k, false);
}

}  // namespace kv_ui::cx
