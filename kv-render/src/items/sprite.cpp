/*
 * Builds an item's quads from a 16 × 16 image. A front and a back face each cover the whole unit
 * square with the whole texture, 1/16 apart in depth. Every solid pixel then adds a side strip on
 * each edge whose neighbour is clear or off the image, so the sprite reads as a thin solid.
 */
#include "kv_render/items/sprite.hpp"

namespace kv_render::items {

namespace {

using glm::vec2;
using glm::vec3;

constexpr int side = 16;
// The faces sit at z = ±1/32, so the sprite is one pixel, 1/16, thick.
constexpr float half_depth = 1.0f / 32;

}  // namespace

std::vector<ItemQuad> sprite_quads(std::span<const kv_core::Color> pixels, std::uint16_t layer,
                                   std::array<std::uint8_t, 3> colour) {
  const auto solid = [&](int row, int column) {
    if (row < 0 || row >= side || column < 0 || column >= side) return false;
    const auto index = static_cast<std::size_t>(row * side + column);
    // Alpha above 25 counts as solid. Indexes past the end of a short span count as clear.
    return index < pixels.size() && pixels[index].a > 25;
  };
  const auto face = [&](std::array<vec3, 4> corners, std::array<vec2, 4> uv, vec3 normal) {
    return ItemQuad{uv, corners, normal, layer, colour, 0};
  };

  const float f = half_depth;
  std::vector<ItemQuad> quads{
      face({vec3(-0.5f, 0.5f, f), vec3(0.5f, 0.5f, f), vec3(0.5f, -0.5f, f), vec3(-0.5f, -0.5f, f)},
           {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)}, {0, 0, 1}),
      face({vec3(0.5f, 0.5f, -f), vec3(-0.5f, 0.5f, -f), vec3(-0.5f, -0.5f, -f), vec3(0.5f, -0.5f, -f)},
           {vec2(1, 0), vec2(0, 0), vec2(0, 1), vec2(1, 1)}, {0, 0, -1}),
  };
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      if (!solid(r, c)) continue;
      // Columns run right and rows run down. For example, column 0 spans x from -0.5 to -0.4375,
      // and row 0 spans y from 0.5 down to 0.4375.
      const float xl = static_cast<float>(c) / side - 0.5f, xr = static_cast<float>(c + 1) / side - 0.5f;
      const float yt = 0.5f - static_cast<float>(r) / side, yb = 0.5f - static_cast<float>(r + 1) / side;
      // Every corner of a strip shows the pixel's centre: the strip is its colour.
      const vec2 centre((static_cast<float>(c) + 0.5f) / side, (static_cast<float>(r) + 0.5f) / side);
      const std::array<vec2, 4> uv{centre, centre, centre, centre};
      // A wall is added only where the neighbour is clear, so solid pixels that touch share no
      // inner walls.
      if (!solid(r, c - 1))
        quads.push_back(face({vec3(xl, yt, -f), vec3(xl, yt, f), vec3(xl, yb, f), vec3(xl, yb, -f)}, uv, {-1, 0, 0}));
      if (!solid(r, c + 1))
        quads.push_back(face({vec3(xr, yt, f), vec3(xr, yt, -f), vec3(xr, yb, -f), vec3(xr, yb, f)}, uv, {1, 0, 0}));
      if (!solid(r - 1, c))
        quads.push_back(face({vec3(xl, yt, -f), vec3(xr, yt, -f), vec3(xr, yt, f), vec3(xl, yt, f)}, uv, {0, 1, 0}));
      if (!solid(r + 1, c))
        quads.push_back(face({vec3(xl, yb, f), vec3(xr, yb, f), vec3(xr, yb, -f), vec3(xl, yb, -f)}, uv, {0, -1, 0}));
    }
  }
  return quads;
}

}  // namespace kv_render::items
