/*
 * Draws the text panels of the display: chat in the lower left, the player list at the top, detail
 * lines in the upper corners, and the scoreboard as a side list and a centred team header. The
 * scoreboard reads its side lines once into Scores. Lines starting with '#' carry codes for team
 * scores, goal, clock, team and feed, and all other lines go to the side list. ChatWrap keeps
 * wrapped chat lines between frames. chat_lines asks it for each visible message and then calls
 * forget_unused, which drops every entry not requested during that pass.
 */
#include "area.hpp"
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/options.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/hud/panels.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <span>

namespace kv_ui::hud {

namespace lang = kv_core::lang;
using kv_core::Color;

namespace {

constexpr Color white = Color::rgb(0xffffff);
// Limits on the chat rows drawn, the names listed, the names per column, the plain side lines and
// the feed lines.
constexpr std::size_t chat_rows = 10, names_shown = 60, names_per_column = 12, side_rows = 15, feed_rows = 3;

// Wording put together from a pattern, kept in the frame's text storage; a
// short text needs no memory of its own.
template <class... Args>
std::string_view own_format(cx::Cx& cx, std::string_view pattern, const Args&... args) {
  // The pattern is read at run time, so a translated pattern from lang::tr can be passed in.
  fmt::memory_buffer text;
  fmt::format_to(std::back_inserter(text), fmt::runtime(pattern), args...);
  return cx.own({std::string_view(text.data(), text.size())});
}

void panel_text(cx::Cx& cx, std::string_view text, float x, float y, Color color) {
  cx.out.text({text, {std::round(x), std::round(y)}, color, 1, true});
}

// Detail rows per column.
std::size_t detail_rows(const Usable& area) {
  // Counts the rows that fit after a 50-pixel margin at 10 pixels each, with at least 1; a
  // 300-high area gives 25.
  return static_cast<std::size_t>(std::max(std::trunc((area.height - 50) / 10), 1.0f));
}

// The first `count` characters of a text.
std::string_view first_characters(std::string_view text, std::size_t count) {
  // Counts UTF-8 characters by their lead bytes and stops before the lead byte of character count
  // + 1, so continuation bytes stay with their character; 'héllo' with count 2 gives 'hé', three
  // bytes.
  std::size_t at = 0;
  for (; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && count-- == 0) break;
  return text.substr(0, at);
}

// Up to N values, in the order they came; later ones are left out.
template <class T, std::size_t N>
struct FirstFew {
  std::array<T, N> values{};
  std::size_t count = 0;

  // Values past N are dropped, so the first N in order win.
  void add(T value) {
    if (count < N) values[count++] = value;
  }
  bool empty() const { return count == 0; }
  std::span<const T> shown() const { return std::span(values).first(count); }
};

// What the side lines say: the first lines the side list shows and the
// first lines of the feed.
struct Scores {
  FirstFew<const SideLine*, side_rows> plain;
  std::optional<std::int64_t> red, blue, goal, clock;
  std::string_view team;
  FirstFew<std::string_view, feed_rows> feed;
};

Scores read_scores(std::span<const SideLine> lines) {
  Scores scores;
  // Lines not starting with '#' go to the side list. Among the codes, a repeated one keeps its
  // last value and an unknown one is ignored.
  for (const SideLine& line : lines) {
    const std::string_view text = line.text;
    if (!text.starts_with('#')) {
      scores.plain.add(&line);
    } else if (text == "#red") {
      scores.red = line.number;
    } else if (text == "#blue") {
      scores.blue = line.number;
    } else if (text == "#goal") {
      scores.goal = line.number;
    } else if (text == "#clock") {
      // A negative clock hides the clock, and the cap keeps it under 100 minutes: 5999 shows as
      // 99:59.
      scores.clock = line.number < 0 ? std::nullopt : std::optional(std::min<std::int64_t>(line.number, 5999));
    } else if (text.starts_with("#team:")) {
      // The team name is cut to 16 characters and each feed line to 80, and only the first three
      // feed lines are kept.
      scores.team = first_characters(text.substr(6), 16);
    } else if (text.starts_with("#feed:")) {
      scores.feed.add(first_characters(text.substr(6), 80));
    }
  }
  return scores;
}

void side_list(cx::Cx& cx, const Usable& area, std::string_view title, std::span<const SideLine* const> lines) {
  const float rows = static_cast<float>(lines.size());
  float widest = cx.text_width(title);
  for (const SideLine* line : lines)
    widest = std::max(widest, cx.text_width(Number(line->number).text()) +
                                  std::min(cx.text_width(cx.given(line->text)), 0.35f * area.width) + 10);
  const float width = std::min(widest, 0.5f * area.width) + 6;
  const float x = std::floor(area.left + area.width - width - 2);
  // The list is centred vertically: a title row of 11 plus 10 per line, with a margin.
  const float y = std::floor(area.top + (area.height - (10 * rows + 12)) / 2);
  cx.fill({x, y, width, 11}, backing(200));
  cx.fill({x, y + 11, width, 10 * rows + 1}, backing(130));
  const style::Fitted shown_title = cx.fit(title, width - 4);
  cx.text(shown_title, {std::round(x + std::floor((width - shown_title.width) / 2)), std::round(y + 2)}, white, 1,
          true);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Number number(lines[k]->number);
    // Numbers are right-aligned 3 from the edge, and each line's text is fitted into the space
    // left of its number.
    const float number_x = x + width - 3 - cx.text_width(number.text());
    const float line_y = std::round(y + 13 + 10 * static_cast<float>(k));
    panel_text(cx, number.text(), number_x, line_y, Color::rgb(0xff8074));
    cx.text(cx.fit(cx.given(lines[k]->text), number_x - x - 8), {std::round(x + 3), line_y}, white, 1, true);
  }
}

void score_box(cx::Cx& cx, float x, float y, float width, std::int64_t score, Color color, bool ours) {
  // The player's own team's box gets a light frame one pixel wider on every side.
  if (ours) cx.fill({x - 1, y - 1, width + 2, 22}, Color::rgb(0xf4e6c8));
  cx.fill({x, y, width, 20}, color);
  const Number number(score);
  panel_text(cx, number.text(), std::floor(x + (width - cx.text_width(number.text())) / 2), y + 6, white);
}

void header(cx::Cx& cx, const Usable& area, const Scores& scores) {
  const bool touch = cx.view.input_mode == input_mode::touch;
  // On touch the header starts below the top buttons, ceil(52 * pixel) + 2 lower.
  float y = area.top + 4 + (touch ? std::ceil(52 * cx.view.pixel) + 2 : 0);
  const float centre = std::floor(area.left + area.width / 2);
  std::optional<std::string_view> clock, goal;
  if (scores.clock) clock = own_format(cx, "{}:{:02}", *scores.clock / 60, *scores.clock % 60);
  if (scores.goal) goal = own_format(cx, lang::tr("to {}"), *scores.goal);
  // The middle box is as wide as the wider of clock and goal, at least 24, plus 10. The team boxes
  // sit on either side of it, each at least 30 wide.
  float content = 24;
  for (const auto& text : {clock, goal})
    if (text) content = std::max(content, cx.text_width(*text));
  const float width = content + 10, left = std::floor(centre - width / 2);

  // Without team scores only the clock shows, in a 13-high box. With any team score, a 20-high box
  // holds the clock over the goal, and a missing score reads 0.
  if (!scores.red && !scores.blue) {
    if (clock) {
      cx.fill({left, y, width, 13}, backing(200));
      const std::string_view line = *clock;
      centred_lines(cx, centre, y - 3, std::span(&line, 1));
      y += 13;
    }
  } else {
    cx.fill({left, y, width, 20}, backing(200));
    const float box = std::max(cx.text_width("000") + 12, 30.0f);
    score_box(cx, left - box, y, box, scores.red.value_or(0), Color::rgb(0xa83c38, 230), scores.team == "red");
    score_box(cx, left + width, y, box, scores.blue.value_or(0), Color::rgb(0x3a5ca0, 230), scores.team == "blue");
    centred_lines(cx, centre, y, message_lines(clock, goal).shown());
    y += 20;
  }
  if (scores.feed.empty()) return;
  y += 3;
  const std::span<const std::string_view> feed = scores.feed.shown();
  for (std::size_t k = 0; k < feed.size(); ++k) {
    const std::string_view text = cx.given(feed[k]);
    const float line_width = std::min(cx.text_width(text), 0.6f * area.width) + 8;
    const float line_left = std::floor(centre - line_width / 2), line_y = y + 11 * static_cast<float>(k);
    // Each feed line is weaker than the one above it: strengths 0.75, 0.585 and 0.42.
    const float strength = 0.75f * (1 - 0.22f * static_cast<float>(k));
    cx.fill({line_left, line_y, line_width, 10}, backing(faded_alpha(200, strength)));
    cx.text(cx.fit(text, line_width - 6), {std::round(line_left + 4), std::round(line_y + 1)}, white, 1, true);
  }
}

}  // namespace

std::span<const std::string> ChatWrap::lines(const kv_core::font::Font& font, std::string_view text,
                                             std::int32_t width) {
  // A new catalog generation empties the cache before any lookup.
  if (catalog_ != lang::catalog_generation()) {
    catalog_ = lang::catalog_generation();
    wrapped_.clear();  // a name shown as given may read differently now
  }
  // Entries match on both text and width, so a change of width wraps the text again; a match is
  // marked used for forget_unused.
  for (Wrapped& known : wrapped_) {
    if (known.width == width && known.text == text) {
      known.used = true;
      return known.lines;
    }
  }
  // The lines of the earlier entries move with them, buffer and all, when the list grows.
  wrapped_.push_back({std::string(text), width, font.wrap(lang::given(std::string(text)), width), true});
  return wrapped_.back().lines;
}

void ChatWrap::forget_unused() {
  // An entry survives only if lines was called for it since the previous call; the flags are then
  // reset for the next pass.
  std::erase_if(wrapped_, [](const Wrapped& known) { return !known.used; });
  for (Wrapped& known : wrapped_) known.used = false;
}

void chat_lines(cx::Cx& cx, ChatWrap& wrap, float bottom) {
  if (!cx.view.world) return;
  const InWorld& world = *cx.view.world;
  const Usable area = usable_area(cx.view);
  const bool touch = cx.view.input_mode == input_mode::touch;
  // Chat takes 55% of the width, up to 320. On touch it also stays left of the controls, but never
  // narrower than 120.
  float width = std::floor(std::min(0.55f * area.width, 320.0f));
  if (touch) {
    const float pixel = cx.view.pixel;
    const float controls = std::floor(area.width / 2 - 1.5f * pixel * std::max(44 * cx.options.button_size, 44.0f) -
                                      8 * pixel - 6);
    width = std::max(std::min(width, controls), 120.0f);
  }
  static constexpr std::array<std::uint32_t, 4> colours = {0xffffff, 0xe9dca0, 0xaae084, 0xff8074};
  struct Line {
    std::string_view text;
    Color colour;
    float fade = 0;
  };
  std::array<Line, chat_rows> lines;
  std::size_t count = 0;
  const std::int32_t wrap_width = kv_core::numeric::saturate_cast<std::int32_t>(std::trunc(width)) - 8;
  // Messages are walked newest first, and each one's wrapped lines from the last, so lines[0] is
  // the bottom row. At most 10 rows are taken, which can cut off an older message's first lines.
  for (auto message = world.chat.rbegin(); message != world.chat.rend() && count < chat_rows; ++message) {
    if (!(message->age < 10) || message->text.empty()) continue;  // a non-finite age is skipped too
    // A message fades over its last second: age 9.5 gives half strength.
    const float fade = std::min(10 - message->age, 1.0f);
    const std::span<const std::string> wrapped = wrap.lines(cx.font, message->text, wrap_width);
    for (auto line = wrapped.rbegin(); line != wrapped.rend() && count < chat_rows; ++line)
      lines[count++] = {*line, Color::rgb(colours[message->kind & 3]), fade};
  }
  // This runs after every shown message has been requested, so cached wrappings for messages no
  // longer shown are dropped.
  wrap.forget_unused();

  float base = std::floor(bottom);
  // On touch the chat hangs below the detail lines. With 3 detail rows and 4 chat lines, base is
  // top + 74 and the highest line sits at top + 34.
  if (touch)
    base = area.top + 4 + 10 * static_cast<float>(std::min(world.details.size(), detail_rows(area))) +
           10 * static_cast<float>(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Line& line = lines[k];
    const float y = base - 10 * static_cast<float>(k + 1);
    // Backing and text alpha follow the message's fade times the text_backing and chat_opacity
    // options.
    cx.fill({area.left + 2, y, width, 10}, backing(faded_alpha(200, line.fade * cx.options.text_backing)));
    Color colour = line.colour;
    colour.a = faded_alpha(255, line.fade * cx.options.chat_opacity);
    panel_text(cx, line.text, area.left + 6, y + 1, colour);
  }
}

std::string_view player_name(cx::Cx& cx, const PlayerEntry& player) {
  static constexpr std::array<std::string_view, 4> modes = {"", "survival", "adventure", "spectator"};
  // Modes 1 to 3 append the translated mode name in brackets after a '§7' format code; any other
  // mode shows the name alone.
  if (player.game_mode >= 1 && player.game_mode <= 3)
    return cx.own({player.name, " §7(", lang::tr(modes[player.game_mode]), ")"});
  return cx.given(player.name);
}

void player_list(cx::Cx& cx) {
  if (!cx.view.world || !cx.view.world->show_players || cx.view.world->players.empty()) return;
  const Usable area = usable_area(cx.view);
  const std::span<const PlayerEntry> players = cx.view.world->players;
  FirstFew<std::string_view, names_shown> shown;
  for (const PlayerEntry& player : players.first(std::min(players.size(), names_shown)))
    shown.add(player_name(cx, player));
  const std::span<const std::string_view> names = shown.shown();
  // Names fill columns of 12 from top to bottom; 30 names make 3 columns.
  const std::size_t columns = (names.size() + names_per_column - 1) / names_per_column;
  float widest = 0;
  for (const std::string_view name : names) widest = std::max(widest, cx.text_width(name));
  // Each column is as wide as the widest name, at least 70, but the columns share the area's
  // width; 8 of padding is added.
  const float column_width =
      std::min(std::max(70.0f, widest), area.width / static_cast<float>(columns) - 8) + 8;
  // The title counts every player, including those past the 60 listed.
  const std::string_view title = own_format(cx, lang::tr("{} playing"), players.size());
  const float title_width = cx.text_width(title);
  const float width = std::max(static_cast<float>(columns) * column_width, title_width + 8);
  const float x = std::floor(area.left + (area.width - width) / 2), top = area.top;
  const float rows = static_cast<float>(std::min(names.size(), names_per_column));
  cx.fill({x - 2, top + 6, width + 4, 10 * rows + 19}, backing(200));
  panel_text(cx, title, x + std::floor((width - title_width) / 2), top + 9, Color::rgb(0xa8a2ac));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const float column_x = x + column_width * static_cast<float>(i / names_per_column);
    const float row = static_cast<float>(i % names_per_column);
    cx.fill({column_x + 1, top + 21 + 10 * row, column_width - 2, 9}, Color::rgb(0xffffff, 22));
    cx.text(cx.fit(names[i], column_width - 8), {std::round(column_x + 4), std::round(top + 22 + 10 * row)}, white, 1,
            true);
  }
}

void details(cx::Cx& cx) {
  if (!cx.view.world) return;
  const std::span<const std::string> lines = cx.view.world->details;
  const Usable area = usable_area(cx.view);
  const std::size_t rows = detail_rows(area);
  // Lines beyond the first column's rows go to a right-aligned second column, and then each column
  // may use only half the width. Lines past 2 * rows are not shown.
  const float limit = lines.size() > rows ? area.width / 2 - 6 : area.width - 6;
  for (std::size_t i = 0; i < std::min(lines.size(), 2 * rows); ++i) {
    // An empty line leaves its row blank but still takes it.
    if (lines[i].empty()) continue;
    const style::Fitted shown = cx.fit(lines[i], limit);
    const bool right = i >= rows;
    const float y = area.top + 3 + 10 * static_cast<float>(right ? i - rows : i);
    const float x = right ? area.left + area.width - shown.width - 3 : area.left + 3;
    cx.fill({x - 2, y - 2, shown.width + 4, 10}, Color::rgb(0x28242e, 150));
    cx.text(shown, {std::round(x), std::round(y)}, white, 1, true);
  }
}

MessageLines message_lines(std::optional<std::string_view> first, std::optional<std::string_view> second) {
  MessageLines gathered;
  // Present lines are packed in order, so when the first is missing the second takes the top slot.
  for (const auto& line : {first, second})
    if (line) gathered.lines[gathered.count++] = *line;
  return gathered;
}

void centred_lines(cx::Cx& cx, float centre, float top, std::span<const std::string_view> lines) {
  // At most two lines are drawn: a single line sits 6 below top, or the first at 2 and the dimmer
  // second at 11.
  lines = lines.first(std::min<std::size_t>(lines.size(), 2));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float y = lines.size() == 1 ? top + 6 : top + (i == 0 ? 2 : 11);
    panel_text(cx, lines[i], std::floor(centre - cx.text_width(lines[i]) / 2), y,
          i == 0 ? white : Color::rgb(0xd6ccdc));
  }
}

void scoreboard(cx::Cx& cx) {
  if (!cx.view.world || !cx.view.world->score_title) return;
  const Usable area = usable_area(cx.view);
  const Scores scores = read_scores(cx.view.world->side_lines);
  // The goal alone does not make a header. The side list shows when there are plain lines or when
  // there is no header, so a board holding only codes such as '#goal' still shows its title.
  const bool has_header = scores.red || scores.blue || scores.clock || !scores.feed.empty();
  if (!scores.plain.empty() || !has_header)
    side_list(cx, area, cx.given(*cx.view.world->score_title), scores.plain.shown());
  if (has_header) header(cx, area, scores);
}

}  // namespace kv_ui::hud
