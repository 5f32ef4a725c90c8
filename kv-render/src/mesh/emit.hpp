#pragma once

// The emit step of one mesh: culls a quad against its neighbour, tints,
// lights and shades it, packs it into four vertices and appends them to the
// solid, cutout or translucent list.

#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kv_render::mesh {

// `value` × `scale` rounded half away from zero and saturated to 16 bits, as
// saturate_cast<std::int16_t>(std::round(value * scale)) gives, without the
// library call: this runs for twelve coordinates a quad. Exact, since a float
// below 2^23 less its truncation is a float.
inline std::int16_t fixed(float value, float scale) {
  const float scaled = value * scale;
  if (!(scaled > -32768.5f)) return std::isnan(scaled) ? 0 : -32768;
  if (scaled >= 32767.5f) return 32767;
  const int truncated = static_cast<int>(scaled);
  const float rest = scaled - static_cast<float>(truncated);
  return static_cast<std::int16_t>(rest >= 0.5f ? truncated + 1 : rest <= -0.5f ? truncated - 1 : truncated);
}

// floor(`value` + 0.5) capped at `most`, as a byte, for a `value` of 0 or
// more, where truncation is the floor: a colour or light level of a corner.
inline std::uint8_t byte_of(float value, float most) {
  return static_cast<std::uint8_t>(static_cast<int>(std::min(value + 0.5f, most)));
}

// What the emit step needs of a quad that does not hang on where it is
// placed: worked out once a quad of the cache, not once a placement.
struct Prepared {
  enum class List : std::uint8_t { solid, cutout, translucent };
  std::array<std::array<std::int16_t, 2>, 4> uv{};  // inset, in 1/4096
  // Corners on the 1/1024 grid, in 1/1024, as most are: then a placed corner
  // is the cell's plus these, exactly what rounding the sum gives.
  bool on_grid = false;
  std::array<std::array<std::int32_t, 3>, 4> corners{};
  float shade = 1;
  List list = List::solid;
};

Prepared prepare(const Mesher& mesher, const kv_core::block::Block& block, const quad::Quad& quad);

class Emitter {
 public:
  Emitter(const Mesher& mesher, const snapshot::Snapshot& snapshot, bool smooth, Mesh& out);

  // `cell` is one of the section's own, local 0..15; `fluid` marks the quads of a fluid surface, lit by the
  // brighter of the cell and the cell in front.
  // Most quads of a section are culled: that test is inline, the rest not.
  void emit(kv_core::math::BlockPos cell, kv_core::block::StateId state, const kv_core::block::Block& block,
            const quad::Quad& quad, const Prepared& prepared, bool fluid) {
    if (quad.cull_face != quad::never_culled && culled(cell, state, block, quad.cull_face)) return;
    emit_kept(cell, state, quad, prepared, fluid);
  }

 private:
  bool culled(kv_core::math::BlockPos cell, kv_core::block::StateId state, const kv_core::block::Block& block,
              std::uint8_t face) const {
    // The cell is one of the section's own, so its neighbours are all held.
    const kv_core::block::StateId next = snapshot_.blocks[static_cast<std::size_t>(
        static_cast<std::ptrdiff_t>(snapshot::Snapshot::index(cell)) + snapshot::face_steps[face < 5 ? face : 5])];
    if (next == 0) return false;
    if (next == snapshot::unloaded || mesher_.opaque_cube(next)) return true;
    return culled_by_shape(next, state, block, face);
  }
  // The neighbour is neither air, unloaded nor an opaque cube.
  bool culled_by_shape(kv_core::block::StateId next, kv_core::block::StateId state, const kv_core::block::Block& block,
                       std::uint8_t face) const;
  void emit_kept(kv_core::math::BlockPos cell, kv_core::block::StateId state, const quad::Quad& quad,
                 const Prepared& prepared, bool fluid);
  bool snow_above(kv_core::math::BlockPos cell) const;
  // False, with one warning a mesh, once the section holds its most quads.
  bool room_for_quad();

  const Mesher& mesher_;
  const kv_core::registry::Registry& registry_;
  const snapshot::Snapshot& snapshot_;
  bool smooth_;
  Mesh& out_;
  snapshot::TintCache tints_;
  std::size_t quads_ = 0;
};

}  // namespace kv_render::mesh
