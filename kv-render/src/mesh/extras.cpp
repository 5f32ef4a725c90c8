/*
 * Gathers what a section mesh carries besides its quads: particle emitters, candle flame points,
 * and records for signs, pictures, armour stands and moving parts built from block entities.
 * `from_state` is the cheap per-block test the mesher makes before calling `collect` for a cell,
 * so it must hold for every block `emitter_kind` could give an emitter or that has candle flames.
 * `collect` then appends to the `Extras` vectors. Emitter and entity records get world positions
 * (`origin() + cell`), while flame points stay in section coordinates.
 */
#include "kv_render/mesh/extras.hpp"

#include "shapes/emitters.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <algorithm>
#include <string_view>

namespace kv_render::mesh::extras {

using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;

namespace {

// A kind above every value `emitter_kind` returns (0 to 16), so it never collides with a real
// emitter.
constexpr std::uint8_t no_emitter = 255;

// Index i gives kind 3 + i, so these six fill kinds 3 to 8. A block carrying two of the tags gets
// the earlier one.
constexpr std::string_view emitter_tags[] = {"emit_smoke",  "emit_flame",  "emit_steam",
                                             "emit_petals", "emit_sparks", "emit_bubbles"};

// The particles a block gives off, by the first rule that holds.
std::uint8_t emitter_kind(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry,
                          const Block& block, BlockPos cell, StateId state) {
  // Checked before any shape rule, so a block whose `lit` property is off gives nothing, whatever
  // its shape or tags.
  if (block.has_prop(Prop::lit) && !block.get_bool(state, Prop::lit)) return no_emitter;
  const std::string_view name = block.name;
  const bool gives_light = registry.state_light[state] != 0;
  switch (block.shape.kind) {
    case ShapeKind::portal:
      return name == "hell_portal" ? 13 : name == "void_portal" ? 14 : 12;
    case ShapeKind::wire:
      return block.get(state, Prop::power) != 0 ? 2 : no_emitter;
    case ShapeKind::torch:
      // A torch or fluid that gives no light is not returned here. It falls through to the name
      // and tag rules below.
      if (gives_light) return name.size() > 7 && name.starts_with("redstone") ? 1 : 0;
      break;
    case ShapeKind::fluid:
      // Sparks rise only from a surface open to the air.
      if (gives_light) return snapshot.state(cell + BlockPos(0, 1, 0)) != 0 ? no_emitter : 11;
      break;
    default:
      break;
  }
  if (name == "fire") return 10;
  if (name == "note_block" && block.get_bool(state, Prop::powered)) return 9;
  // Leaves emit only when the cell directly below holds state 0. Leaves that are neither cherry
  // nor maple go on to the tag loop.
  if (block.has_tag("leaves") && snapshot.state(cell - BlockPos(0, 1, 0)) == 0) {
    if (name.starts_with("cherry")) return 15;
    if (name.starts_with("maple")) return 16;
  }
  for (std::uint8_t i = 0; i < std::size(emitter_tags); ++i) {
    if (block.has_tag(emitter_tags[i])) return static_cast<std::uint8_t>(3 + i);
  }
  return no_emitter;
}

// The facing a sign or picture shows to the scene code: 0 north, 1 east,
// 2 south, 3 west, as the shapes turn.
std::uint8_t facing_byte(const Block& block, StateId state) {
  // Masks the facing to two bits, then flips bit 1: facing 0 gives 2, 1 gives 3, 2 gives 0, 3
  // gives 1.
  return block.has_prop(Prop::facing) ? static_cast<std::uint8_t>((block.get(state, Prop::facing) & 3) ^ 2) : 0;
}

}  // namespace

// Covers every case `emitter_kind` can return an emitter for, plus candles for their flames. It
// may say true where no emitter results, for example a torch that gives no light.
bool Extras::from_state(const Block& block) {
  switch (block.shape.kind) {
    case ShapeKind::portal:
    case ShapeKind::wire:
    case ShapeKind::torch:
    case ShapeKind::fluid:
    case ShapeKind::candle:
      return true;
    default:
      return block.name == "fire" || block.name == "note_block" || block.has_tag("leaves") ||
             std::any_of(std::begin(emitter_tags), std::end(emitter_tags),
                         [&](std::string_view tag) { return block.has_tag(tag); });
  }
}

void Extras::collect(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry, BlockPos cell,
                     StateId state) {
  const Block& block = registry.block_of(state);
  const BlockPos pos = snapshot.origin() + cell;
  if (const std::uint8_t kind = emitter_kind(snapshot, registry, block, cell, state); kind != no_emitter) {
    emitters.push_back({pos, state, kind});
  }

  // Each spot becomes one flame point. With `spot.x` = 7, x is cell.x + 8/16, the middle of the
  // cell, and the height is 0.4375, which is 7/16.
  if (block.shape.kind == ShapeKind::candle && block.get_bool(state, Prop::lit)) {
    for (const glm::vec2 spot : shapes::lamps::candle_spots(block.get(state, Prop::count))) {
      flames.emplace_back(cell.x + (spot.x + 1) / 16, cell.y + 0.4375f, cell.z + (spot.y + 1) / 16);
    }
  }

  const kv_core::blockentity::BlockEntity* entity = snapshot.entity(cell);
  if (!entity) return;
  const std::uint8_t light = snapshot.light_at(cell);
  // The light byte packs sky light in its high nibble and block light in its low one: 0xF3 gives
  // sky 15 and lamp 3.
  const std::uint8_t sky = light >> 4, lamp = light & 15;
  if (const auto* sign = std::get_if<kv_core::blockentity::SignText>(entity)) {
    const bool written =
        std::any_of(sign->lines.begin(), sign->lines.end(), [](const std::string& line) { return !line.empty(); });
    // A sign whose lines are all empty produces no record.
    if (!written) return;
    const auto on_wall = static_cast<std::uint8_t>(block.get(state, Prop::face) == 1);
    signs.push_back({sign->lines, pos, sky, lamp, on_wall, facing_byte(block, state), sign->dye});
  } else if (const auto* picture = std::get_if<kv_core::blockentity::Picture>(entity)) {
    pictures.push_back({picture->pixels, pos, picture->width, picture->height, sky, lamp, facing_byte(block, state)});
  } else if (const auto* stand = std::get_if<kv_core::blockentity::ArmourStand>(entity)) {
    const std::uint64_t worn = kv_core::wear::shown(stand->worn);
    // A stand that shows nothing produces no record.
    if (worn == 0) return;
    // Each facing step is a quarter turn: facing 3 gives a yaw of 270.
    const float yaw = block.has_prop(Prop::facing) ? block.get(state, Prop::facing) * 90.0f : 0.0f;
    stands.push_back({worn, pos, yaw, sky, lamp});
  } else if (const auto* moving_part = std::get_if<kv_core::blockentity::MovingPart>(entity)) {
    moving.push_back({pos, moving_part->state, sky, lamp, moving_part->direction, moving_part->extending});
  }
}

}  // namespace kv_render::mesh::extras
