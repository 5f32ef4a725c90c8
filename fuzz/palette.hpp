#pragma once

// Two ramps and two dyes of the shipped palette, for the targets whose
// colour words must resolve.

#include "kv_core/pixel/palette.hpp"

namespace kv_fuzz {

inline const kv_core::pixel::Palette& palette() {
  static const kv_core::pixel::Palette parsed = *kv_core::pixel::Palette::parse(R"(
ramps = { gray = ["#6a6a6a", "#858585", "#9e9e9e", "#b8b8b8", "#d3d3d3"],
          water = ["#1d3568", "#274a86", "#3262a3", "#427dbd", "#5c9bd3"] }
dyes = { gray = ["#3e4447", "#474f52", "#5a6366", "#6b7477", "#7d8689"],
         red = ["#5c1a1a", "#7a2424", "#9c2e2e", "#bd3b3b", "#d65252"] }
)");
  return parsed;
}

}  // namespace kv_fuzz
