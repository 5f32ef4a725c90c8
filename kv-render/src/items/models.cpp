/*
 * Builds item models and caches them by key. get covers an item at a texture variant, either a
 * flat sprite from the texture's first frame or, for block_variant, the block's item state meshed
 * alone. state caches by block state, woven by item and data with a size limit, and stack picks
 * between woven and get. block_model turns a lone block's mesh quads into item quads centred on
 * the origin, applies the tint and marks translucent models as blended.
 */
#include "kv_render/items/models.hpp"

#include "kv_core/registry.hpp"
#include "kv_core/weave.hpp"
#include "kv_render/items/sprite.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/shapes.hpp"

#include <glm/geometric.hpp>

namespace kv_render::items {

namespace {

using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::item::Kind;
using kv_core::registry::Registry;
using mesh::quad::Quad;
using textures::mips::Alpha;

// The state an item shows of its block: stairs turned south, anything else
// with a four-way facing turned north. A six-way facing keeps its default, so
// a hopper's spout points down.
StateId item_state(const Block& block) {
  const StateId state = block.default_state();
  if (block.shape.kind == ShapeKind::stairs) return block.with(state, Prop::facing, 0);
  if (block.has_prop(Prop::facing)) return block.with(state, Prop::facing, 2);
  return state;
}

// A fence item is two posts and two rails, not a fence joined to nothing, all
// in the block's own texture.
std::vector<Quad> fence_quads(const Block& block) {
  static constexpr mesh::shapes::PixelBox boxes[] = {
      {{0, 0, 6}, {4, 16, 10}}, {{12, 0, 6}, {16, 16, 10}}, {{4, 12, 7}, {12, 15, 9}}, {{4, 6, 7}, {12, 9, 9}}};
  std::vector<Quad> quads;
  for (const auto& box : boxes) mesh::shapes::box(quads, box, mesh::shapes::one_texture(block.particle_texture));
  return quads;
}

ItemModel block_model(const mesh::Mesher& mesher, StateId state, const kv_core::blockentity::BlockEntity* entity) {
  const Registry& registry = mesher.registry();
  ItemModel model{.block = 1};
  // An out-of-range state yields an empty block model.
  if (state >= registry.state_block.size()) return model;
  const Block& block = registry.block_of(state);

  std::vector<Quad> quads;
  if (block.shape.kind == ShapeKind::fence) {
    quads = fence_quads(block);
  } else if (block.shape.kind == ShapeKind::wall) {
    // Joined east and west with the post raised, as the item shows a wall.
    const StateId plain = block.with(state, Prop::variant, 0);
    // Neighbours east, west and above are handed to the mesher so the wall meshes joined and with
    // its post raised.
    const std::pair<kv_core::math::BlockPos, StateId> around[] = {{{1, 0, 0}, plain}, {{-1, 0, 0}, plain}, {{0, 1, 0}, plain}};
    quads = mesh::mesh_alone(registry, plain, entity, around);
  } else {
    quads = mesh::mesh_alone(registry, state, entity, {});
  }

  const std::vector<Alpha>& alpha = mesher.alpha();
  model.quads.reserve(quads.size());
  for (const Quad& quad : quads) {
    const bool overlay = quad.flags & mesh::quad::flag::overlay;
    const glm::vec3 normal = mesh::quad::normal(quad.corners);
    ItemQuad item{.uv = quad.uv, .layer = quad.layer};
    for (std::size_t k = 0; k < 4; ++k) {
      // An overlay sits just above the face it covers.
      item.corners[k] = quad.corners[k] - glm::vec3(0.5f) + (overlay ? normal * 0.002f : glm::vec3(0));
    }
    item.normal = normal;
    // The modulo keeps the index within tint_colour's cases; e.g. a colour of 200 under 134 gives
    // 105 with integer division.
    const auto tint = tint_colour(quad.tint % 4);
    for (std::size_t c = 0; c < 3; ++c) item.colour[c] = static_cast<std::uint8_t>(quad.color[c] * tint[c] / 255);
    item.unshaded = quad.flags & (mesh::quad::flag::glow | mesh::quad::flag::no_shade) ? 1 : 0;
    model.quads.push_back(item);
    // One translucent non-overlay face of a block outside the cutout layer marks the whole model
    // blended.
    if (!overlay && quad.layer < alpha.size() && alpha[quad.layer] == Alpha::translucent &&
        block.layer != kv_core::block::Layer::cutout)
      model.blended = 1;
  }
  return model;
}

ModelRef shared(ItemModel model) { return std::make_shared<const ItemModel>(std::move(model)); }

}  // namespace

// Kinds 3 and above all take the default colour.
std::array<std::uint8_t, 3> tint_colour(unsigned kind) {
  switch (kind) {
    case 0:
      return {255, 255, 255};
    case 1:
      return {134, 184, 84};
    case 2:
      return {108, 165, 70};
    default:
      return {74, 143, 214};
  }
}

std::array<std::uint8_t, 3> icon_tint(const Registry& registry, const kv_core::item::Item& item,
                                      kv_core::block::TextureId texture) {
  if (item.kind.kind != Kind::block || texture >= registry.textures.names.size() ||
      !registry.textures.names[texture].starts_with("block/"))
    return tint_colour(0);
  return tint_colour(static_cast<unsigned>(registry.blocks[item.kind.block].tint));
}

std::uint16_t variant_of(const Registry& registry, const kv_core::item::Item& item,
                         const kv_core::item::ItemStack& stack) {
  // A crossbow whose data mentions "loaded" shows its fourth extra texture, or its icon if it has
  // fewer.
  if (item.kind.kind == Kind::crossbow && stack.data && stack.data->find("loaded") != std::string::npos)
    return item.extra_textures.size() > 3 ? item.extra_textures[3] : item.icon;
  const std::uint16_t icon = item.icon;
  if (item.kind.kind != Kind::block || icon >= registry.textures.names.size() ||
      !registry.textures.names[icon].starts_with("block/"))
    return icon;
  // These block shapes are shown as their meshed block model instead of the icon texture.
  switch (registry.blocks[item.kind.block].shape.kind) {
    case ShapeKind::lantern:
    case ShapeKind::chain:
    case ShapeKind::flower_pot:
    case ShapeKind::cake:
    case ShapeKind::sign:
    case ShapeKind::hopper:
      return block_variant;
    default:
      return icon;
  }
}

ModelRef ItemModels::get(const mesh::Mesher& mesher, kv_core::item::ItemId item, std::uint16_t variant) {
  // The item is in the high 16 bits and the variant in the low, e.g. item 5 at variant 3 gives
  // 0x50003.
  const std::uint32_t key = std::uint32_t{item} << 16 | variant;
  if (const auto found = variants_.find(key); found != variants_.end()) return found->second;
  const Registry& registry = mesher.registry();
  ModelRef model = empty_model();
  if (item < registry.items.size()) {
    const kv_core::item::Item& entry = registry.items[item];
    if (variant == block_variant) {
      if (entry.kind.kind == Kind::block)
        model = shared(block_model(mesher, item_state(registry.blocks[entry.kind.block]), nullptr));
    } else if (variant < registry.textures.pictures.size() && !registry.textures.pictures[variant].frames.empty()) {
      model = shared({sprite_quads(registry.textures.pictures[variant].frames.front(), variant,
                                   icon_tint(registry, entry, variant))});
    }
  }
  // Misses are cached as the empty model too, so a failing lookup is only built once.
  variants_.emplace(key, model);
  return model;
}

ModelRef ItemModels::state(const mesh::Mesher& mesher, StateId state) {
  if (const auto found = states_.find(state); found != states_.end()) return found->second;
  // block_model itself turns an out-of-range state into an empty model.
  ModelRef model = shared(block_model(mesher, state, nullptr));
  states_.emplace(state, model);
  return model;
}

ModelRef ItemModels::woven(const mesh::Mesher& mesher, const kv_core::item::ItemStack& stack) {
  const Registry& registry = mesher.registry();
  if (stack.item >= registry.items.size()) return nullptr;
  const kv_core::item::Item& item = registry.items[stack.item];
  if (item.kind.kind != Kind::block) return nullptr;
  const Block& block = registry.blocks[item.kind.block];
  if (!kv_core::weave::is_woven(block)) return nullptr;

  auto key = std::pair(stack.item, stack.data);
  if (const auto found = woven_.find(key); found != woven_.end()) return found->second;
  // Holders keep their own references, so emptying frees nothing in use.
  if (woven_.size() >= woven_limit) woven_.clear();
  // The stack's data is decoded into a design and handed to the mesher as the block's entity.
  const kv_core::blockentity::BlockEntity design = kv_core::weave::Design::of_item(stack.data).entity();
  ModelRef model = shared(block_model(mesher, item_state(block), &design));
  woven_.emplace(std::move(key), model);
  return model;
}

ModelRef ItemModels::stack(const mesh::Mesher& mesher, const kv_core::item::ItemStack& stack) {
  const Registry& registry = mesher.registry();
  // Item 0, an unknown item or an empty stack has no model.
  if (stack.item == 0 || stack.item >= registry.items.size() || stack.count == 0) return nullptr;
  if (ModelRef model = woven(mesher, stack)) return model;
  return get(mesher, stack.item, variant_of(registry, registry.items[stack.item], stack));
}

}  // namespace kv_render::items
