/*
 * Builds a one-block registry whose faces use a darker "_side" picture, while its particle texture
 * is the block's own name.
 */
#include "own_texture.hpp"

#include "kv_test/registry.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kv_render_test {

std::shared_ptr<const kv_core::registry::Registry> own_texture_registry(std::string_view name,
                                                                        std::string_view shape) {
  kv_test::RegistryBuilder builder;
  builder.texture(fmt::format("block/{}_side", name), kv_test::solid_px("#604020"))
      .texture(fmt::format("block/{}", name), kv_test::solid_px("#c08040"))
      .blocks(fmt::format("[[block]]\nid = '{0}'\nshape = '{1}'\ntex = {{ all = '{0}_side', particle = '{0}' }}\n",
                          name, shape));
  const kv_core::block::Block& block = builder.block(name);
  // Face index 2 stands for the faces, checked to differ from the particle texture.
  EXPECT_NE(block.particle_texture, block.face_textures[2]) << name;
  // The builder's registry is moved into a shared const registry.
  return std::make_shared<const kv_core::registry::Registry>(std::move(builder.registry()));
}

}  // namespace kv_render_test
