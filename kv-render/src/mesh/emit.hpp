#pragma once

// The emit step of one mesh: culls a quad against its neighbour, tints,
// lights and shades it, packs it into four vertices and appends them to the
// solid, cutout or translucent list.

#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <array>

namespace kv_render::mesh {

class Emitter {
 public:
  Emitter(const Mesher& mesher, const snapshot::Snapshot& snapshot, bool smooth, Mesh& out);

  // `cell` is local; `fluid` marks the quads of a fluid surface, lit by the
  // brighter of the cell and the cell in front.
  void emit(kv_core::math::BlockPos cell, kv_core::block::StateId state, const kv_core::block::Block& block,
            const quad::Quad& quad, bool fluid);

 private:
  bool culled(kv_core::math::BlockPos cell, kv_core::block::StateId state, const kv_core::block::Block& block,
              std::uint8_t face) const;
  bool snow_above(kv_core::math::BlockPos cell) const;
  std::vector<vertex::BlockVertex>& list_for(const kv_core::block::Block& block, const quad::Quad& quad);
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
