// Finding the translation of a text in a catalog: the whole text first, then
// its parts (formatting codes, lines, an ellipsis, separated pieces, blanks of
// a pattern, a label and its value), each translated on its own.

#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"

#include <algorithm>

namespace kv_core::lang {
namespace {

constexpr std::string_view section_sign = "\xC2\xA7";
constexpr std::string_view separator = "  \xC2\xB7  ";  // two spaces, a middle dot, two spaces
constexpr std::string_view endings[] = {"...", "\xE2\x80\xA6"};
constexpr std::string_view label_end = ": ";
// Lines, pieces, blanks and labels go no deeper than this.
constexpr unsigned max_depth = 3;

bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

// "open world" becomes "Open World".
std::string with_capitals(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i)
    if (is_ascii_lower(out[i]) && (i == 0 || out[i - 1] == ' ')) out[i] = static_cast<char>(out[i] - 'a' + 'A');
  return out;
}

std::size_t char_size(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  unicode::next(text, end);
  return end - pos;
}

// Where the last character of text[begin, end) starts.
std::size_t last_char_start(std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t start = end - 1;
  while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start + char_size(text, start) == end ? start : end - 1;
}

struct Codes {
  std::string_view leading;
  std::string_view rest;
  std::string_view trailing;
};

// Splits the formatting codes off both ends; the trailing ones only while
// something is left between.
Codes split_codes(std::string_view text) {
  std::size_t begin = 0;
  while (text.substr(begin).starts_with(section_sign) && begin + section_sign.size() < text.size())
    begin += section_sign.size() + char_size(text, begin + section_sign.size());
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t code = last_char_start(text, begin, end);
    if (code < begin + section_sign.size() + 1 || text.substr(code - section_sign.size(), section_sign.size()) != section_sign)
      break;
    end = code - section_sign.size();
  }
  return {text.substr(0, begin), text.substr(begin, end - begin), text.substr(end)};
}

std::string joined(std::string_view a, std::string_view b, std::string_view c) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  out.append(a).append(b).append(c);
  return out;
}

// Translates each piece between delimiters; none unless one piece translates.
std::optional<std::string> by_pieces(const Catalog& catalog, std::string_view text, std::string_view delimiter,
                                     unsigned depth) {
  std::string out;
  bool translated = false;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find(delimiter, start), text.size());
    const std::string_view piece = text.substr(start, end - start);
    if (auto found = catalog.get(piece, depth)) {
      out += *found;
      translated = true;
    } else {
      out += piece;
    }
    if (end == text.size()) break;
    out += delimiter;
    start = end + delimiter.size();
  }
  if (!translated) return std::nullopt;
  return out;
}

std::optional<std::string_view> ending_of(std::string_view text) {
  if (text.size() <= 2) return std::nullopt;
  for (std::string_view ending : endings)
    if (text.ends_with(ending)) return ending;
  return std::nullopt;
}

std::optional<std::string> exact_before_ending(const Catalog& catalog, std::string_view text) {
  const auto ending = ending_of(text);
  if (!ending) return std::nullopt;
  const auto found = catalog.exact.find(text.substr(0, text.size() - ending->size()));
  if (found == catalog.exact.end()) return std::nullopt;
  return joined(found->second, *ending, {});
}

std::optional<std::string> translated_before_ending(const Catalog& catalog, std::string_view text, unsigned depth) {
  const auto ending = ending_of(text);
  if (!ending) return std::nullopt;
  auto found = catalog.get(text.substr(0, text.size() - ending->size()), depth + 1);
  if (found) found->append(*ending);
  return found;
}

std::optional<std::string> label_and_value(const Catalog& catalog, std::string_view text, unsigned depth) {
  const std::size_t at = text.find(label_end);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view label = text.substr(0, at);
  const std::string_view value = text.substr(at + label_end.size());
  const auto label_translated = catalog.get(label, depth + 1);
  const auto value_translated = catalog.get(value, depth + 1);
  if (!label_translated && !value_translated) return std::nullopt;
  return joined(label_translated ? std::string_view(*label_translated) : label,
                catalog.colon ? std::string_view(*catalog.colon) : label_end,
                value_translated ? std::string_view(*value_translated) : value);
}

// Matches the text against a pattern's English, each blank taking as little
// as it can from the left. Fills `captures` with what each blank took.
bool match(const Pattern& pattern, std::string_view text, std::vector<std::string_view>& captures) {
  const std::vector<std::string>& pieces = pattern.english;
  if (pieces.size() < 2) return false;
  const std::string& head = pieces.front();
  const std::string& tail = pieces.back();
  const std::size_t blanks = pieces.size() - 1;
  if (text.size() < head.size() + tail.size() + blanks) return false;
  if (!text.starts_with(head) || !text.ends_with(tail)) return false;

  std::string_view middle = text.substr(head.size(), text.size() - head.size() - tail.size());
  captures.clear();
  for (std::size_t i = 1; i < blanks; ++i) {
    if (middle.empty()) return false;
    const std::size_t at = middle.find(pieces[i], char_size(middle, 0));
    if (at == std::string_view::npos) return false;
    captures.push_back(middle.substr(0, at));
    middle.remove_prefix(at + pieces[i].size());
  }
  if (middle.empty()) return false;
  captures.push_back(middle);
  return true;
}

bool mentions_colon(const Pattern& pattern) {
  return std::any_of(pattern.english.begin(), pattern.english.end(),
                     [](const std::string& piece) { return piece.find(':') != std::string::npos; });
}

}  // namespace

std::optional<std::string> Catalog::get(std::string_view text, unsigned depth) const {
  if (text.empty() || text.starts_with(mark)) return std::nullopt;
  if (const auto found = exact.find(text); found != exact.end()) return found->second;
  if (depth > 0 && is_ascii_lower(text.front())) return get(with_capitals(text), depth);

  if (const Codes codes = split_codes(text); codes.rest.size() != text.size()) {
    const auto inner = get(codes.rest, depth);
    if (!inner) return std::nullopt;
    return joined(codes.leading, *inner, codes.trailing);
  }

  if (depth >= max_depth) return std::nullopt;
  if (text.find('\n') != std::string_view::npos) return by_pieces(*this, text, "\n", depth);
  if (auto found = exact_before_ending(*this, text)) return found;
  if (text.find(separator) != std::string_view::npos)
    if (auto found = by_pieces(*this, text, separator, depth + 1)) return found;
  if (auto found = by_pattern(text, depth)) return found;
  if (auto found = label_and_value(*this, text, depth)) return found;
  return translated_before_ending(*this, text, depth);
}

std::optional<std::string> Catalog::by_pattern(std::string_view text, unsigned depth) const {
  if (text.empty()) return std::nullopt;
  std::size_t first_end = 0;
  const auto listed = by_first.find(unicode::next(text, first_end));
  static const std::vector<std::size_t> no_positions;
  const std::vector<std::size_t>& firsts = listed == by_first.end() ? no_positions : listed->second;

  // A text such as "Speed: 10" whose label has its own entry is left to the
  // label-and-value step unless the pattern itself holds a colon.
  const std::size_t label_at = text.find(label_end);
  const bool label_guard = label_at != std::string_view::npos && exact.contains(text.substr(0, label_at));

  // Both lists are longest first; walk them as one, those listed by their
  // first character ahead of open ones of the same length.
  std::vector<std::string_view> captures;
  auto a = firsts.begin();
  auto b = open.begin();
  while (a != firsts.end() || b != open.end()) {
    const bool from_firsts =
        b == open.end() || (a != firsts.end() && patterns[*a].english_size() >= patterns[*b].english_size());
    const Pattern& pattern = patterns[from_firsts ? *a++ : *b++];
    if (label_guard && !mentions_colon(pattern)) continue;
    if (!match(pattern, text, captures)) continue;

    std::string out;
    for (const Piece& piece : pattern.translation) {
      if (const auto* literal = std::get_if<std::string>(&piece)) {
        out += *literal;
      } else if (const unsigned number = std::get<Blank>(piece).number; number < captures.size()) {
        const auto inner = get(captures[number], depth + 1);
        out += inner ? std::string_view(*inner) : captures[number];
      }
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace kv_core::lang
