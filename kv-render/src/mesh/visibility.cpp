#include "kv_render/mesh/visibility.hpp"

#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <array>
#include <bit>

namespace kv_render::mesh::visibility {

namespace {

// The run of set bits of `bits` that holds the set bit `bit`.
std::uint32_t run_of(std::uint32_t bits, std::uint32_t bit) {
  // Adding the bit clears the run from it upward.
  const std::uint32_t up = bits & ~(bits + bit);
  const std::uint32_t gaps_below = ~bits & (bit - 1);
  const std::uint32_t down = gaps_below == 0 ? bit - 1 : (bit - 1) & ~((std::bit_floor(gaps_below) << 1) - 1);
  return up | down;
}

// A run of open cells along x in row y × 16 + z.
struct Run {
  std::uint16_t row;
  std::uint16_t cells;
};

}  // namespace

std::uint64_t face_graph(const snapshot::Snapshot& snapshot, const Mesher& mesher) {
  OpenRows open;
  for (std::size_t row = 0; row < 256; ++row) {
    std::size_t at = snapshot::Snapshot::index(0, static_cast<int>(row >> 4), static_cast<int>(row & 15));
    std::uint32_t cells = 0;
    for (std::uint32_t x = 0; x < 16; ++x, ++at) cells |= std::uint32_t{!mesher.opaque_cube(snapshot.blocks[at])} << x;
    open[row] = cells;
  }
  return face_graph(open);
}

std::uint64_t face_graph(OpenRows open) {
  // `open` keeps the open cells not yet reached; the regions are filled a
  // run along x at a time.
  std::uint64_t mask = 0;
  std::array<Run, 2048> stack;  // at most eight runs a row, each pushed once
  const auto take = [&](std::size_t row, std::uint32_t bit, std::size_t& depth) {
    const std::uint32_t cells = run_of(open[row], bit);
    open[row] &= ~cells;
    stack[depth++] = {static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(cells)};
  };
  for (std::size_t start = 0; start < 256; ++start) {
    const std::size_t sy = start >> 4, sz = start & 15;
    // Regions start from the section's boundary cells.
    const std::uint32_t boundary = sy == 0 || sy == 15 || sz == 0 || sz == 15 ? 0xFFFF : 0x8001;
    while (const std::uint32_t seeds = open[start] & boundary) {
      unsigned faces = 0;  // bit f: the region touches face f
      std::size_t depth = 0;
      take(start, seeds & -seeds, depth);
      while (depth > 0) {
        const Run run = stack[--depth];
        const std::size_t y = run.row >> 4, z = run.row & 15;
        faces |= (y == 0) << 0 | (y == 15) << 1 | (z == 0) << 2 | (z == 15) << 3 | (run.cells & 1) << 4 |
                 (run.cells >> 15) << 5;
        const auto visit = [&](bool inside, std::size_t row) {
          if (!inside) return;
          for (std::uint32_t touched = open[row] & run.cells; touched != 0; touched &= open[row]) {
            take(row, touched & -touched, depth);
          }
        };
        visit(y > 0, run.row - 16);
        visit(y < 15, run.row + 16u);
        visit(z > 0, run.row - 1u);
        visit(z < 15, run.row + 1u);
      }
      for (unsigned a = 0; a < 6; ++a) {
        if (!(faces >> a & 1)) continue;
        for (unsigned b = 0; b < 6; ++b) {
          if (faces >> b & 1) mask |= std::uint64_t{1} << (a * 6 + b);
        }
      }
    }
  }
  return mask;
}

}  // namespace kv_render::mesh::visibility
