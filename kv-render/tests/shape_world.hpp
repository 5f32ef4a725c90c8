#pragma once

// A world of hand-made blocks for the shape emitters' tests: each block has
// exactly the shape, properties, flags, tags, textures and light it is given,
// and a block's quads are read through the shape dispatch at a place in the
// world.

#include "mesh/shapes/emitters.hpp"

#include "kv_core/registry.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/registry.hpp"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv_test {

struct NewBlock {
  std::string name{};
  kv_core::block::ShapeKind shape = kv_core::block::ShapeKind::cube;
  kv_core::block::Props props{};
  std::vector<kv_core::block::TextureId> alternates{};
  std::vector<std::string> tags{};
  std::uint32_t flags = kv_core::block::flag::solid;
  std::uint8_t light = 0;
  // Face textures down, up, north, south, west, east; the side texture is
  // the north one.
  std::array<kv_core::block::TextureId, 6> faces{1, 2, 3, 4, 5, 6};
};

class ShapeWorld : public testing::Test {
 protected:
  ShapeWorld() { world.registry.palette = *kv_core::pixel::Palette::parse(test_palette()); }

  kv_core::block::BlockId add(const NewBlock& given) {
    kv_core::block::Block block;
    block.name = given.name;
    block.shape.kind = given.shape;
    block.props = given.props;
    block.flags = given.flags;
    block.tags = given.tags;
    block.light = given.light;
    block.face_textures = given.faces;
    block.extra_textures = given.alternates;
    block.state_count = static_cast<std::uint16_t>(kv_core::block::state_count(given.props));
    return kv_core::registry::push_block(world.registry, std::move(block));
  }
  kv_core::block::Block& block(kv_core::block::BlockId id) { return world.registry.blocks[id]; }
  kv_core::block::StateId state(kv_core::block::BlockId id,
                                const std::vector<std::pair<kv_core::block::Prop, unsigned>>& values = {}) const {
    return world.state(id, values);
  }

  // The quads of `state` at `pos` through the shape dispatch.
  std::vector<kv_render::mesh::quad::Quad> quads_of(kv_core::block::StateId state,
                                                    kv_core::math::BlockPos pos = {0, 10, 0},
                                                    const kv_core::blockentity::BlockEntity* entity = nullptr,
                                                    bool in_world = true) const {
    std::vector<kv_render::mesh::quad::Quad> quads;
    const auto& registry = world.registry;
    kv_render::mesh::shapes::shape_quads(
        {registry, world.world, registry.block_of(state), state, entity, pos, in_world}, quads);
    return quads;
  }

  BlockWorld world;
};

// Within 1/10000 of a block on every axis.
inline bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// The smallest box holding every corner of the quads, in pixels.
inline kv_render::mesh::shapes::PixelBox bounds(const std::vector<kv_render::mesh::quad::Quad>& quads) {
  kv_render::mesh::shapes::PixelBox box{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (const auto& quad : quads) {
    for (const glm::vec3& corner : quad.corners) {
      box.min = glm::min(box.min, corner * 16.0f);
      box.max = glm::max(box.max, corner * 16.0f);
    }
  }
  return box;
}

}  // namespace kv_test
