/*
 * Shows the credits as a page of wrapped lines built from a fixed table, scrolling by itself at a
 * steady speed. Each frame, run rebuilds the wrapped lines for the page's current width and lets
 * the player scroll with the pad. Otherwise it moves an automatic offset down until it reaches the
 * bottom. Any press, wheel or pad scroll stops the automatic scroll for the rest of the screen's
 * life, and reduce_motion keeps it from ever running.
 */
#include "kv_ui/menus/credits.hpp"

#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/options.hpp"
#include "kv_ui/cx.hpp"
#include "menus/text_pages.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv_ui::menus::credits {

namespace {

// Multiplied by cx.dt; at dt = 1/60 this adds about 0.18 pixels a frame.
constexpr float speed = 11;  // pixels a second

constexpr Line table[] = {
    {Line::title, "Kelvarn"},
    {Line::text, "A block sandbox, made by Tobrisk."},
    {Line::text, "Help, news and a way to reach us: https://kelvarn.invalid"},
    {Line::heading, "Instruments in the music"},
    {Line::text, "Every note in the music is a recording of a real instrument."},
    {Line::text, "This build ships no acoustic piano recordings."},
    {Line::text, "This build ships no recordings of the three electric pianos."},
    {Line::text, "This build ships no recordings of a further electric piano."},
    {Line::text, "This build ships no cello, pipe organ, wine glass, harp or drum recordings."},
    {Line::heading, "Instruments in the sounds"},
    {Line::text, "This build ships no grand piano recordings."},
    {Line::text, "Note blocks in this build mix in no converted piano notes."},
    {Line::text, "This build ships no general sound font."},
    {Line::text, "This build ships no orchestral sample set."},
    {Line::text, "This build ships no community sample library."},
    {Line::text, "This build ships no brush drum kit recordings."},
    {Line::heading, "Field and foley recordings in the public domain"},
    {Line::text, "This build ships no field or foley recordings, so there is no one to list here yet."},
    {Line::heading, "Voices of animals and neighbours"},
    {Line::text, "This build ships no recorded animal voices."},
    {Line::text, "This build ships no recorded creature sounds."},
    {Line::text, "This build ships no recorded villager voices."},
    {Line::text, "No recording in this build was edited for this game."},
    {Line::text, "This page names only what this build really ships."},
    {Line::heading, "Built with"},
    {Line::text,
     "Thank you to the makers of SDL2, libepoxy, EGL, FreeType, fontconfig, ICU, libpng, zlib, OpenSSL, "
     "toml++, nlohmann/json, fmt, spdlog, GLM and robin-map, which this game is built on."},
    {Line::text, "Japanese and Chinese characters are drawn with a font of your system, found through fontconfig."},
    {Line::heading, "And you"},
    {Line::text, "Thank you for playing."},
};
// Checks the row count, so adding or removing a row also means changing this number.
static_assert(std::size(table) == 29);

// The rows wrapped to the page.
std::vector<pages::TextLine> shown_lines(const cx::Cx& cx, float inner_width) {
  std::vector<pages::TextLine> shown;
  for (const Line& row : table) {
    // Title rows are drawn at double scale with 22-pixel lines; all other rows use scale 1 and
    // 11-pixel lines.
    const float scale = row.kind == Line::title ? 2 : 1;
    const float height = row.kind == Line::title ? 22 : 11;
    // Plain text is white, while the title and the headings use the highlight colour.
    const kv_core::Color color = row.kind == Line::text ? style::white : style::highlight;
    // Each heading gets an empty 8-pixel row above it as a spacer.
    if (row.kind == Line::heading) shown.push_back({.height = 8});
    // The wrap width is in unscaled font units: the inner width less 12, divided by the scale, and
    // at least 8. With an inner width of 300, that is 144 for the title and 288 for the text.
    const auto width = static_cast<std::int32_t>(std::trunc(std::max((inner_width - 12) / scale, 8.0f)));
    // Each wrapped piece becomes its own row, carrying the height, colour and scale of its kind.
    for (std::string& line : cx.font.wrap(row.content, width))
      shown.push_back({kv_core::lang::own(std::move(line)), height, color, scale, true});
  }
  return shown;
}

// A press or a wheel that no widget took.
bool player_scrolls(const cx::Cx& cx) {
  // There may be no event this frame, in which case the result is false.
  const cx::UiEvent* event = cx.event();
  return event && (std::holds_alternative<cx::UiEvent::PointerDown>(event->kind) ||
                   std::holds_alternative<cx::UiEvent::Wheel>(event->kind));
}

}  // namespace

std::span<const Line> lines() { return table; }

void Credits::run(cx::Cx& cx) {
  // This is checked before the page is drawn, so the press that stops the scroll acts on this
  // frame.
  if (player_scrolls(cx)) stopped_ = true;
  const pages::Page page = pages::open_page(cx, "Credits");
  const std::vector<pages::TextLine> shown = shown_lines(cx, page.inner.w);
  const float max = pages::max_offset(page, shown);
  if (pages::pad_scroll(cx, scroll_, max)) stopped_ = true;
  if (!stopped_ && !cx.options.reduce_motion) {
    // auto_offset_ stays fractional so that small steps add up across frames; the min stops it at
    // the bottom of the page.
    auto_offset_ = std::min(auto_offset_ + speed * cx.dt, max);
    // The shown offset is floored to whole pixels.
    scroll_.offset = std::floor(auto_offset_);
  }
  pages::draw_lines(cx, page, scroll_, shown);
  pages::done_footer(cx, page, "credits_done");
}

}  // namespace kv_ui::menus::credits
