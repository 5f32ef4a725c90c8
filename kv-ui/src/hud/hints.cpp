/*
 * Turns a hint pattern with placeholders such as {use} into wording for the current input mode,
 * key bindings and language, then breaks it into lines that fit a width. hints fills each piece
 * between separators with the words from words_for and drops any piece whose placeholder has no
 * word on this input. On touch it also merges the hammer pieces. fit_hint, or the message path in
 * BuiltLines::get, then splits the result into lines. BuiltLines keeps the last result together
 * with its inputs, so a caller asking every frame rebuilds only when the pattern, mode, bindings,
 * catalog generation, width or breaking changes.
 */
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/options.hpp"
#include "kv_ui/game_view.hpp"
#include "kv_ui/hud/text_lines.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kv_ui::hud {

namespace lang = kv_core::lang;
using kv_input::actions::Action;

namespace {

// Pieces of a hint are split at this exact string, and fit_hint puts it back between pieces that
// share a line.
constexpr std::string_view separator = "  ·  ";

std::string translated(std::string_view text) { return std::string(lang::tr(text)); }

// Gives at least one piece: a text without the separator, or an empty text, comes back whole as a
// single piece, and a trailing separator leaves an empty last piece.
std::vector<std::string_view> pieces_of(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(separator, at);
    pieces.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return pieces;
    at = end + separator.size();
  }
}

// Searching resumes after the inserted text, so a replacement that contains `from` is not replaced
// again and the loop ends.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Strips one leading lang::mark so the text can be measured and split; a text without the mark is
// copied as it is.
std::string without_mark(std::string_view text) {
  if (text.starts_with(lang::mark)) text.remove_prefix(lang::mark.size());
  return std::string(text);
}

// The placeholders in the order they are replaced; none drops the piece.
using Words = std::array<std::optional<std::string>, 7>;
constexpr std::array<std::string_view, 7> placeholders = {"{use}",   "{alt}",  "{menu}",  "{wheel}",
                                                          "{sneak}", "{keep}", "{adjust}"};

// Entries line up with `placeholders` by index. Mouse uses the bound keys, touch uses on-screen
// words that change with touch_crosshair, and any other mode uses the font's controller glyph
// strings. Touch has no word for {wheel}, so pieces naming it are dropped.
Words words_for(std::uint8_t input_mode, const kv_core::options::Options& options) {
  if (input_mode == input_mode::mouse) {
    const std::string use = action_key_label(options, Action::use), sneak = action_key_label(options, Action::sneak);
    const std::string sneak_scroll = translated(fmt::format("{} + Scroll", sneak));
    return {use,
            action_key_label(options, Action::attack),
            action_key_label(options, Action::tool_menu),
            sneak_scroll,
            sneak,
            translated(fmt::format("Hold {}", use)),
            sneak_scroll};
  }
  if (input_mode == input_mode::touch) {
    const bool building = options.touch_crosshair;
    // Only English gets the short button names; other languages get a phrase that names the
    // button.
    const bool english = lang::current() == lang::Lang::en;
    return {translated(!building ? "Tap" : english ? "Place" : "the Place button"),
            translated(!building ? "Hold" : english ? "Break" : "the Break button"),
            translated("Hammer"),
            std::nullopt,
            translated("Sneak"),
            translated(building ? "Hold Place" : "Hold"),
            translated("Hammer")};
  }
  // The controller's button glyphs of the font.
  const std::string sneak_shoulders = translated("Sneak + \uE004 \uE005");
  return {"\uE006", "\uE007", "\uE009", sneak_shoulders, "\uE008", translated("Hold \uE006"), sneak_shoulders};
}

// On touch the hammer's pieces ("Hammer: Rotate", "Hammer: Paint") become
// one ("Hammer: Rotate, Paint").
void merge_hammer_pieces(std::vector<std::string>& pieces) {
  // A piece counts as a hammer piece only when it starts with the translated word followed by an
  // ASCII or a full-width colon, and two pieces merge only when their colons match.
  const std::string hammer = translated("Hammer");
  const auto colon_of = [&](std::string_view piece) -> std::string_view {
    if (!piece.starts_with(hammer)) return {};
    for (std::string_view colon : {std::string_view(": "), std::string_view("：")})
      if (piece.substr(hammer.size()).starts_with(colon)) return colon;
    return {};
  };
  std::vector<std::string> kept;
  for (std::string& piece : pieces) {
    const std::string_view colon = colon_of(piece);
    auto same = kept.end();
    if (!colon.empty())
      same = std::find_if(kept.begin(), kept.end(),
                          [&](const std::string& earlier) { return colon_of(earlier) == colon; });
    // Pieces that are not hammer pieces keep their order, and a merged piece stays where the first
    // hammer piece with that colon stood.
    if (same == kept.end()) {
      kept.push_back(std::move(piece));
      continue;
    }
    same->append(", ").append(std::string_view(piece).substr(hammer.size() + colon.size()));
  }
  pieces = std::move(kept);
}

}  // namespace

// When the binding's name starts with a modifier, only the label's last space-separated word is
// shown, untranslated. If that label has no space, rfind gives npos, npos + 1 wraps to 0 and the
// whole label is used. Any other label goes through the catalog.
std::string action_key_label(const kv_core::options::Options& options, Action action) {
  const std::string_view name = kv_input::actions::binding_of(options, action);
  const std::string label = kv_input::actions::key_label(name);
  for (std::string_view modifier : {"Shift", "Control", "Alt", "Super"})
    if (name.starts_with(modifier)) return label.substr(label.rfind(' ') + 1);
  return translated(label);
}

std::string hints(std::string_view pattern, std::uint8_t input_mode, const kv_core::options::Options& options) {
  // A pattern without any brace is returned as given: it is neither translated nor marked.
  if (pattern.find('{') == std::string_view::npos) return std::string(pattern);
  std::string rewritten(pattern);
  // These rewrites run on the untranslated pattern, so the catalog looks up the rewritten English,
  // and they apply only in English with the touch crosshair on.
  if (input_mode == input_mode::touch && options.touch_crosshair && lang::current() == lang::Lang::en) {
    replace_all(rewritten, "{use} a ", "Press Place on a ");
    replace_all(rewritten, "{alt} a ", "Press Break on a ");
    replace_all(rewritten, "{use} to ", "Press Place to ");
    replace_all(rewritten, "{use} again to ", "Press Place again to ");
  }
  const std::string whole = without_mark(lang::tr(rewritten));
  const Words words = words_for(input_mode, options);

  std::vector<std::string> pieces;
  for (std::string_view piece_text : pieces_of(whole)) {
    std::string piece(piece_text);
    bool dropped = false;
    // A piece is dropped as soon as a placeholder with no word appears in it. For example, on
    // touch '{wheel} to turn' disappears, while '{use} to place' becomes 'Tap to place' when the
    // catalog leaves 'Tap' unchanged.
    for (std::size_t i = 0; i < placeholders.size() && !dropped; ++i) {
      if (words[i])
        replace_all(piece, placeholders[i], *words[i]);
      else
        dropped = piece.find(placeholders[i]) != std::string::npos;
    }
    if (!dropped) pieces.push_back(std::move(piece));
  }
  // Merging runs after the words are filled in, so it sees the translated 'Hammer' that words_for
  // inserted.
  if (input_mode == input_mode::touch) merge_hammer_pieces(pieces);

  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) joined.append(i == 0 ? "" : separator).append(pieces[i]);
  return lang::own(std::move(joined));
}

// Packs pieces greedily: a piece joins the last line when the joined text, measured in the form
// lang::own gives, is no wider than `width`, and otherwise starts a new line. For example, with
// width 100 and pieces measuring 40, 40 and 30 around a 10-wide separator, the first two share a
// line of 90 and the third starts a second line.
std::vector<std::string> fit_hint(const kv_core::font::Font& font, std::string_view hint, float width) {
  const std::string whole = without_mark(hint);
  if (whole.empty()) return {};
  std::vector<std::string> lines;
  for (std::string_view piece : pieces_of(whole)) {
    if (!lines.empty()) {
      std::string joined = lines.back() + std::string(separator) + std::string(piece);
      if (static_cast<float>(font.width(lang::own(joined))) <= width) {
        lines.back() = std::move(joined);
        continue;
      }
    }
    lines.emplace_back(piece);
  }
  std::vector<std::string> fitted;
  const bool english = lang::current() == lang::Lang::en;
  for (std::string& line : lines) {
    std::string own_line = lang::own(std::move(line));
    // English lines stay whole even when wider than `width`. In other languages a line that is
    // still too wide is wrapped by the font at the floored width, and each part is stripped and
    // marked again.
    if (english || static_cast<float>(font.width(own_line)) <= width) {
      fitted.push_back(std::move(own_line));
      continue;
    }
    for (std::string& part : font.wrap(own_line, kv_core::numeric::saturate_cast<std::int32_t>(std::floor(width))))
      fitted.push_back(lang::own(without_mark(part)));
  }
  return fitted;
}

// True only after a build whose every input matches, the catalog generation included, so a catalog
// reload forces a rebuild.
bool BuiltLines::holds(std::string_view pattern, std::uint8_t input_mode, const kv_core::options::Options& options,
                       float width, Breaking breaking) const {
  return built_ && pattern_ == pattern && input_mode_ == input_mode &&
         touch_crosshair_ == options.touch_crosshair && key_bindings_ == options.key_bindings &&
         catalog_ == lang::catalog_generation() && width_ == width && breaking_ == breaking;
}

std::span<const std::string> BuiltLines::get(const kv_core::font::Font& font, std::string_view pattern,
                                             std::uint8_t input_mode, const kv_core::options::Options& options,
                                             float width, Breaking breaking) {
  // The inputs are stored before the build, so the next call compares against them even when the
  // build yields no lines.
  if (holds(pattern, input_mode, options, width, breaking)) return lines_;
  built_ = true;
  pattern_ = pattern;
  input_mode_ = input_mode;
  touch_crosshair_ = options.touch_crosshair;
  key_bindings_ = options.key_bindings;
  catalog_ = lang::catalog_generation();
  width_ = width;
  breaking_ = breaking;

  const std::string built = hints(pattern, input_mode, options);
  // Hints break between pieces. Messages in English go to fit_coded_line; in other languages the
  // whole text is wrapped, and a text that is only the mark gives no lines.
  if (breaking == Breaking::hint) {
    lines_ = fit_hint(font, built, width);
  } else if (lang::current() == lang::Lang::en) {
    lines_ = fit_coded_line(font, built, width);
  } else {
    lines_.clear();
    if (!without_mark(built).empty())
      for (const std::string& line : font.wrap(built, kv_core::numeric::saturate_cast<std::int32_t>(std::floor(width))))
        lines_.push_back(lang::own(without_mark(line)));
  }
  return lines_;
}

}  // namespace kv_ui::hud
