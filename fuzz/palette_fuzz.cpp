// Reads the input up to its first NUL byte as a palette file and the rest as
// a colour word looked up in it (in a few of the shipped palette's ramps when
// the file does not read).

#include "palette.hpp"

#include "kv_core/pixel/palette.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pixel = kv_core::pixel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view file = input.substr(0, nul);
  const std::string_view word = nul == std::string_view::npos ? "gray.2/128" : input.substr(nul + 1);

  const auto palette = pixel::Palette::parse(file);
  (void)(palette ? *palette : kv_fuzz::palette()).color(word);
  (void)pixel::parse_hex(word);
  return 0;
}
