// Building a catalog: entries, patterns with blanks, and their index.

#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace kv_core::lang {
namespace {

constexpr std::string_view blank = "{}";

// "%s" and "%d" are the older way to write a blank.
std::string with_plain_blanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
      out += blank;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "{} of {}" gives "", " of ", ""; there is always one more piece than there are blanks.
std::vector<std::string> split_at_blanks(std::string_view english) {
  std::vector<std::string> pieces;
  for (std::size_t at; (at = english.find(blank)) != std::string_view::npos;) {
    pieces.emplace_back(english.substr(0, at));
    english.remove_prefix(at + blank.size());
  }
  pieces.emplace_back(english);
  return pieces;
}

// The blank a brace pair of a translation names: "{}" the next one in order
// (moving `next_in_order`), "{N}" or "{+N}" with N from 1 blank N - 1. Any
// other brace text is literal.
std::optional<std::uint64_t> blank_named(std::string_view inside, unsigned& next_in_order) {
  if (inside.empty()) return next_in_order++;
  if (inside.front() == '+') inside.remove_prefix(1);
  if (inside.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (char c : inside) {
    if (c < '0' || c > '9') return std::nullopt;
    // Past any real blank count; stop growing so the value cannot wrap.
    number = std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(c - '0'), UINT32_MAX);
  }
  // "{0}" and "{+0}" stay literal, and "{2}" names blank 1.
  if (number == 0) return std::nullopt;
  return number - 1;
}

// Compares the pointed-to vectors, so a set of pointers tells English texts apart by content
// without copying them.
struct ByValue {
  bool operator()(const std::vector<std::string>* a, const std::vector<std::string>* b) const { return *a < *b; }
};

}  // namespace

std::size_t Pattern::english_size() const {
  std::size_t size = 0;
  for (const std::string& piece : english) size += piece.size();
  return size;
}

Status Catalog::add(std::string_view english_text, std::string_view translation_text) {
  // An empty translation adds nothing and still succeeds.
  if (translation_text.empty()) return {};
  std::string english = with_plain_blanks(english_text);
  // The English "::" sets the colon text rather than adding an entry.
  if (english == "::") {
    colon = std::string(translation_text);
    return {};
  }
  if (english.find(blank) == std::string::npos) {
    // Text with no blank is an exact entry; a later one for the same English replaces the earlier.
    exact.insert_or_assign(std::move(english), std::string(translation_text));
    return {};
  }

  Pattern pattern{split_at_blanks(english), {}};
  const std::size_t blanks = pattern.english.size() - 1;
  // The first and last pieces may be empty when a blank opens or ends the text, but an empty inner
  // piece means two blanks touch: "{}{} x" splits into "", "", " x" and fails.
  for (std::size_t i = 1; i < blanks; ++i)
    if (pattern.english[i].empty())
      return fail(fmt::format("{}: two blanks side by side cannot be told apart", quote(english)));

  const std::string translation = with_plain_blanks(translation_text);
  std::string literal;
  unsigned next_in_order = 0;
  // With English "{} of {}" (2 blanks), the translation "{2}の{1}" becomes Blank 1, "の", Blank 0. A
  // '{' with no later '}' ends the scan and the rest is kept as literal text.
  for (std::size_t pos = 0; pos < translation.size();) {
    const std::size_t open = translation.find('{', pos);
    const std::size_t close = open == std::string::npos ? open : translation.find('}', open + 1);
    if (close == std::string::npos) {
      literal.append(translation, pos);
      break;
    }
    literal.append(translation, pos, open - pos);
    pos = close + 1;
    const std::string_view inside = std::string_view(translation).substr(open + 1, close - open - 1);
    const auto number = blank_named(inside, next_in_order);
    if (!number) {
      literal.append(translation, open, close + 1 - open);
      continue;
    }
    // Blank numbers count from zero here, so "{3}" fails when the English has two blanks.
    if (*number >= blanks)
      return fail(fmt::format("{}: {{{}}} names a blank the English does not have", quote(english), inside));
    // Literal text is flushed before each blank, so the translation alternates text and blanks and
    // never holds an empty text piece.
    if (!literal.empty()) pattern.translation.emplace_back(std::exchange(literal, {}));
    pattern.translation.emplace_back(Blank{static_cast<unsigned>(*number)});
  }
  if (!literal.empty()) pattern.translation.emplace_back(std::move(literal));

  patterns.push_back(std::move(pattern));
  return {};
}

// Called after all adds. Walking backward, the first insert of each English succeeds, so only the
// last-added copy stays. The stable sort puts longer English text first and keeps ties in order.
// by_first maps the first code point of the leading piece to pattern indices; patterns that open
// with a blank go to open.
void Catalog::index() {
  // Of patterns with the same English the one added last stays, where it stands.
  std::vector<bool> keep(patterns.size());
  std::set<const std::vector<std::string>*, ByValue> seen;
  for (std::size_t i = patterns.size(); i-- > 0;) keep[i] = seen.insert(&patterns[i].english).second;
  std::vector<Pattern> kept;
  for (std::size_t i = 0; i < patterns.size(); ++i)
    if (keep[i]) kept.push_back(std::move(patterns[i]));

  std::stable_sort(kept.begin(), kept.end(),
                   [](const Pattern& a, const Pattern& b) { return a.english_size() > b.english_size(); });
  patterns = std::move(kept);

  by_first.clear();
  open.clear();
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const std::string& first = patterns[i].english.front();
    if (first.empty()) {
      open.push_back(i);
    } else {
      std::size_t pos = 0;
      by_first[unicode::next(first, pos)].push_back(i);
    }
  }
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = unicode::next(text, pos);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
          out += fmt::format("\\u{:04X}", static_cast<std::uint32_t>(c));
        else
          unicode::append(out, c);
    }
  }
  out += '"';
  return out;
}

}  // namespace kv_core::lang
