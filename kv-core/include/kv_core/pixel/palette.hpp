#pragma once

// The palette of textures/palette.toml: named colour ramps that pictures and
// definitions refer to by colour words such as "water.2" or "water.2/128".

#include "kv_core/color.hpp"
#include "kv_core/pixel/image.hpp"
#include "kv_core/result.hpp"
#include "kv_core/string_map.hpp"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace kv_core::pixel {

// The 16 dye colours in their fixed order; data files and generated names
// (red_wool) count and repeat over them in this order.
inline constexpr std::array<std::string_view, 16> dye_names{
    "white", "light_gray", "gray", "black", "brown", "red",     "orange",  "yellow",
    "lime",  "green",      "cyan", "light_blue", "blue", "purple", "magenta", "pink"};

// Shades from dark (index 0) to light.
using Ramp = std::vector<Color>;

// "#rrggbb" or "#rrggbbaa".
Result<Color> parse_hex(std::string_view text);

struct Palette {
  StringMap<Ramp> ramps;  // the general ramps
  StringMap<Ramp> dyes;   // one ramp per dye colour

  // The palette file's text. Every colour in it must be hexadecimal.
  static Result<Palette> parse(std::string_view text);

  // A colour word: a hexadecimal colour, or RAMP.INDEX with an optional
  // "/ALPHA" (0 to 255) that replaces the shade's alpha. A name is looked up
  // among the general ramps before the dyes.
  Result<Color> color(std::string_view word) const;
};

// A copy of the picture repainted onto the ramp: each visible pixel's
// brightness, stretched over the picture's range, picks a blend of two
// neighbouring shades. Alpha is kept.
PxImage colorize(const PxImage& image, std::span<const Color> ramp);

}  // namespace kv_core::pixel
