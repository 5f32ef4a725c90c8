// Breaking text into lines: whole words for scripts with spaces, single
// characters for Japanese and Chinese, keeping the punctuation that may not
// start or end a line with its neighbour. Formatting codes in force at a
// break start the next line again.

#include "font/measure.hpp"
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace kv_core::font {
namespace {

constexpr std::u32string_view no_line_start =
    U"。、，．；：」』）】〉》〕］｝！？ー・…‥々〜～ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
constexpr std::u32string_view no_line_end = U"「『（【〈《〔［｛";
constexpr std::string_view section_sign_bytes = "\xC2\xA7";

bool may_not_begin_line(char32_t c) { return no_line_start.find(c) != std::u32string_view::npos; }

// Of a code already in small letters.
bool is_colour_code(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool has_visible(std::string_view text) { return visible_chars(text).begin() != visible_chars(text).end(); }

char32_t to_small(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The formatting codes that bring back the style in force at the end of a
// finished line, to start the next line with: its last colour code and, from
// there on, each style code once, as written. A reset carries nothing.
std::string carry_codes(std::string_view line) {
  std::string colour;
  std::string styles;
  for (std::size_t pos = 0; pos < line.size();) {
    if (unicode::next(line, pos) != section_sign || pos == line.size()) continue;
    const std::size_t sign_at = pos - section_sign_bytes.size();
    const char32_t code = to_small(unicode::next(line, pos));
    const std::string_view pair = line.substr(sign_at, pos - sign_at);
    if (is_colour_code(code) || code == 'r') {
      colour = code == 'r' ? std::string_view() : pair;
      styles.clear();
    } else if (code >= 'k' && code <= 'o') {
      // Every pair in `styles` is three bytes: the sign and an ASCII letter.
      bool carried = false;
      for (std::size_t at = 2; at < styles.size(); at += 3) carried |= to_small(styles[at]) == code;
      if (!carried) styles += pair;
    }
  }
  return colour + styles;
}

// Takes the last character off a line, unless it is the code of a formatting
// code or the line would be left without a visible character.
std::optional<char32_t> pop_last(std::string& line) {
  if (line.empty()) return std::nullopt;
  std::size_t at = line.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) --at;
  if (std::string_view(line).substr(0, at).ends_with(section_sign_bytes)) return std::nullopt;
  if (!has_visible(std::string_view(line).substr(0, at))) return std::nullopt;
  std::size_t pos = at;
  const char32_t c = unicode::next(line, pos);
  line.resize(at);
  return c;
}

bool ends_with_no_line_end(std::string_view line) {
  char32_t last = 0;
  for (const VisibleChar visible : visible_chars(line)) last = visible.c;
  return no_line_end.find(last) != std::u32string_view::npos;
}

class Wrapper {
 public:
  Wrapper(const Font& font, std::int32_t max_width) : font_(font), max_width_(max_width), measure_(font) {}

  void paragraph(std::string_view text) {
    line_.clear();
    measure_ = Measure(font_);
    for (std::size_t start = 0;;) {
      const std::size_t end = std::min(text.find(' ', start), text.size());
      word(text.substr(start, end - start));
      if (end == text.size()) break;
      start = end + 1;
    }
    lines_.push_back(std::move(line_));
  }

  std::vector<std::string> take() && { return std::move(lines_); }

 private:
  bool fits(const Measure& measure) const { return std::cmp_less_equal(measure.width(), max_width_); }

  void word(std::string_view word) {
    Measure candidate = measure_;
    if (!line_.empty()) candidate.add(' ');
    candidate.add(word);
    if (fits(candidate)) {
      if (!line_.empty()) line_ += ' ';
      line_ += word;
      measure_ = candidate;
      return;
    }

    // A wide character may follow the line's last word without a break.
    bool go_on = false;
    if (!line_.empty() && !word.empty()) {
      std::size_t pos = 0;
      const char32_t first = unicode::next(word, pos);
      Measure with_first = measure_;
      with_first.add(' ');
      with_first.add(first);
      go_on = unicode::is_wide(first) && fits(with_first);
    }
    if (go_on) {
      line_ += ' ';
      measure_.add(' ');
    } else if (!line_.empty()) {
      finish_line();
    }
    for (const char32_t c : unicode::chars(word)) add(c);
  }

  void add(char32_t c) {
    Measure with_c = measure_;
    with_c.add(c);
    if (fits(with_c) || !measure_.has_visible()) {
      unicode::append(line_, c);
      measure_ = with_c;
      return;
    }

    // Break before c, moving down what may not begin or end a line.
    char32_t moved[3];
    std::size_t count = 0;
    if (may_not_begin_line(c)) {
      if (const auto last = pop_last(line_)) moved[count++] = *last;
    }
    while (count < 3 && ends_with_no_line_end(line_)) {
      const auto last = pop_last(line_);
      if (!last) break;
      std::move_backward(moved, moved + count, moved + count + 1);
      moved[0] = *last;
      ++count;
    }
    finish_line();
    for (std::size_t i = 0; i < count; ++i) {
      unicode::append(line_, moved[i]);
      measure_.add(moved[i]);
    }
    unicode::append(line_, c);
    measure_.add(c);
  }

  // Ends the current line; the next starts with the codes in force.
  void finish_line() {
    std::string carried = carry_codes(line_);
    lines_.push_back(std::move(line_));
    line_ = std::move(carried);
    measure_ = Measure(font_);
    measure_.add(line_);
  }

  const Font& font_;
  std::int32_t max_width_;
  std::vector<std::string> lines_;
  std::string line_;  // always valid UTF-8
  Measure measure_;   // of line_
};

}  // namespace

std::vector<std::string> Font::wrap(std::string_view text, std::int32_t max_width) const {
  const lang::Text shown = lang::tr(text);
  const std::string valid = unicode::to_valid(shown.view());
  Wrapper wrapper(*this, max_width);
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(valid.find('\n', start), valid.size());
    wrapper.paragraph(std::string_view(valid).substr(start, end - start));
    if (end == valid.size()) break;
    start = end + 1;
  }

  std::vector<std::string> lines = std::move(wrapper).take();
  // Every line of a text that must not be translated keeps the mark.
  if (text.starts_with(lang::mark)) {
    for (std::size_t i = 1; i < lines.size(); ++i) lines[i].insert(0, lang::mark);
  }
  return lines;
}

}  // namespace kv_core::font
