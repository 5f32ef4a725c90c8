/*
 * Tracks formatting codes, each a section sign followed by one character. StyleReader consumes
 * both characters, updates its Style and reports only the other characters as visible. The
 * visible-character iterator and strip_codes are built on it.
 */
#include "kv_core/font.hpp"
#include "kv_core/unicode.hpp"

namespace kv_core::font {

void Style::apply(char32_t code) {
  // Codes ignore case, so 'C' acts as 'c'.
  if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
  // A colour code replaces the whole style and drops bold and the other flags; 'c' picks
  // code_colours[12].
  if ((code >= '0' && code <= '9') || (code >= 'a' && code <= 'f')) {
    *this = Style{code_colours[code <= '9' ? code - '0' : code - 'a' + 10]};
    return;
  }
  switch (code) {
    case 'k': scrambled = true; break;
    case 'l': bold = true; break;
    case 'm': strikethrough = true; break;
    case 'n': underline = true; break;
    case 'o': italic = true; break;
    case 'r': *this = Style{}; break;
    default: break;
  }
}

bool StyleReader::take(char32_t c) {
  // The character after a sign is always used up, even when it is no known code.
  if (code_next_) {
    code_next_ = false;
    style_.apply(c);
    return false;
  }
  if (c == section_sign) {
    code_next_ = true;
    return false;
  }
  return c != word_joiner;
}

void VisibleChars::iterator::skip() {
  while (pos_ < text_.size()) {
    const char32_t c = unicode::next(text_, pos_);
    if (reader_.take(c)) {
      current_ = c;
      return;
    }
  }
  done_ = true;
}

std::string strip_codes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const VisibleChar visible : visible_chars(text)) unicode::append(out, visible.c);
  return out;
}

Lift lift(char32_t c) { return {c >= pad::a && c <= pad::ls ? 1.0f : 0.0f, 1.0f}; }

}  // namespace kv_core::font
