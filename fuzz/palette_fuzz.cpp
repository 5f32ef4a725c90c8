// Reads the input up to its first NUL byte as a palette file and the rest as
// a colour word looked up in it (in the shipped palette's head when the file
// does not read).

#include "kv_core/pixel/palette.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pixel = kv_core::pixel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const pixel::Palette shipped = *pixel::Palette::parse(R"([ramps]
gray  = ["#6a6a6a", "#858585", "#9e9e9e", "#b8b8b8", "#d3d3d3"]
water = ["#1d3568", "#274a86", "#3262a3", "#427dbd", "#5c9bd3"]
[dyes]
gray       = ["#3e4447", "#474f52", "#5a6366", "#6b7477", "#7d8689"]
light_blue = ["#2a6f9e", "#3a8dc4", "#4aa7dd", "#6cbfea", "#9ad6f4"]
)");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view file = input.substr(0, nul);
  const std::string_view word = nul == std::string_view::npos ? "gray.2/128" : input.substr(nul + 1);

  const auto palette = pixel::Palette::parse(file);
  (void)(palette ? *palette : shipped).color(word);
  (void)pixel::parse_hex(word);
  return 0;
}
