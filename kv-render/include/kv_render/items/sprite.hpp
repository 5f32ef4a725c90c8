#pragma once

// A flat item picture as a thin solid: a front and a back face one sixteenth
// of a block apart, and an edge strip along every side where a solid pixel
// meets a clear one or the border, in the pixel's own colour.

#include "kv_core/color.hpp"
#include "kv_render/items/quad.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv_render::items {

// The faces of a 16 × 16 picture given row by row (missing pixels are clear;
// a pixel is solid above alpha 25), all in `layer` and `colour`, front and
// back first.
std::vector<ItemQuad> sprite_quads(std::span<const kv_core::Color> pixels, std::uint16_t layer,
                                   std::array<std::uint8_t, 3> colour);

}  // namespace kv_render::items
