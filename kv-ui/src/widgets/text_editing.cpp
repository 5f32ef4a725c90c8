/*
 * Edits a TextField's UTF-8 text, where caret and anchor are byte offsets and the selection is the
 * span between them in either order. insert replaces the selection with typed text after filtering
 * it and capping the field's length in characters; key turns editing keys into caret moves,
 * deletions and clipboard use, falling back to insert for paste. Word moves treat only spaces as
 * separators. The shown-text pair measures and then writes the text with each two-byte section
 * sign replaced by one '&', so a caller sizes its buffer with shown_size before write_shown fills
 * it.
 */
#include "kv_core/player.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/widgets/text_field.hpp"
#include "widgets/shown_text.hpp"

#include <algorithm>

namespace kv_ui::widgets::text_field {

using kv_core::ui2d::UiKey;

namespace {

// Used when a field's max_chars is 0.
constexpr std::size_t default_max_chars = 256;
constexpr std::string_view section_sign = "\u00A7";

// C0 controls, DEL and C1 controls.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// UTF-8 continuation bytes have the top bits 10.
bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Steps to the first byte of the previous code point: in "aé" (bytes a, C3, A9) from 3 it passes
// A9 and stops at 1; at 0 it stays.
std::size_t char_back(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  do --pos;
  while (pos > 0 && is_continuation(text[pos]));
  return pos;
}

// The forward twin of char_back, stopping at the end of the text.
std::size_t char_forward(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  do ++pos;
  while (pos < text.size() && is_continuation(text[pos]));
  return pos;
}

// Words are separated by spaces (U+0020) only.
std::size_t word_back(std::string_view text, std::size_t pos) {
  while (pos > 0 && text[pos - 1] == ' ') --pos;
  while (pos > 0 && text[pos - 1] != ' ') --pos;
  return pos;
}

// Skips spaces, then the word: in "ab  cd" from 2 it passes the spaces to 4, then the word to 6.
std::size_t word_forward(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  while (pos < text.size() && text[pos] != ' ') ++pos;
  return pos;
}

std::size_t count_chars(std::string_view text) {
  // Counts code points by counting the bytes that start one, so the length cap is in characters,
  // not bytes.
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char byte) { return !is_continuation(byte); }));
}

}  // namespace

// Ordered so start never exceeds end, whichever way the selection was made.
std::pair<std::size_t, std::size_t> TextField::selection() const { return std::minmax(caret, anchor); }

std::string_view TextField::selected() const {
  const auto [start, end] = selection();
  return std::string_view(text).substr(start, end - start);
}

void TextField::insert(std::string_view typed) {
  const auto [start, end] = selection();
  // The selection is removed even if nothing typed survives the filter below.
  text.erase(start, end - start);
  caret = anchor = start;

  const std::size_t limit = max_chars == 0 ? default_max_chars : max_chars;
  const std::size_t present = count_chars(text);
  // Room left under the cap, or 0 if the text is already at or over it: limit 32 with 30
  // characters takes only "ab" of "abc".
  const std::size_t room = limit > present ? limit - present : 0;

  std::string taken;
  std::size_t taken_chars = 0;
  // Characters the filter drops do not use up room; the loop ends once room is filled.
  for (std::size_t pos = 0; pos < typed.size() && taken_chars < room;) {
    char32_t c = kv_core::unicode::next(typed, pos);
    if (name_only) {
      // A name does not start with a space or an apostrophe.
      if (caret == 0 && taken_chars == 0 && (kv_core::unicode::is_whitespace(c) || c == U'\'')) continue;
      // A name character may be refused or replaced by the value name_char returns.
      const std::optional<char32_t> allowed = kv_core::player::name_char(c);
      if (!allowed) continue;
      c = *allowed;
    } else if (is_control(c)) {
      continue;
    }
    kv_core::unicode::append(taken, c);
    ++taken_chars;
  }
  text.insert(caret, taken);
  // The caret ends after the inserted bytes with no selection.
  caret = anchor = caret + taken.size();
}

void TextField::set(std::string_view replacement) {
  text.clear();
  caret = anchor = 0;
  scroll = 0;
  // The replacement goes through insert, so it gets the same filtering and length cap as typing.
  insert(replacement);
}

// Returns true when the key was handled; a Char without the command modifier, or an unhandled
// letter, returns false for the caller to handle.
bool TextField::key(UiKey key, bool shift, bool command, std::string& clipboard) {
  const auto [start, end] = selection();
  const bool empty = start == end;
  const auto back = [&](std::size_t pos) { return command ? word_back(text, pos) : char_back(text, pos); };
  const auto forward = [&](std::size_t pos) { return command ? word_forward(text, pos) : char_forward(text, pos); };
  const auto erase_selection = [&] {
    const auto [from, to] = selection();
    text.erase(from, to - from);
    caret = anchor = from;
  };

  switch (key.code) {
    case UiKey::Backspace:
      // With nothing selected, the character or word before the caret is selected first, so one
      // erase path serves both cases.
      if (empty) anchor = back(caret);
      erase_selection();
      return true;
    case UiKey::Delete:
      if (empty) anchor = forward(caret);
      erase_selection();
      return true;
    case UiKey::Left:
      // Shift moves the caret and keeps the anchor, extending the selection; with a selection and
      // no shift, Left collapses it to its start, or a word back from the caret with command.
      if (empty || shift) {
        caret = back(caret);
        if (!shift) anchor = caret;
      } else {
        caret = anchor = command ? word_back(text, caret) : start;
      }
      return true;
    case UiKey::Right:
      if (empty || shift) {
        caret = forward(caret);
        if (!shift) anchor = caret;
      } else {
        caret = anchor = command ? word_forward(text, caret) : end;
      }
      return true;
    case UiKey::Home:
      caret = 0;
      if (!shift) anchor = caret;
      return true;
    case UiKey::End:
      caret = text.size();
      if (!shift) anchor = caret;
      return true;
    case UiKey::Char:
      if (!command) return false;
      switch (key.character) {
        case U'a':
          anchor = 0;
          caret = text.size();
          return true;
        case U'c':
          // Copying with nothing selected leaves the clipboard as it was.
          if (!empty) clipboard = selected();
          return true;
        case U'x':
          if (!empty) {
            clipboard = selected();
            erase_selection();
          }
          return true;
        // Pasting goes through insert, so it is filtered and capped like typing.
        case U'v': insert(clipboard); return true;
        default: return false;
      }
    default: return false;
  }
}

std::size_t shown_size(std::string_view text) {
  std::size_t signs = 0;
  // The search restarts two bytes on, the sign's UTF-8 length, so a sign is never counted twice.
  for (std::size_t at = text.find(section_sign); at != std::string_view::npos; at = text.find(section_sign, at + 2))
    ++signs;
  // "a§b" is 4 bytes and shows as 3.
  return text.size() - signs;  // each two-byte sign becomes one byte
}

// Writes exactly shown_size(text) bytes with no terminator; `out` must have that much room.
char* write_shown(std::string_view text, char* out) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.substr(pos, section_sign.size()) == section_sign) {
      *out++ = '&';
      pos += section_sign.size();
    } else {
      *out++ = text[pos++];
    }
  }
  return out;
}

std::string escape_section_signs(std::string_view text) {
  // The string is sized first and filled in place, so write_shown never writes past it.
  std::string shown(shown_size(text), '\0');
  write_shown(text, shown.data());
  return shown;
}

}  // namespace kv_ui::widgets::text_field
