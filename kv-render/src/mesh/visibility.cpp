#include "kv_render/mesh/visibility.hpp"

#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <array>

namespace kv_render::mesh::visibility {

std::uint64_t face_graph(const snapshot::Snapshot& snapshot, const Mesher& mesher) {
  // Cells by y × 256 + z × 16 + x.
  std::array<bool, 4096> open{};
  for (int y = 0; y < 16; ++y) {
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) {
        const auto state = snapshot.blocks[snapshot::Snapshot::index(x, y, z)];
        open[static_cast<std::size_t>(y << 8 | z << 4 | x)] = state == snapshot::unloaded || !mesher.opaque_cube(state);
      }
    }
  }

  std::uint64_t mask = 0;
  std::array<bool, 4096> visited{};
  std::array<std::uint16_t, 4096> stack;  // every cell is pushed at most once
  for (unsigned start = 0; start < 4096; ++start) {
    const unsigned sx = start & 15, sy = start >> 8, sz = (start >> 4) & 15;
    const bool boundary = sx == 0 || sx == 15 || sy == 0 || sy == 15 || sz == 0 || sz == 15;
    if (!boundary || visited[start] || !open[start]) continue;

    unsigned faces = 0;  // bit f: the region touches face f
    std::size_t depth = 0;
    visited[start] = true;
    stack[depth++] = static_cast<std::uint16_t>(start);
    while (depth > 0) {
      const unsigned cell = stack[--depth];
      const unsigned x = cell & 15, y = cell >> 8, z = (cell >> 4) & 15;
      faces |= (y == 0) << 0 | (y == 15) << 1 | (z == 0) << 2 | (z == 15) << 3 | (x == 0) << 4 | (x == 15) << 5;
      const auto visit = [&](bool inside, unsigned next) {
        if (inside && !visited[next] && open[next]) {
          visited[next] = true;
          stack[depth++] = static_cast<std::uint16_t>(next);
        }
      };
      visit(y > 0, cell - 256);
      visit(y < 15, cell + 256);
      visit(z > 0, cell - 16);
      visit(z < 15, cell + 16);
      visit(x > 0, cell - 1);
      visit(x < 15, cell + 1);
    }
    for (unsigned a = 0; a < 6; ++a) {
      if (!(faces >> a & 1)) continue;
      for (unsigned b = 0; b < 6; ++b) {
        if (faces >> b & 1) mask |= std::uint64_t{1} << (a * 6 + b);
      }
    }
  }
  return mask;
}

}  // namespace kv_render::mesh::visibility
