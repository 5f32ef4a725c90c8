#include "kv_core/numeric.hpp"
#include "kv_core/playermodel.hpp"

#include <algorithm>
#include <cmath>

namespace kv_core::playermodel {
namespace {

constexpr std::int64_t max_face_pixels = 128;

// Pixels along one side of a face spanning `span` texture pixels: a sliver
// still gives one, and anything past 128 (or not finite) is held to 128.
std::uint32_t pixels_along(float span) {
  const auto count = numeric::saturate_cast<std::int64_t>(std::ceil(std::fabs(span) - 0.001f));
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 1, max_face_pixels));
}

}  // namespace

mobdef::PartFaces PlayerModel::faces_of(const ModelCube& cube) const {
  // The texel under the texture point (u, v), held to the texture's edges;
  // clear where the texture has no pixels.
  const auto texel = [this](float u, float v) {
    if (width == 0 || height == 0) return Color();
    const auto column = std::clamp<std::int64_t>(numeric::saturate_cast<std::int64_t>(std::floor(u)), 0, width - 1);
    const auto row = std::clamp<std::int64_t>(numeric::saturate_cast<std::int64_t>(std::floor(v)), 0, height - 1);
    return rgba_pixel(pixels, static_cast<std::size_t>(row * width + column));
  };

  mobdef::PartFaces out;
  for (std::size_t side = 0; side < out.size(); ++side) {
    mobdef::FaceImage& image = out[side];
    if (!cube.faces[side]) {
      image = {{Color()}, 1, 1};
      continue;
    }
    const CubeFace& face = *cube.faces[side];
    const float du = face.uv1[0] - face.uv0[0];
    const float dv = face.uv1[1] - face.uv0[1];
    const std::uint32_t nu = pixels_along(du), nv = pixels_along(dv);
    const unsigned turns = face.rotation & 3u;
    image.w = turns % 2 == 0 ? nu : nv;
    image.h = turns % 2 == 0 ? nv : nu;
    image.pixels.reserve(std::size_t{image.w} * image.h);
    for (std::uint32_t y = 0; y < image.h; ++y) {
      for (std::uint32_t x = 0; x < image.w; ++x) {
        const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.w);
        const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(image.h);
        const auto [p, q] = turns == 0   ? std::pair(s, t)
                            : turns == 1 ? std::pair(t, 1 - s)
                            : turns == 2 ? std::pair(1 - s, 1 - t)
                                         : std::pair(1 - t, s);
        image.pixels.push_back(texel(face.uv0[0] + du * p, face.uv0[1] + dv * q));
      }
    }
  }
  return out;
}

}  // namespace kv_core::playermodel
