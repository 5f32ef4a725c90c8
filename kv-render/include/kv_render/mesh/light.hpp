#pragma once

// Smooth light and ambient occlusion: the sky light, block light and
// occlusion at the four corners of a face's light cell, and their bilinear
// blend at any point of the face, so that partial faces take values from
// inside the cell face rather than its corners.

#include "kv_core/math.hpp"

#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::mesh::snapshot {
class Snapshot;
}

namespace kv_render::mesh::light {

// Sky and block light 0..15, fractions after averaging; occlusion 0.2..1.
struct Sample {
  float sky = 0;
  float block = 0;
  float occlusion = 1;
};

struct CornerLight {
  std::uint8_t u_axis = 0;  // 0 x, 1 y, 2 z
  std::uint8_t v_axis = 2;
  std::array<Sample, 4> corners{};  // (u-, v-), (u-, v+), (u+, v-), (u+, v+)
};

// The corners of `face` lit from local cell `cell`, the cell in front of the
// face. Opaque full cubes that emit less than light 10 darken the corners they
// touch and lend them the cell's own light instead of theirs.
CornerLight corner_light(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry,
                         kv_core::math::BlockPos cell, std::uint8_t face);
// One light byte (sky in the high four bits) at every corner, unoccluded.
CornerLight flat(std::uint8_t light);
// Sky, block and occlusion at a point in block units from the block's
// minimum corner, clamped onto the face.
// Inline: it runs four times a quad.
inline Sample blend(const CornerLight& light, glm::vec3 point) {
  const auto mix = [](const Sample& a, const Sample& b, float t) {
    return Sample{a.sky + (b.sky - a.sky) * t, a.block + (b.block - a.block) * t,
                  a.occlusion + (b.occlusion - a.occlusion) * t};
  };
  // 0..1, NaN to 0.
  const auto clamp_unit = [](float value) { return std::min(1.0f, std::max(0.0f, value)); };
  const float b = clamp_unit(point[light.u_axis]);
  const float g = clamp_unit(point[light.v_axis]);
  return mix(mix(light.corners[0], light.corners[1], g), mix(light.corners[2], light.corners[3], g), b);
}

}  // namespace kv_render::mesh::light
