// Family members: the stairs, slabs, fences and the like that a block's
// `family` words derive from it, each a block of its own with its own item.

#include "registry/building.hpp"

namespace kv_core::registry {
namespace {

using block::Block;
using block::Prop;
using block::ShapeKind;

// The part of a block's name that its members are named after: oak_planks
// gives oak_stairs, stone_bricks stone_brick_stairs.
std::string family_stem(std::string_view name) {
  // Endings are tried in order and the first that matches wins. Plural endings become singular,
  // while "_planks" and "_block" are dropped whole, so oak_planks gives oak and stone_bricks gives
  // stone_brick.
  constexpr std::pair<std::string_view, std::string_view> endings[] = {
      {"_planks", ""}, {"_bricks", "_brick"}, {"_tiles", "_tile"}, {"_block", ""}, {"_shingles", "_shingle"}};
  for (const auto& [ending, replacement] : endings) {
    if (name.ends_with(ending))
      return std::string(name.substr(0, name.size() - ending.size())) + std::string(replacement);
  }
  // A bare "bricks" has no underscore before its ending, so none of the endings catches it; it is
  // made singular here so that its members become brick_stairs and the like. Any other name is
  // used whole, so stone gives stone_stairs.
  if (name == "bricks") return "brick";
  return std::string(name);
}

// How a member reacts to use follows from its shape alone. Fence gates, doors and trapdoors toggle
// open, buttons and signs keep kinds of their own, and every other shape gets none.
block::InteractKind member_interact(ShapeKind shape) {
  switch (shape) {
    case ShapeKind::button:
      return block::InteractKind::button;
    case ShapeKind::sign:
      return block::InteractKind::sign;
    case ShapeKind::fence_gate:
    case ShapeKind::door:
    case ShapeKind::trapdoor:
      return block::InteractKind::toggle_open;
    default:
      return block::InteractKind::none;
  }
}

// The member of `base` in `shape`, before the pictures a few shapes look for
// of their own.
Block member_of(const Block& base, BlockId base_id, std::string name, std::string_view stem, std::string_view word,
                ShapeKind shape) {
  namespace flag = block::flag;
  Block member;
  member.name = std::move(name);
  // The stem and the family word are each turned into display text and joined by a space. For
  // example, stem oak and word stairs give the two converted words, side by side.
  member.display_name = fmt::format("{} {}", display_name_from_id(stem), display_name_from_id(word));
  member.extra_textures = base.extra_textures;
  member.face_textures = base.face_textures;
  member.particle_texture = base.particle_texture;
  member.overlay_texture = base.overlay_texture;
  member.tags = base.tags;
  member.colour = base.colour;
  member.interact.kind = member_interact(shape);
  // A pressure plate whose base is tagged "weighted" carries only the power property. Every other
  // member takes its shape's usual properties.
  member.props = shape == ShapeKind::pressure_plate && base.has_tag("weighted") ? block::Props{Prop::power}
                                                                                : block::shape_props(shape);
  member.family_base = base_id;
  member.shape.kind = shape;
  member.hardness = base.hardness;

  // Buttons, pressure plates and signs are never solid, and every other member is. Of the base's
  // flags, only flammable and cull_same carry over.
  const bool loose = shape == ShapeKind::button || shape == ShapeKind::pressure_plate || shape == ShapeKind::sign;
  member.flags = (loose ? 0 : flag::solid) | (base.flags & (flag::flammable | flag::cull_same));
  if (shape == ShapeKind::carpet || shape == ShapeKind::pressure_plate) member.flags |= flag::needs_floor;

  member.state_count = static_cast<std::uint16_t>(block::state_count(member.props));
  // The default state is the mixed-radix offset of each property's fallback value. With two
  // properties of 4 and 2 values and fallbacks 1 and 1, pack_state gives 1*1 + 4*1 = 5.
  member.default_offset = pack_state(member.props, [&](Prop prop) { return block::fallback_value(prop, shape); });
  // The thin shapes (pane, door, trapdoor and sign) draw as cutout unless their base is
  // translucent. All other members keep the base's layer.
  const bool sheet =
      shape == ShapeKind::pane || shape == ShapeKind::door || shape == ShapeKind::trapdoor || shape == ShapeKind::sign;
  member.layer = !sheet                                    ? base.layer
                 : base.layer == block::Layer::translucent ? block::Layer::translucent
                                                           : block::Layer::cutout;
  member.tint = base.tint;
  member.sound = base.sound;
  member.tab = shape == ShapeKind::button || shape == ShapeKind::pressure_plate ? block::Tab::redstone : base.tab;
  // Only slabs, stairs and walls take the base's light. The rest keep the light a default Block
  // has, and every member's opacity is set to 0 below.
  if (shape == ShapeKind::slab || shape == ShapeKind::stairs || shape == ShapeKind::wall) member.light = base.light;
  member.opacity = 0;
  return member;
}

}  // namespace

void Registry::add_family(BlockId base_id, const block::RawBlock& definition) {
  if (definition.family.empty()) return;
  const std::string stem = family_stem(blocks[base_id].name);
  // Pictures of the member's own that are used only when they exist.
  const auto own_texture = [&](std::string_view name) -> std::optional<TextureId> {
    // The key is checked before tex is called, so a picture the textures do not have gives nullopt
    // instead of a lookup.
    if (!textures.key_for(name, "block")) return std::nullopt;
    return tex(name, "block");
  };

  for (const std::string& word : definition.family) {
    std::string name = fmt::format("{}_{}", stem, word);
    // A name that is already a block is left as it is, with no warning, and no second block of
    // that name is added.
    if (block_ids.contains(name)) continue;
    const std::optional<ShapeKind> shape = block::parse_shape(word);
    if (!shape) {
      warn(*this, "{}: unknown family member {}", blocks[base_id].name, word);
      continue;
    }
    Block member = member_of(blocks[base_id], base_id, std::move(name), stem, word, *shape);
    // When next_run refuses the member's state count, the member is dropped with a warning before
    // anything is pushed. No block or item is then added for it.
    if (!next_run(member.state_count)) {
      warn(*this, "block {}: out of block states", member.name);
      continue;
    }

    // A pane's first two faces take {stem}_pane_top when it exists. Otherwise face 0 copies face 1
    // from the base.
    if (*shape == ShapeKind::pane) {
      if (const auto top = own_texture(fmt::format("{}_pane_top", stem))) {
        member.face_textures[0] = *top;
        member.face_textures[1] = *top;
      } else {
        member.face_textures[0] = member.face_textures[1];
      }
    } else if (*shape == ShapeKind::door) {
      const std::string top_name = fmt::format("{}_door_top", stem);
      const std::string bottom_name = fmt::format("{}_door_bottom", stem);
      // A door needs both its top and its bottom picture. Then every face shows the bottom, and
      // the extras hold bottom and then top, which shape_icon in items.cpp reads as extra[1]. When
      // either is missing, both extras fall back to face 2.
      if (textures.key_for(top_name, "block") && textures.key_for(bottom_name, "block")) {
        const TextureId bottom = tex(bottom_name, "block");
        const TextureId top = tex(top_name, "block");
        member.face_textures.fill(bottom);
        member.extra_textures = {bottom, top};
      } else {
        warn(*this, "missing door textures for {}", stem);
        member.extra_textures = {member.face_textures[2], member.face_textures[2]};
      }
    } else if (*shape == ShapeKind::trapdoor) {
      // Without a {stem}_trapdoor picture, the trapdoor silently keeps the pictures it copied from
      // its base.
      if (const auto own = own_texture(fmt::format("{}_trapdoor", stem))) {
        member.face_textures.fill(*own);
        member.particle_texture = *own;
      }
    }

    // Each member gets an item with empty lore. The optional id that add_block_item returns is not
    // used here.
    const BlockId added = push_block(*this, std::move(member));
    add_block_item(added, "");
  }
}

}  // namespace kv_core::registry
