// Reads the input as the seed text of the create world form. The seed is the
// same whatever white space surrounds the text and whatever the clock says
// once there is text; a text of up to 18 digits is its own number; any other
// text that is no number is its hash.

#include "kv_core/hash.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/menus/create.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using kv_ui::menus::create::world_seed;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view trimmed = kv_core::unicode::trim(text);
  const std::int64_t seed = world_seed(text, {1'700'000'000, 0});
  if (world_seed(std::string(" ") + std::string(text) + "\n", {1'700'000'000, 0}) != seed) __builtin_trap();
  if (trimmed.empty()) return 0;
  if (world_seed(text, {-3, 9}) != seed) __builtin_trap();

  const bool digits = std::ranges::all_of(trimmed, [](char c) { return c >= '0' && c <= '9'; });
  if (digits && trimmed.size() <= 18) {
    std::int64_t value = 0;
    for (const char c : trimmed) value = value * 10 + (c - '0');
    if (seed != value) __builtin_trap();
  }
  // Only an optional sign and one or more digits can read as a number.
  const bool sign = trimmed.front() == '+' || trimmed.front() == '-';
  const std::string_view rest = trimmed.substr(sign ? 1 : 0);
  const bool number_shaped = !rest.empty() && std::ranges::all_of(rest, [](char c) { return c >= '0' && c <= '9'; });
  if (!number_shaped && seed != std::bit_cast<std::int64_t>(kv_core::hash::fnv1a64(trimmed))) __builtin_trap();
  return 0;
}
