#pragma once

// The shape dispatch: the quads of one block state, by its shape code. For
// now every shape but "none" and "fluid" is drawn as a full cube of the
// block's six face textures, each face culled by its neighbour and tinted
// with the block's tint.

#include "kv_core/blockentity.hpp"
#include "kv_core/world.hpp"
#include "kv_render/mesh/quad.hpp"

#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::mesh::shapes {

// What a shape may read while it is built.
struct ShapeContext {
  const kv_core::registry::Registry& registry;
  const kv_core::world::BlockSource& source;
  const kv_core::block::Block& block;
  kv_core::block::StateId state = 0;
  const kv_core::blockentity::BlockEntity* entity = nullptr;
  kv_core::math::BlockPos pos{};  // in the world
  bool in_world = true;           // false for a block drawn alone (item models)
};

// Appends the block's quads.
void shape_quads(const ShapeContext& context, std::vector<quad::Quad>& quads);

}  // namespace kv_render::mesh::shapes
