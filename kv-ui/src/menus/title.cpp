/*
 * Runs the title screen, which shows one of three views each pass: a loading view while
 * connecting, a notice for a status text not yet dismissed, or the main menu. The menu draws the
 * logo sized to the window, a time-picked splash line, optional snowfall, buttons that push other
 * screens, and two corner texts. dismissed_ holds the status text the player closed so that it is
 * not shown again. version_seen_ limits the changelog check to one per screen.
 */
#include "kv_ui/menus/title.hpp"

#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/changelog.hpp"
#include "kv_ui/menus/credits.hpp"
#include "kv_ui/menus/message_text.hpp"
#include "kv_ui/menus/multiplayer.hpp"
#include "kv_ui/menus/options.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/worlds.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kv_ui::menus::title {

using cx::Rect;
using cx::WidgetId;

namespace {

constexpr std::string_view splash_lines[] = {
    "Mind the dark",
    "Something is walking behind you",
    "Keep your torch lit",
    "Roll before you land",
    "Vault the fence, not the lava",
    "Wall run, but watch your breath",
    "Charge it. Release it.",
    "Never dig straight down",
    "The Farlands are far. Further than that.",
    "Hell has a sky, and it is not blue",
    "Nothing in the Void will help you",
    "Bring more arrows",
    "Sleep with one eye open",
    "Enchant before you need to",
    "The villagers saw it too",
    "There is a rift for every word",
    "Look away. See if it moves.",
    "Land it, or lose it",
    "Bones do not mend themselves",
    "Bring friends. Bring weapons.",
    "Every torch is a promise",
    "The night is longer than it was",
    "Not all footsteps are yours",
    "Pack light, run far",
    "Hold the line",
    "It remembers where you slept",
    "Light a torch, then listen",
    "Blood washes out. Mostly.",
    "Do not trust the quiet",
    "Dig in",
    "A good sword is a good friend",
    "Count your arrows twice",
};
static_assert(std::size(splash_lines) == 32);

// The release whose news the changelog tells.
constexpr std::string_view version = "1.2.0";

constexpr kv_core::Color splash_color = kv_core::Color::rgb(0xF6D968);

// Longer status texts are cut to this many characters.
constexpr std::size_t max_status_chars = 600;

constexpr WidgetId cancel_id = 0x7469'746c'6500'0001;
constexpr WidgetId back_to_title_id = 0x7469'746c'6500'0002;
// Each menu button's id is menu_id plus its Choice value.
constexpr WidgetId menu_id = 0x7469'746c'6500'0100;  // + the entry's number

// The title menu's entries, numbered as their widget ids.
enum class Choice : std::uint8_t { singleplayer, multiplayer, options, whats_new, credits, quit };
// Labels are indexed by Choice value, so their order must follow the enum.
constexpr std::string_view choice_labels[] = {"Singleplayer", "Multiplayer", "Options...",
                                              "What's New",   "Credits",     "Quit Game"};

// The first `count` characters of a text, never cutting one in two.
std::string_view first_chars(std::string_view text, std::size_t count) {
  // Steps over whole characters with unicode::next, and a text shorter than count comes back
  // whole.
  std::size_t end = 0;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) kv_core::unicode::next(text, end);
  return text.substr(0, end);
}

void choose(cx::Cx& cx, Choice choice) {
  switch (choice) {
    case Choice::singleplayer: cx.push(std::make_unique<worlds::WorldList>()); break;
    case Choice::multiplayer: cx.push(std::make_unique<multiplayer::Multiplayer>()); break;
    case Choice::options: cx.push(std::make_unique<options::OptionsScreen>(false)); break;
    case Choice::whats_new: cx.push(std::make_unique<changelog::Changelog>()); break;
    case Choice::credits: cx.push(std::make_unique<credits::Credits>()); break;
    // Quit sends an action instead of pushing a screen.
    case Choice::quit: cx.action({UiActionKind::QuitGame}); break;
  }
}

void menu_button(cx::Cx& cx, Choice choice, Rect rect) {
  const auto number = static_cast<std::uint8_t>(choice);
  if (cx.button(menu_id + number, rect, choice_labels[number])) choose(cx, choice);
}

// Flakes falling over the window while the Christmas pack is on.
void snow(cx::Cx& cx) {
  const std::vector<std::string>& packs = cx.options.packs;
  // Snow is drawn only when either form of the Christmas pack is among the enabled packs.
  if (std::ranges::find(packs, "christmas.zip") == packs.end() && std::ranges::find(packs, "@christmas") == packs.end())
    return;
  const auto [w, h] = cx.view.size;
  const float clock = static_cast<float>(cx.view.clock);
  const float fall = h + 16;  // from 8 pixels above the window to 8 below it
  // Each of the 48 flakes has a fixed hash from its index. Separate bytes of that hash, each
  // scaled to 0..1, set its size, start height, horizontal place, speed and sway phase.
  for (std::uint32_t i = 0; i < 48; ++i) {
    const std::uint32_t hash = i * 0x9E3779B1u;
    const auto byte = [&](int shift) { return static_cast<float>((hash >> shift) & 0xFF) / 255; };
    const bool big = byte(24) > 0.65f;
    const std::string_view picture = big ? "pack_snowflake" : "pack_snowflake_small";
    const auto found = cx.view.registry.gui.find(picture);
    // A flake whose picture is not loaded is skipped.
    if (found == cx.view.registry.gui.end()) continue;

    const float speed = (big ? 9.0f : 6.0f) + byte(8) * 4;
    // fmod wraps the fall, so each flake loops from 8 pixels above the window to 8 below it,
    // moving speed pixels per unit of view.clock.
    const float y = std::floor(std::fmod(fall * byte(0) + speed * clock, fall) - 8);
    const float sway = std::round(6 * std::sin(0.6f * clock + byte(16) * 6.3f));
    // Sway can push x below zero, and fmod keeps that sign, so x is moved back into 0..w.
    float x = std::fmod(w * byte(4) + sway, w);
    if (x < 0) x += w;
    const Rect at{std::floor(x), y, static_cast<float>(found->second.width), static_cast<float>(found->second.height)};
    cx.icon(picture, at, 1);
  }
}

// A white line with a shadow, its top-left corner rounded.
void corner_text(cx::Cx& cx, const style::Fitted& text, float x, float y) {
  cx.out.text({text.str(), {std::round(x), std::round(y)}, style::white, 1, true});
}

}  // namespace

std::string_view splash_line(WallTime now) {
  // Times before 1970 get the first line.
  if (now.seconds < 0) return splash_lines[0];
  const auto low_seconds = static_cast<std::uint32_t>(now.seconds);
  // Mixes the low 32 bits of the seconds with the nanoseconds, divides by 1000 and takes the
  // result modulo the table size.
  return splash_lines[((low_seconds ^ now.nanoseconds) / 1000) % std::size(splash_lines)];
}

std::optional<std::string_view> TitleScreen::shown_status(const cx::Cx& cx) const {
  const std::optional<std::string_view>& status = cx.view.status;
  // Nothing is shown while connecting, when the status is missing or empty, or when it equals the
  // dismissed text.
  if (cx.view.connecting || !status || status->empty() || status == dismissed_) return std::nullopt;
  return status;
}

void TitleScreen::run(cx::Cx& cx) {
  if (cx.view.connecting) {
    loading(cx);
  } else if (const std::optional<std::string_view> status = shown_status(cx)) {
    status_notice(cx, *status);
  } else {
    if (!cx.view.status) dismissed_.reset();  // an empty text leaves it
    menu(cx);
  }
}

void TitleScreen::back(cx::Cx& cx) {
  // Going back from a notice dismisses it like its button does; with no notice shown, back does
  // nothing here.
  if (const std::optional<std::string_view> status = shown_status(cx)) dismissed_ = std::string(*status);
}

void TitleScreen::loading(cx::Cx& cx) {
  // Connecting clears the dismissal, so a later status shows even if it repeats the old text.
  dismissed_.reset();
  const Connecting& connecting = *cx.view.connecting;
  const Rect area = usable_area(cx.view);
  const float b = button_height(cx.view);
  const float width = std::min(area.w - 8, 220.0f);
  const float x = std::floor(area.x + (area.w - width) / 2);
  const float y = std::floor(area.y + (area.h - (b + 40)) / 2);

  cx.fill({0, 0, cx.view.size[0], cx.view.size[1]}, dim);
  cx.label({area.x, y, area.w, 10}, connecting.text, style::white);
  // A progress that is not finite is drawn as empty.
  cx.progress_bar({x, y + 16, width, 10}, std::isfinite(connecting.progress) ? connecting.progress : 0);
  cx.default_focus(cancel_id);
  if (cx.button(cancel_id, {x + std::floor(width / 4), y + 40, std::floor(width / 2), b}, "Cancel"))
    cx.action({UiActionKind::QuitToTitle});
}

void TitleScreen::status_notice(cx::Cx& cx, std::string_view status) {
  const std::string_view shown = first_chars(status, max_status_chars);
  // The title is chosen from the start of the shown text.
  const std::string_view title = shown.starts_with("Could not") ? "That Did Not Work" : "Disconnected";
  const cx::PanelAreas panel = message_panel(cx, title, shown, 260);
  cx.default_focus(back_to_title_id);
  // The full status is stored rather than the cut text, because shown_status compares against the
  // full one.
  if (cx.button(back_to_title_id, panel.footer, "Back to Title")) dismissed_ = std::string(status);
}

void TitleScreen::menu(cx::Cx& cx) {
  const GameView& view = cx.view;
  if (!version_seen_) {
    version_seen_ = true;
    // Only a different stored version is overwritten. The change is then reported and the
    // changelog pushed on top.
    if (cx.options.seen_version != version) {
      cx.options.seen_version = version;
      cx.action({UiActionKind::OptionsChanged});
      cx.push(std::make_unique<changelog::Changelog>());
    }
  }
  snow(cx);

  const Rect area = usable_area(view);
  const float b = button_height(view);
  const float rows_height = (b + 4) * 4 - 4;
  // The big logo needs 245 pixels of width and room for the rows plus 82. Otherwise the small logo
  // scales to 4 pixels under the area width and never grows: at 120 wide the scale is 116/159,
  // about 0.73.
  const bool big = area.w >= 245 && area.h >= rows_height + 82;
  const float scale = big ? 1 : std::min((area.w - 4) / 159, 1.0f);
  const float logo_w = big ? 239 : 159 * scale;
  const float logo_h = big ? 46 : 28 * scale;
  // Logo, 24-pixel gap and rows are centred as one block, pinned to the area's top when they do
  // not fit.
  const float top = area.y + std::max(std::floor((area.h - (rows_height + logo_h + 24)) / 2), 0.0f);
  cx.icon(big ? "logo" : "logo_small", {area.x, top, area.w, logo_h}, scale);

  const style::Fitted splash = cx.fit(splash_, area.w - 8);
  // Unless reduce motion is on, the splash bobs by up to one pixel with a sine of the clock.
  const float bob = cx.options.reduce_motion ? 0 : static_cast<float>(std::round(std::sin(view.clock * 2.2)));
  // The splash is centred within the logo's width, which is itself centred in the area.
  cx.out.text({splash.str(),
               {std::round(area.x + (area.w - logo_w) / 2 + std::floor((logo_w - splash.width) / 2)),
                std::round(top + logo_h + 5 + bob)},
               splash_color,
               1,
               true});

  const float column_w = std::min(area.w - 8, 200.0f);
  const float x = std::floor(area.x + (area.w - column_w) / 2);
  cx.default_focus(menu_id + static_cast<std::uint8_t>(Choice::singleplayer));
  using Row = std::array<std::optional<Choice>, 2>;
  const Row rows[] = {{Choice::singleplayer},
                      {Choice::multiplayer},
                      {Choice::whats_new, Choice::credits},
                      {Choice::options, touch(view) ? std::nullopt : std::optional(Choice::quit)}};
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    const float y = top + logo_h + 24 + (b + 4) * static_cast<float>(k);
    if (!rows[k][1]) {
      menu_button(cx, *rows[k][0], {x, y, column_w, b});
      continue;
    }
    // The left button takes the floored half and the right one the rest: a 200 column gives 98 and
    // 98, a 201 column gives 98 and 99.
    const float left_w = std::floor((column_w - 4) / 2);
    menu_button(cx, *rows[k][0], {x, y, left_w, b});
    menu_button(cx, *rows[k][1], {x + left_w + 4, y, column_w - 4 - left_w, b});
  }

  const float unbounded = std::numeric_limits<float>::infinity();
  const style::Fitted version_text = cx.fit("Kelvarn 1.2.0", unbounded);
  const style::Fitted maker = cx.fit("Made by Tobrisk", unbounded);
  const float bottom = area.y + area.h - 10;
  const float maker_x = area.x + area.w - maker.width - 3;
  corner_text(cx, version_text, area.x + 3, bottom);
  // When the right-aligned text would start within 6 pixels of the left text's end, it moves up 10
  // pixels.
  corner_text(cx, maker, maker_x, maker_x < area.x + version_text.width + 9 ? bottom - 10 : bottom);
}

}  // namespace kv_ui::menus::title
