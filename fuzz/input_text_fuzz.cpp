// Reads the input as text from the window or the clipboard, and as a key
// binding of the options file. Filtered text must be valid UTF-8 of at most
// 2048 characters with no control characters; a binding must resolve to
// "None" or to a key or mouse button, and two actions bound to one key
// conflict.

#include "kv_core/options.hpp"
#include "kv_core/unicode.hpp"
#include "kv_input/actions.hpp"
#include "kv_input/text.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace actions = kv_input::actions;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string filtered = kv_input::filter_text(text);
  if (!kv_core::unicode::is_valid(filtered)) __builtin_trap();
  std::size_t count = 0;
  for (const char32_t c : kv_core::unicode::chars(filtered)) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) __builtin_trap();
    ++count;
  }
  if (count > kv_input::max_text_chars) __builtin_trap();

  kv_core::options::Options options;
  options.key_bindings.emplace("jump", std::string(text));
  options.key_bindings.emplace("chat", std::string(text));
  const std::string_view bound = actions::binding_of(options, actions::Action::jump);
  if (bound != actions::unbound && actions::parse_key(bound).kind == actions::Binding::none) __builtin_trap();
  // A name that resolves binds jump and chat alike.
  if (bound == text && bound != actions::unbound && actions::conflicts(options).empty()) __builtin_trap();
  actions::key_label(text);
  return 0;
}
