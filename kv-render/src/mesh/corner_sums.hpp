#pragma once

// Smooth light in integers: for each corner of a face, the levels of its four
// cells summed and which of them are dark. light::corner_light turns these
// into floats; the emit step turns them straight into vertex bytes, which the
// sums give exactly.

#include "kv_render/mesh/light.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv_render::mesh::light {

// The axes (0 x, 1 y, 2 z) of a face's plane, u then v, by face.
inline constexpr std::uint8_t face_axes[6][2] = {{0, 2}, {0, 2}, {0, 1}, {0, 1}, {1, 2}, {1, 2}};

// The corners in CornerLight's order, a 16-bit lane each.
struct CornerSums {
  static constexpr std::uint64_t lanes = 0x0001000100010001;
  // Sky | block << 8 summed over the corner's four cells: each 0..60.
  std::uint64_t levels = 0;
  // Bit k: the corner's k-th cell (centre, u side, v side, diagonal) is dark.
  std::uint64_t dark = 0;

  std::uint16_t level(std::size_t corner) const { return static_cast<std::uint16_t>(levels >> 16 * corner); }
  std::uint8_t dark_at(std::size_t corner) const { return static_cast<std::uint8_t>(dark >> 16 * corner & 15); }
  // Whether every corner has the same cells dark.
  bool even() const { return dark == (dark & 0xFFFF) * lanes; }
};

// Light bytes as sky | block << 8, so that four sum without carries.
inline constexpr std::array<std::uint16_t, 256> spread = [] {
  std::array<std::uint16_t, 256> table{};
  for (std::size_t light = 0; light < table.size(); ++light) {
    table[light] = static_cast<std::uint16_t>(light >> 4 | (light & 15) << 8);
  }
  return table;
}();

// Flat light: every corner four cells of `light`, none dark.
inline CornerSums flat_sums(std::uint8_t light) {
  CornerSums sums;
  sums.levels = spread[light] * 4 * CornerSums::lanes;
  return sums;
}

// The occlusion of a corner by its dark cells' bits: 1 a lit cell, 0.2 a dark
// one, averaged in the order centre, sides, diagonal, as float sums depend on
// the order.
inline constexpr std::array<float, 16> occlusions = [] {
  std::array<float, 16> table{};
  for (std::size_t dark = 0; dark < table.size(); ++dark) {
    float sum = 0;
    for (std::size_t k = 0; k < 4; ++k) sum += dark >> k & 1 ? 0.2f : 1.0f;
    table[dark] = sum / 4;
  }
  return table;
}();

// A cell as smooth light reads it: its spread level, and this bit when it
// darkens the corners it touches.
inline constexpr std::uint16_t dark_bit = 0x8000;

// The corners from the 3 × 3 cells around a cell in a face's plane, by
// (du + 1) × 3 + (dv + 1). A dark cell, the centre too, lends the centre's
// level instead of its own. All four corners at once, a lane each.
inline CornerSums sum_corners(const std::array<std::uint16_t, 9>& cells) {
  constexpr std::uint64_t lanes = CornerSums::lanes, levels = 0x0F0F * lanes;
  const auto cell = [&](std::size_t i) { return std::uint64_t{cells[i]}; };
  const std::uint64_t centre = cell(4) * lanes;
  // Corners 0, 1 share their u side, as 2, 3 do; 0, 2 their v side, as 1, 3:
  // a multiplication copies a lane into the next.
  const std::uint64_t u_side = (cell(1) | cell(7) << 32) * 0x10001, v_side = (cell(3) | cell(5) << 16) * 0x100000001;
  const std::uint64_t diagonal = cell(0) | cell(2) << 16 | cell(6) << 32 | cell(8) << 48;
  CornerSums sums;
  if (!((centre | u_side | v_side | diagonal) & dark_bit * lanes)) {
    // No cell dark, as under most faces: none lends the centre's level.
    sums.levels = (centre & levels) + (u_side & levels) + (v_side & levels) + (diagonal & levels);
    return sums;
  }
  const std::uint64_t u_dark = u_side >> 15 & lanes, v_dark = v_side >> 15 & lanes;
  const std::uint64_t diagonal_dark = (diagonal >> 15 & lanes) | (u_dark & v_dark);
  const auto lent = [&](std::uint64_t side, std::uint64_t dark) {
    const std::uint64_t centre_lanes = dark * 0xFFFF;
    return ((side & ~centre_lanes) | (centre & centre_lanes)) & levels;
  };
  sums.levels = (centre & levels) + lent(u_side, u_dark) + lent(v_side, v_dark) + lent(diagonal, diagonal_dark);
  sums.dark = (centre >> 15 & lanes) | u_dark << 1 | v_dark << 2 | diagonal_dark << 3;
  return sums;
}

// From a cell's index to the 3 × 3 around it in each face's plane.
inline constexpr std::array<std::array<std::ptrdiff_t, 9>, 6> plane_steps = [] {
  constexpr std::ptrdiff_t strides[3] = {1, snapshot::side * snapshot::side, snapshot::side};
  std::array<std::array<std::ptrdiff_t, 9>, 6> steps{};
  for (std::size_t face = 0; face < 6; ++face) {
    for (std::ptrdiff_t du = -1, i = 0; du <= 1; ++du) {
      for (std::ptrdiff_t dv = -1; dv <= 1; ++dv, ++i) {
        steps[face][static_cast<std::size_t>(i)] = du * strides[face_axes[face][0]] + dv * strides[face_axes[face][1]];
      }
    }
  }
  return steps;
}();

// The corners of `face` lit from local cell `cell`, the cell in front of the
// face. `occludes(state)` tells a cell that darkens the corners it touches.
// Cells outside the snapshot are open sky and not dark.
template <class Occludes>
CornerSums corner_sums(const snapshot::Snapshot& snapshot, kv_core::math::BlockPos cell, std::uint8_t face,
                       Occludes occludes) {
  kv_core::math::BlockPos u_step{0}, v_step{0};
  u_step[face_axes[face % 6][0]] = 1;
  v_step[face_axes[face % 6][1]] = 1;
  std::array<std::uint16_t, 9> cells;
  for (int du = -1, i = 0; du <= 1; ++du) {
    for (int dv = -1; dv <= 1; ++dv, ++i) {
      const kv_core::math::BlockPos at = cell + du * u_step + dv * v_step;
      const bool dark = snapshot::Snapshot::holds(at) && occludes(snapshot.blocks[snapshot::Snapshot::index(at)]);
      cells[static_cast<std::size_t>(i)] =
          static_cast<std::uint16_t>(spread[snapshot.light_at(at)] | (dark ? dark_bit : 0));
    }
  }
  return sum_corners(cells);
}

// The corners of `face` lit from the cell of index `at`, from every cell of
// the snapshot as smooth light reads it, worked out once a mesh. Every cell
// around `at` in the face's plane is in the snapshot, as around the cell in
// front of a section cell's face.
inline CornerSums corner_sums_at(const std::uint16_t* cells, std::size_t at, std::uint8_t face) {
  const std::array<std::ptrdiff_t, 9>& steps = plane_steps[face % 6];
  std::array<std::uint16_t, 9> around;
  for (std::size_t i = 0; i < 9; ++i) around[i] = cells[at + static_cast<std::size_t>(steps[i])];
  return sum_corners(around);
}

// The sums as the averages CornerLight holds.
CornerLight averaged(const CornerSums& sums, std::uint8_t face);

}  // namespace kv_render::mesh::light
