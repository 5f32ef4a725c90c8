#pragma once

// The emit step of one mesh: culls a quad against its neighbour, tints,
// lights and shades it, packs it into four vertices and appends them to the
// solid, cutout or translucent list.

#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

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
  // Added as bits, not chosen by branches: the rest is a coin toss.
  return static_cast<std::int16_t>(truncated + int{rest >= 0.5f} - int{rest <= -0.5f});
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
  // A vertex ready to copy: its corner with the layer (see in_cell), its
  // inset uv in 1/4096 and the corner of the face's light cell it takes its
  // light from (see on_light_corners).
  struct Vertex {
    std::uint64_t pos_layer = 0;  // std::array<std::int16_t, 4>
    std::uint32_t uv = 0;         // std::array<std::int16_t, 2>
    std::uint32_t corner = 0;
  };
  std::array<Vertex, 4> vertices{};
  // Corners inside the cell on the 1/1024 grid, as most are: then a placed
  // corner is the cell's plus its pos_layer, in 1/1024, exactly what rounding
  // the sum gives.
  bool in_cell = false;
  // Corners on the corners of the face's light cell, as a cube's are: then a
  // vertex takes the light of its corner with no blend.
  bool on_light_corners = false;
  // A cube's face, as most kept quads are: in the cell, on the light cell's
  // corners, neither glowing nor double-sided.
  bool cube = false;
  float shade = 1;
  // The quad's colour shaded, and as bytes unoccluded, under a white tint,
  // as most quads take: the division of the tint is the slowest of colouring.
  std::array<float, 3> plain{};
  std::array<std::uint8_t, 4> plain_bytes{};
  List list = List::solid;
};

Prepared prepare(const Mesher& mesher, const kv_core::block::Block& block, const quad::Quad& quad);

struct Mesher::CacheCell {
  std::once_flag filled;
  std::atomic<bool> ready = false;  // set once filled: the common case skips the once-flag
  const kv_core::block::Block* block = nullptr;
  std::vector<quad::Quad> quads;
  std::vector<Prepared> prepared;  // one a quad
  bool all_cullable = true;        // every quad has a cull face
  // What the neighbours leave of the quads, by the faces they hide (bit f:
  // face f): which of the first 32, a bit each, and the vertices of all of
  // them by Prepared::List.
  struct Left {
    std::uint32_t quads = 0;
    std::array<std::uint32_t, 3> vertices{};
  };
  std::vector<Left> left;  // 64
};

// A cell of the section with quads to emit, in the order met.
struct Visible {
  std::uint16_t at;  // snapshot index
  kv_core::block::StateId state;
  std::uint8_t x, y, z;
  std::uint8_t hidden;   // bit f: the neighbour across face f hides that face
  bool cached;           // has the cached quads of its state, after its placed ones
  std::uint32_t placed;  // drawn first: the next quads of the mesh's Placed
};

// A quad built at its place, of a rebuilt block or of the water in a fluid
// cell or around a water plant, gathered ahead so that the lists are sized
// for it too.
struct Placed {
  const kv_core::block::Block* block;
  quad::Quad quad;
  Prepared prepared;
  bool fluid;
};

class Emitter {
 public:
  Emitter(const Mesher& mesher, const snapshot::Snapshot& snapshot, bool smooth, Mesh& out);

  // Bit f: the neighbour across face f of the section's own cell at index
  // `at` hides the face it touches, being an opaque cube or unloaded.
  std::uint8_t hidden_faces(std::size_t at) const {
    std::uint32_t hidden = 0;
    for (std::uint8_t face = 0; face < 6; ++face) {
      hidden |= std::uint32_t{(cells_[step(at, face)] & hides_bit) != 0} << face;
    }
    return static_cast<std::uint8_t>(hidden);
  }

  // Sizes the lists for about this many vertices each, by Prepared::List,
  // so that they rarely grow. They grow as needed all the same.
  void expect(const std::array<std::size_t, 3>& vertices);
  // Cuts the lists to the vertices written: call before reading them.
  void finish();

  // `cell` is one of the section's own, local 0..15; `fluid` marks the quads of a fluid surface, lit by the
  // brighter of the cell and the cell in front.
  // Most quads of a section are culled: that test is inline, the rest not.
  void emit(kv_core::math::BlockPos cell, kv_core::block::StateId state, const kv_core::block::Block& block,
            const quad::Quad& quad, const Prepared& prepared, bool fluid) {
    const std::size_t at = snapshot::Snapshot::index(cell);
    if (quad.cull_face != quad::never_culled && culled(at, state, block, quad.cull_face)) return;
    emit_kept(cell, at, state, quad, prepared, fluid);
  }
  // Every cell's quads, in order: its placed ones, the next of `placed`,
  // then its state's cached ones that the neighbours leave.
  void emit_cells(std::span<const Visible> cells, std::span<const Placed> placed);

 private:
  // The cell of index `at` is one of the section's own, so its neighbours,
  // and the cells around those in any face's plane, are all held.
  static std::size_t step(std::size_t at, std::uint8_t face) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + snapshot::face_steps[face < 5 ? face : 5]);
  }
  bool culled(std::size_t at, kv_core::block::StateId state, const kv_core::block::Block& block,
              std::uint8_t face) const {
    const kv_core::block::StateId next = snapshot_.blocks[step(at, face)];
    const std::uint16_t kind = kinds_[next];
    if (kind & Mesher::kind_hides) return true;
    return (kind & Mesher::kind_culls) && culled_by_shape(next, state, block, face);
  }
  // The neighbour may hide the face by its shape, and is not an opaque cube.
  bool culled_by_shape(kv_core::block::StateId next, kv_core::block::StateId state, const kv_core::block::Block& block,
                       std::uint8_t face) const;
  void emit_kept(kv_core::math::BlockPos cell, std::size_t at, kv_core::block::StateId state, const quad::Quad& quad,
                 const Prepared& prepared, bool fluid);
  // emit() for quads[i] prepared as prepared[i], a cached state's, for each
  // bit i of `picked`, none of them hidden by an opaque neighbour; inline in
  // the loop of emit_cells.
  [[gnu::always_inline]] inline void emit_picked(kv_core::math::BlockPos cell, std::size_t at,
                                                 kv_core::block::StateId state, const kv_core::block::Block& block,
                                                 const quad::Quad* quads, const Prepared* prepared,
                                                 std::uint32_t picked);
  // The same for a Prepared::cube quad of a state that gives off no light,
  // lit straight from the corners' sums; inline in the loop of emit_picked,
  // where most quads meet it.
  [[gnu::always_inline]] inline void emit_cube(kv_core::math::BlockPos cell, std::size_t at, const quad::Quad& quad,
                                               const Prepared& prepared);
  // R | G << 8 | B << 16: the biome's, or snow's for an overlay under snow.
  std::uint32_t tint_of(kv_core::math::BlockPos cell, std::size_t at, const quad::Quad& quad) {
    // Both halves read, not one after the other: overlays and the quads
    // under them alternate as no branch predictor guesses.
    const bool snowed = bool{(quad.flags & quad::flag::overlay) != 0} &
                        bool{(kinds_[snapshot_.blocks[step(at, kv_core::math::Face::up)]] & Mesher::kind_snow) != 0};
    return snowed ? snow_color : snapshot_.tint(tints_, quad.tint, cell.x, cell.z);
  }
  static constexpr std::uint32_t snow_color = 240 | 246 << 8 | 255 << 16;
  // Room for `count` more vertices at the end of list `list`: the lists are
  // sized ahead and written through, then cut by finish().
  vertex::BlockVertex* room(Prepared::List list, std::size_t count) {
    const auto index = static_cast<std::size_t>(list);
    const std::size_t written = written_[index];
    if (written + count > sizes_[index]) grow(index, written + count);
    written_[index] = written + count;
    return data_[index] + written;
  }
  void grow(std::size_t list, std::size_t least);
  void resize(std::size_t list, std::size_t size);
  // False, with one warning a mesh, once the section holds its most quads.
  bool room_for_quad() {
    if (quads_ >= most_quads_) return warn_full();
    ++quads_;
    return true;
  }
  bool warn_full();

  const Mesher& mesher_;
  const kv_core::registry::Registry& registry_;
  const snapshot::Snapshot& snapshot_;
  const std::uint16_t* kinds_;  // the mesher's, by state
  bool smooth_;
  std::array<std::vector<vertex::BlockVertex>*, 3> lists_;  // the mesh's, by Prepared::List
  snapshot::TintCache tints_;
  // Every snapshot cell as smooth light reads it, and whether it hides the
  // faces it touches or may by its shape, in bits smooth light leaves out.
  std::array<std::uint16_t, snapshot::cell_count> cells_;
  static constexpr std::uint16_t hides_bit = 0x4000;
  static constexpr std::uint16_t culls_bit = 0x2000;
  std::array<std::size_t, 3> written_{};  // vertices, by Prepared::List
  // The lists' sizes and data while they are written, by Prepared::List.
  std::array<std::size_t, 3> sizes_{};
  std::array<vertex::BlockVertex*, 3> data_{};
  std::size_t quads_ = 0;
  std::size_t most_quads_;
};

}  // namespace kv_render::mesh
