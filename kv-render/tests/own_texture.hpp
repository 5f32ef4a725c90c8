#pragma once

// A registry of one block whose own texture differs from its faces, for
// tests of what shows "the block's texture":
//
//   const auto registry = kv_render_test::own_texture_registry("fire", "cross");
//   const auto own = registry->textures.id("block/fire");  // its faces show "block/fire_side"

#include "kv_core/registry.hpp"

#include <memory>
#include <string_view>

namespace kv_render_test {

// The block `name` of `shape`, its faces in "block/{name}_side" and its own
// texture "block/{name}", and its item.
std::shared_ptr<const kv_core::registry::Registry> own_texture_registry(std::string_view name,
                                                                        std::string_view shape);

}  // namespace kv_render_test
