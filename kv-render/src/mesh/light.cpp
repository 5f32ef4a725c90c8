#include "kv_render/mesh/light.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/mesh/snapshot.hpp"

namespace kv_render::mesh::light {

using kv_core::math::BlockPos;

namespace {

constexpr float occluded = 0.2f;

Sample of_byte(std::uint8_t light) { return {static_cast<float>(light >> 4), static_cast<float>(light & 15), 1}; }

// An opaque full cube that emits less than light 10. Read straight from the
// tables: this runs nine times a smoothly lit quad. `unloaded` is past every
// registry's states.
bool occludes(const kv_core::registry::Registry& registry, kv_core::block::StateId state) {
  constexpr std::uint32_t opaque_cube = kv_core::block::flag::opaque | kv_core::block::flag::full_cube;
  return state < registry.state_flags.size() && (registry.state_flags[state] & opaque_cube) == opaque_cube &&
         registry.state_light[state] < 10;
}

}  // namespace

CornerLight corner_light(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry, BlockPos cell,
                         std::uint8_t face) {
  constexpr std::uint8_t axes[6][2] = {{0, 2}, {0, 2}, {0, 1}, {0, 1}, {1, 2}, {1, 2}};
  CornerLight light;
  light.u_axis = axes[face % 6][0];
  light.v_axis = axes[face % 6][1];
  BlockPos u_step{0}, v_step{0};
  u_step[light.u_axis] = 1;
  v_step[light.v_axis] = 1;

  // The 3 × 3 cells around `cell` in the face's plane, by (du + 1) × 3 + (dv + 1).
  std::array<std::uint8_t, 9> around;
  std::array<bool, 9> blocked;
  // Most cells lie inside the snapshot with all eight around them: read
  // those by index; the others cell by cell.
  constexpr std::ptrdiff_t strides[3] = {1, snapshot::side * snapshot::side, snapshot::side};
  const bool inside =
      snapshot::Snapshot::holds(cell - u_step - v_step) && snapshot::Snapshot::holds(cell + u_step + v_step);
  const auto middle = static_cast<std::ptrdiff_t>(inside ? snapshot::Snapshot::index(cell) : 0);
  for (int du = -1; du <= 1; ++du) {
    for (int dv = -1; dv <= 1; ++dv) {
      const auto i = static_cast<std::size_t>((du + 1) * 3 + dv + 1);
      if (inside) {
        const auto at = static_cast<std::size_t>(middle + du * strides[light.u_axis] + dv * strides[light.v_axis]);
        around[i] = snapshot.light[at];
        blocked[i] = occludes(registry, snapshot.blocks[at]);
      } else {
        const BlockPos at = cell + du * u_step + dv * v_step;
        around[i] = snapshot.light_at(at);
        blocked[i] =
            snapshot::Snapshot::holds(at) && occludes(registry, snapshot.blocks[snapshot::Snapshot::index(at)]);
      }
    }
  }
  // A blocked cell, the centre too, lends the centre's light, darkened. The
  // levels are summed as integers, exactly as floats would sum them; the
  // occlusion always in the order centre, sides, diagonal, as float sums
  // depend on it.
  std::size_t corner = 0;
  for (std::size_t su : {0, 2}) {
    for (std::size_t sv : {0, 2}) {
      const std::size_t u_side = su * 3 + 1, v_side = 3 + sv, diagonal = su * 3 + sv;
      const bool dark[4] = {blocked[4], blocked[u_side], blocked[v_side],
                            blocked[diagonal] || (blocked[u_side] && blocked[v_side])};
      const std::size_t cells[4] = {4, u_side, v_side, diagonal};
      int sky = 0, block = 0;
      float occlusion = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        const std::uint8_t level = dark[k] ? around[4] : around[cells[k]];
        sky += level >> 4;
        block += level & 15;
        occlusion += dark[k] ? occluded : 1.0f;
      }
      light.corners[corner++] = {static_cast<float>(sky) / 4, static_cast<float>(block) / 4, occlusion / 4};
    }
  }
  return light;
}

CornerLight flat(std::uint8_t light) {
  CornerLight corners;
  corners.corners.fill(of_byte(light));
  return corners;
}

}  // namespace kv_render::mesh::light
