/*
 * Turns light sums gathered around a face into the `CornerLight` of its four corners, or fills all
 * four corners from one packed light byte. `corner_light` hands `corner_sums` a test for which
 * states occlude, and `averaged` turns each corner's two byte-sized sums into levels and its dark
 * count into an occlusion value.
 */
#include "kv_render/mesh/light.hpp"

#include "corner_sums.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/snapshot.hpp"

namespace kv_render::mesh::light {

using kv_core::math::BlockPos;

namespace {

// High nibble first, low nibble second, occlusion 1: 0xA5 gives 10, 5, 1.
Sample of_byte(std::uint8_t light) { return {static_cast<float>(light >> 4), static_cast<float>(light & 15), 1}; }

// An opaque full cube that emits less than light 10. `unloaded` is past
// every registry's states.
bool occludes(const kv_core::registry::Registry& registry, kv_core::block::StateId state) {
  constexpr std::uint32_t opaque_cube = kv_core::block::flag::opaque | kv_core::block::flag::full_cube;
  return state < registry.state_flags.size() && (registry.state_flags[state] & opaque_cube) == opaque_cube &&
         registry.state_light[state] < 10;
}

}  // namespace

CornerLight averaged(const CornerSums& sums, std::uint8_t face) {
  CornerLight light;
  // `face % 6` keeps the index within the six `face_axes` entries.
  light.u_axis = face_axes[face % 6][0];
  light.v_axis = face_axes[face % 6][1];
  for (std::size_t corner = 0; corner < 4; ++corner) {
    const std::uint16_t level = sums.level(corner);
    // Each byte of `level` is a sum of four samples, divided by 4. A level of 0x3C28 gives 40 / 4
    // = 10 in the first field and 60 / 4 = 15 in the second.
    light.corners[corner] = {static_cast<float>(level & 0xFF) / 4, static_cast<float>(level >> 8) / 4,
                             occlusions[sums.dark_at(corner)]};
  }
  return light;
}

CornerLight corner_light(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry, BlockPos cell,
                         std::uint8_t face) {
  return averaged(
      corner_sums(snapshot, cell, face, [&](kv_core::block::StateId state) { return occludes(registry, state); }),
      face);
}

CornerLight flat(std::uint8_t light) {
  CornerLight corners;
  corners.corners.fill(of_byte(light));
  return corners;
}

}  // namespace kv_render::mesh::light
