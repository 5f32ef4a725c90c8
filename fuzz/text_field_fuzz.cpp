// Edits a text field with typed, pasted and set texts (any bytes, as a
// clipboard or an input method may hand over) and editing keys. After every
// step the text must be valid UTF-8 within the length limit, hold only
// characters the field accepts, and keep caret and anchor on character
// boundaries; its shown form must hold no section sign.

#include "kv_core/player.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using kv_core::ui2d::UiKey;
using kv_ui::widgets::text_field::TextField;

void check(const TextField& field) {
  if (!kv_core::unicode::is_valid(field.text)) __builtin_trap();
  if (field.caret > field.text.size() || field.anchor > field.text.size()) __builtin_trap();
  for (const std::size_t at : {field.caret, field.anchor})
    if (at < field.text.size() && (static_cast<unsigned char>(field.text[at]) & 0xC0) == 0x80) __builtin_trap();
  std::size_t count = 0;
  for (const char32_t c : kv_core::unicode::chars(field.text)) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) __builtin_trap();
    if (field.name_only && kv_core::player::name_char(c) != c) __builtin_trap();
    ++count;
  }
  if (count > (field.max_chars == 0 ? 256 : field.max_chars)) __builtin_trap();
  if (kv_ui::widgets::text_field::escape_section_signs(field.text).find("\u00A7") != std::string::npos)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  TextField field;
  field.max_chars = data[0] & 0x0F;
  field.name_only = (data[0] & 0x10) != 0;
  std::string clipboard;

  // Each step: an operation byte, then for texts a length byte and the text.
  std::size_t pos = 1;
  const auto chunk = [&] {
    const std::size_t length = pos < size ? data[pos++] : 0;
    const std::size_t taken = std::min(length, size - pos);
    const std::string_view text(reinterpret_cast<const char*>(data) + pos, taken);
    pos += taken;
    return text;
  };
  while (pos < size) {
    const std::uint8_t op = data[pos++];
    switch (op % 4) {
      case 0: field.insert(chunk()); break;
      case 1: field.set(chunk()); break;
      case 2: clipboard = chunk(); break;
      default: {
        const std::uint8_t key = pos < size ? data[pos++] : 0;
        const char32_t letters[] = {U'a', U'c', U'x', U'v'};
        const UiKey pressed{static_cast<UiKey::Code>(key % 15), letters[(key >> 4) % 4],
                            static_cast<std::uint8_t>(1 + key % 12)};
        field.key(pressed, (op & 0x10) != 0, (op & 0x20) != 0, clipboard);
      }
    }
    check(field);
  }
  return 0;
}
