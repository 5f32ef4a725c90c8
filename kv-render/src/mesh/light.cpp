#include "kv_render/mesh/light.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <algorithm>

namespace kv_render::mesh::light {

using kv_core::math::BlockPos;

namespace {

constexpr float occluded = 0.2f;

Sample of_byte(std::uint8_t light) {
  return {static_cast<float>(light >> 4), static_cast<float>(light & 15), 1};
}

bool occluder(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry, BlockPos cell) {
  if (!snapshot::Snapshot::holds(cell)) return false;
  const kv_core::block::StateId state = snapshot.blocks[snapshot::Snapshot::index(cell)];
  if (state == snapshot::unloaded) return false;
  constexpr std::uint32_t opaque_cube = kv_core::block::flag::opaque | kv_core::block::flag::full_cube;
  return (registry.flags_of(state) & opaque_cube) == opaque_cube && registry.state_light[state] < 10;
}

Sample mix(const Sample& a, const Sample& b, float t) {
  return {a.sky + (b.sky - a.sky) * t, a.block + (b.block - a.block) * t,
          a.occlusion + (b.occlusion - a.occlusion) * t};
}

// 0..1, NaN to 0.
float clamp_unit(float value) { return std::min(1.0f, std::max(0.0f, value)); }

}  // namespace

CornerLight corner_light(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry,
                         BlockPos cell, std::uint8_t face) {
  constexpr std::uint8_t axes[6][2] = {{0, 2}, {0, 2}, {0, 1}, {0, 1}, {1, 2}, {1, 2}};
  CornerLight light;
  light.u_axis = axes[face % 6][0];
  light.v_axis = axes[face % 6][1];
  BlockPos u_step{0}, v_step{0};
  u_step[light.u_axis] = 1;
  v_step[light.v_axis] = 1;

  Sample centre = of_byte(snapshot.light_at(cell));
  const Sample darkened{centre.sky, centre.block, occluded};
  if (occluder(snapshot, registry, cell)) centre.occlusion = occluded;
  const auto side = [&](BlockPos at, bool blocked) { return blocked ? darkened : of_byte(snapshot.light_at(at)); };

  std::size_t corner = 0;
  for (int su : {-1, 1}) {
    for (int sv : {-1, 1}) {
      const BlockPos u_cell = cell + su * u_step;
      const BlockPos v_cell = cell + sv * v_step;
      const bool u_blocked = occluder(snapshot, registry, u_cell);
      const bool v_blocked = occluder(snapshot, registry, v_cell);
      const BlockPos diagonal = u_cell + sv * v_step;
      const Sample samples[4] = {centre, side(u_cell, u_blocked), side(v_cell, v_blocked),
                                 u_blocked && v_blocked ? darkened : side(diagonal, occluder(snapshot, registry, diagonal))};
      Sample& mean = light.corners[corner++];
      mean = {0, 0, 0};
      for (const Sample& sample : samples) {
        mean.sky += sample.sky;
        mean.block += sample.block;
        mean.occlusion += sample.occlusion;
      }
      mean = {mean.sky / 4, mean.block / 4, mean.occlusion / 4};
    }
  }
  return light;
}

CornerLight flat(std::uint8_t light) {
  CornerLight corners;
  corners.corners.fill(of_byte(light));
  return corners;
}

Sample blend(const CornerLight& light, glm::vec3 point) {
  const float b = clamp_unit(point[light.u_axis]);
  const float g = clamp_unit(point[light.v_axis]);
  return mix(mix(light.corners[0], light.corners[1], g), mix(light.corners[2], light.corners[3], g), b);
}

}  // namespace kv_render::mesh::light
