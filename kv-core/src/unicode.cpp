/*
 * Decodes, checks, repairs and re-encodes UTF-8 text by hand, and uses ICU for character classes
 * and case mapping. A private decoder marks each bad sequence with a sentinel. `decode`,
 * `to_valid` and `trim_start` go through `next`, which turns that sentinel into
 * `replacement_character`. `is_valid` and `trim_end` test the sentinel directly. `append` is the
 * one encoder, and `encode`, `to_valid` and `debug_quoted` all build on it.
 */
#include "kv_core/unicode.hpp"

#include <fmt/core.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kv_core::unicode {
namespace {

bool in(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// The allowed range of the second byte depends on the lead byte; this keeps
// overlong forms, surrogates and values past U+10FFFF out.
bool valid_second(unsigned char lead, unsigned char byte) {
  switch (lead) {
    // Lead E0 with 80..9F would be an overlong three-byte form, ED with A0..BF a surrogate, F0
    // with 80..8F an overlong four-byte form, and F4 with 90..BF would pass U+10FFFF.
    case 0xE0: return in(byte, 0xA0, 0xBF);
    case 0xED: return in(byte, 0x80, 0x9F);
    case 0xF0: return in(byte, 0x90, 0xBF);
    case 0xF4: return in(byte, 0x80, 0x8F);
    default: return in(byte, 0x80, 0xBF);
  }
}

// toUTF8String appends to its argument, so starting from an empty string keeps the result equal to
// the converted text alone.
std::string from_unicode_string(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// No decoded value can reach this, since the largest one the checks allow is U+10FFFF, so
// comparing against it is unambiguous.
constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes one character at `pos` and moves past it; an invalid sequence gives
// `invalid` and moves past its maximal invalid part (at least one byte).
char32_t decode_at(std::string_view text, std::size_t& pos) {
  // The post-increment consumes the lead byte before any check, so even a rejected lead advances
  // `pos` by one and callers' loops always make progress. The caller must ensure pos < size.
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;

  int length;
  char32_t code;
  // C0 and C1 are left out because they could only start overlong two-byte forms. F5..FF and stray
  // continuation bytes 80..BF fall to the else branch.
  if (in(lead, 0xC2, 0xDF)) {
    length = 2;
    code = lead & 0x1F;
  } else if (in(lead, 0xE0, 0xEF)) {
    length = 3;
    code = lead & 0x0F;
  } else if (in(lead, 0xF0, 0xF4)) {
    length = 4;
    code = lead & 0x07;
  } else {
    return invalid;
  }

  // Each continuation byte is checked before it is consumed, so on a bad or missing byte `pos`
  // stops at it and the next call starts there. Example: E2 82 41 consumes E2 82, gives invalid,
  // and 41 is then read as 'A'.
  for (int i = 1; i < length; ++i) {
    if (pos >= text.size()) return invalid;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (i == 1 ? !valid_second(lead, byte) : !in(byte, 0x80, 0xBF)) return invalid;
    // Six payload bits per continuation byte. Example for E2 82 AC: 0x2, then 0x2<<6|0x02 = 0x82,
    // then 0x82<<6|0x2C = 0x20AC.
    code = (code << 6) | (byte & 0x3F);
    ++pos;
  }
  return code;
}

}  // namespace

char32_t next(std::string_view text, std::size_t& pos) {
  const char32_t c = decode_at(text, pos);
  return c == invalid ? replacement_character : c;
}

// Each call to `next` consumes at least one byte, so text.size() is an upper bound on the
// character count.
std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next(text, pos));
  return out;
}

// Valid input is copied unchanged. Otherwise each bad part becomes one encoded
// `replacement_character`, so the output can be longer than the input and the reserve is only a
// hint.
std::string to_valid(std::string_view text) {
  if (is_valid(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t pos = 0; pos < text.size();) append(out, next(text, pos));
  return out;
}

// Uses the raw decoder so that no replacement is built. Empty text is valid.
bool is_valid(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (decode_at(text, pos) == invalid) return false;
  return true;
}

// Picks 1 to 4 bytes by range, with no range check of its own. Example: U+00E9 < 0x800 gives
// 0xC0|3 = C3 and 0x80|0x29 = A9.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string encode(char32_t c) {
  std::string out;
  append(out, c);
  return out;
}

// The reserve of one byte per character is a lower bound; multibyte characters grow the string
// past it.
std::string encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append(out, c);
  return out;
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char32_t c : chars(text)) {
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          append(out, c);
        }
    }
  }
  return out + "\"";
}

// The ASCII path counts space and tab through carriage return (9..13). Above ASCII, ICU's
// White_Space property decides.
bool is_whitespace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// True for the Alphabetic property or any of the three numeric general categories Nd, Nl and No.
bool is_alphanumeric(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(code, UCHAR_ALPHABETIC)) return true;
  const std::int8_t category = u_charType(code);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    // Back up to the lead byte of the last character (at most three
    // continuation bytes); a sequence that does not decode to the end is
    // invalid and so not whitespace.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t end = start;
    const char32_t last = decode_at(text, end);
    if (end != text.size() || last == invalid || !is_whitespace(last)) break;
    // The whole last character is dropped, not one byte, and then the new end is examined.
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string_view trim_start(std::string_view text) {
  std::size_t start = 0;
  // `start` only moves past characters that were white space, so it stops at the first other
  // character. An all-white-space text gives an empty view.
  for (std::size_t pos = 0; pos < text.size() && is_whitespace(next(text, pos));) start = pos;
  return text.substr(start);
}

// Both steps return views into the caller's storage, so the result is only usable while that
// storage lives.
std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string to_upper(std::string_view text) {
  // The text round-trips through ICU's UTF-16 string. The root locale gives language-neutral
  // mapping, and the length can change, for example ß to SS.
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return from_unicode_string(unicode.toUpper(icu::Locale::getRoot()));
}

std::string to_lower(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return from_unicode_string(unicode.toLower(icu::Locale::getRoot()));
}

}  // namespace kv_core::unicode
