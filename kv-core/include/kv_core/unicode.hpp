#pragma once

// UTF-8 text helpers shared by all text code. Decoding is lossy and never
// fails: each maximal invalid byte sequence becomes one U+FFFD, the rule of the
// Unicode standard's "best practice" (also what browsers do).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace kv_core::unicode {

inline constexpr char32_t replacement_character = U'\uFFFD';

// Decodes the character that starts at byte `pos` (< text.size()) and moves
// `pos` past it.
char32_t next(std::string_view text, std::size_t& pos);

// The whole text as characters.
std::u32string decode(std::string_view text);

// The text with every invalid sequence replaced by U+FFFD.
std::string to_valid(std::string_view text);

bool is_valid(std::string_view text);

void append(std::string& out, char32_t c);
std::string encode(char32_t c);
std::string encode(std::u32string_view text);

// The text in double quotes as a debugger shows it: quotes and backslashes
// escaped, \n, \r, \t and \0, other control characters as \u{…} in
// hexadecimal ("a\"b\n" for a"b and a line break).
std::string debug_quoted(std::string_view text);

// Unicode's White_Space property.
bool is_whitespace(char32_t c);

// Letters and numbers: the Alphabetic property, or the general category
// Nd, Nl or No.
bool is_alphanumeric(char32_t c);

// The text without White_Space characters at its start, its end, or both.
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);

// Whether a number is a code point other than a surrogate.
constexpr bool is_scalar_value(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Characters that take a double-width cell: CJK punctuation, kana, ideographs,
// compatibility ideographs and full-width forms.
constexpr bool is_wide(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFF60);
}

// Full, locale-independent case mapping ("ß" upper-cases to "SS").
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

// Walks a UTF-8 text character by character: `for (char32_t c : chars(text))`.
class Chars {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = char32_t;

    iterator() = default;
    iterator(std::string_view text, std::size_t pos) : text_(text), pos_(pos) { load(); }

    char32_t operator*() const { return current_; }
    // Byte offset of the current character in the text.
    std::size_t offset() const { return pos_; }
    iterator& operator++() {
      pos_ = end_;
      load();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const { return pos_ == other.pos_; }

   private:
    void load() {
      end_ = pos_;
      if (pos_ < text_.size()) current_ = next(text_, end_);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    char32_t current_ = 0;
  };

  explicit Chars(std::string_view text) : text_(text) {}
  iterator begin() const { return {text_, 0}; }
  iterator end() const { return {text_, text_.size()}; }

 private:
  std::string_view text_;
};

inline Chars chars(std::string_view text) { return Chars(text); }

}  // namespace kv_core::unicode
