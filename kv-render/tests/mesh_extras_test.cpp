/*
 * Checks what Extras::collect gathers for one cell of a section snapshot: particle emitters,
 * candle flame points, and block-entity records for signs, armour stands, pictures and moving
 * parts. The fixture writes a state and its neighbours into a snapshot, optionally attaches a
 * block entity, then runs collect on that one cell and returns the result. The emitter test is
 * table-driven through kind_of, which also checks the emitter's world position and state. The
 * other tests read the flame and entity lists directly.
 */
#include "kv_render/mesh/extras.hpp"

#include "kv_render/mesh/snapshot.hpp"
#include "shape_world.hpp"

#include <optional>

namespace {

using glm::vec3;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::blockentity::BlockEntity;
using kv_core::math::BlockPos;
using kv_render::mesh::extras::Extras;
using kv_render::mesh::snapshot::Snapshot;

// The snapshot covers section {1, 2, -1}, so local cell {4, 5, 6} sits at world (20, 37, -10).
class SectionExtras : public kv_test::ShapeWorld {
 protected:
  // The extras of the cell `cell` holding `state`, with `around` placed
  // first (local cells, -1..16) and `entity` on the cell.
  Extras collect(StateId state, std::vector<std::pair<BlockPos, StateId>> around = {},
                 std::optional<BlockEntity> entity = {}) {
    // The cell is written before the neighbours. collect also receives state as an argument, as
    // well as reading the snapshot.
    snapshot.blocks[Snapshot::index(cell)] = state;
    for (const auto& [pos, other] : around) snapshot.blocks[Snapshot::index(pos)] = other;
    // Block entities are keyed by the local cell, the same key collect is handed.
    if (entity) snapshot.entities[cell] = *entity;
    Extras extras;
    extras.collect(snapshot, world.registry, cell, state);
    return extras;
  }
  // Returns nullopt when no emitter is produced. Otherwise it expects exactly one, placed at the
  // cell's world position and carrying the probed state, and returns its kind.
  std::optional<std::uint8_t> kind_of(StateId state, std::vector<std::pair<BlockPos, StateId>> around = {}) {
    // The snapshot is reset on every call because collect only writes cells. Neighbours left by
    // one table case would otherwise change the next.
    snapshot = Snapshot::empty({1, 2, -1}, 0);
    const Extras extras = collect(state, std::move(around));
    if (extras.emitters.empty()) return std::nullopt;
    EXPECT_EQ(extras.emitters.size(), 1u);
    // World position is section × 16 plus the local cell: (1·16 + 4, 2·16 + 5, -1·16 + 6) = (20,
    // 37, -10).
    EXPECT_EQ(extras.emitters[0].pos, BlockPos(16 + 4, 32 + 5, -16 + 6));
    EXPECT_EQ(extras.emitters[0].state, state);
    return extras.emitters[0].kind;
  }

  BlockPos cell{4, 5, 6};
  Snapshot snapshot = Snapshot::empty({1, 2, -1}, 0);
};

TEST_F(SectionExtras, EmitterKinds) {
  // Registers a block with flags 0, so none of these blocks counts as an opaque cube unless the
  // emitter logic reads its shape.
  const auto id = [&](const char* name, ShapeKind shape, kv_core::block::Props props = {},
                      std::vector<std::string> tags = {}, std::uint8_t light = 0) {
    return add({.name = name, .shape = shape, .props = props, .tags = tags, .flags = 0, .light = light});
  };
  const auto furnace = id("furnace", ShapeKind::cube, {Prop::lit}, {"emit_smoke"});
  const auto maple = id("maple_leaves", ShapeKind::cube, {}, {"leaves"});
  const auto cherry = id("cherry_leaves", ShapeKind::cube, {}, {"leaves", "emit_petals"});
  const auto lava = id("lava", ShapeKind::fluid, {Prop::level}, {}, 15);
  const auto water = id("water", ShapeKind::fluid, {Prop::level});
  const auto torch = id("torch", ShapeKind::torch, {Prop::lit}, {}, 14);
  const auto redstone_torch = id("redstone_torch", ShapeKind::torch, {Prop::lit}, {}, 7);
  const auto wire = id("wire", ShapeKind::wire, {Prop::power});
  const auto note = id("note_block", ShapeKind::cube, {Prop::powered});
  const auto fire = id("fire", ShapeKind::cross);
  const auto kettle = id("kettle", ShapeKind::model, {}, {"emit_steam", "emit_smoke"});
  const auto portal = id("portal", ShapeKind::portal, {Prop::axis});
  const auto hell = id("hell_portal", ShapeKind::portal, {Prop::axis});
  const auto void_portal = id("void_portal", ShapeKind::portal, {Prop::axis});
  const auto stone = id("stone", ShapeKind::cube);
  // Local neighbours straight above and below the cell. Leaves test the cell below, lava the cell
  // above.
  const BlockPos above = cell + BlockPos(0, 1, 0), below = cell - BlockPos(0, 1, 0);
  // The sentinel state the snapshot uses for a cell whose chunk is not loaded.
  constexpr StateId unloaded = kv_render::mesh::snapshot::unloaded;

  struct Case {
    const char* name;
    StateId state;
    std::vector<std::pair<BlockPos, StateId>> around;
    std::optional<std::uint8_t> kind;
  };
  // Each case names its expected kind, or nullopt for no emitter. A block's lit, power or powered
  // property at 0 suppresses its emitter. Leaves over a block emit nothing unless a tag gives them
  // one. Lava needs open air above, and an unloaded cell counts as covered. The kettle expects the
  // same kind as the lit furnace, which has only emit_smoke. So with both tags the smoke kind is
  // chosen, even though emit_steam is listed first on the block.
  const Case cases[] = {
      {"unlit furnace", state(furnace), {}, std::nullopt},
      {"lit furnace", state(furnace, {{Prop::lit, 1}}), {}, 3},
      {"maple leaves over a block", state(maple), {{below, state(stone)}}, std::nullopt},
      {"maple leaves over air", state(maple), {}, 16},
      {"cherry leaves over air", state(cherry), {}, 15},
      {"cherry leaves over a block: their tag", state(cherry), {{below, state(stone)}}, 6},
      {"lava open to the sky", state(lava), {}, 11},
      {"lava under water", state(lava), {{above, state(water)}}, std::nullopt},
      {"lava under an unloaded cell", state(lava), {{above, unloaded}}, std::nullopt},
      {"water", state(water), {}, std::nullopt},
      {"torch", state(torch, {{Prop::lit, 1}}), {}, 0},
      {"redstone torch", state(redstone_torch, {{Prop::lit, 1}}), {}, 1},
      {"unlit redstone torch", state(redstone_torch), {}, std::nullopt},
      {"powered wire", state(wire, {{Prop::power, 3}}), {}, 2},
      {"unpowered wire", state(wire), {}, std::nullopt},
      {"powered note block", state(note, {{Prop::powered, 1}}), {}, 9},
      {"quiet note block", state(note), {}, std::nullopt},
      {"fire", state(fire), {}, 10},
      {"the first tag in order", state(kettle), {}, 3},
      {"portal", state(portal), {}, 12},
      {"hell portal", state(hell), {}, 13},
      {"void portal", state(void_portal), {}, 14},
      {"stone", state(stone), {}, std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // SCOPED_TRACE labels any failure with the case name, since every case runs through the same
    // assertion.
    EXPECT_EQ(kind_of(test.state, test.around), test.kind);
  }
}

// Flames are produced only for lit candles. The count property is zero-based: count 2 yields three
// flame points.
TEST_F(SectionExtras, CandleFlames) {
  const auto candle = add({.name = "candle", .shape = ShapeKind::candle, .props = {Prop::count, Prop::lit}});
  EXPECT_TRUE(collect(state(candle, {{Prop::count, 2}})).flames.empty());  // not lit
  const Extras extras = collect(state(candle, {{Prop::count, 2}, {Prop::lit, 1}}));
  ASSERT_EQ(extras.flames.size(), 3u);
  // Flame points are local to the snapshot, not world coordinates as emitters are: cell x 4 plus
  // 8/16, cell z 6 plus 10/16. The height 5.4375 is cell y 5 plus 7/16.
  EXPECT_EQ(extras.flames[0], vec3(4 + 8.0f / 16, 5.4375f, 6 + 10.0f / 16));
  EXPECT_EQ(extras.flames[1], vec3(4 + 6.0f / 16, 5.4375f, 6 + 7.0f / 16));
}

TEST_F(SectionExtras, BlockEntities) {
  const auto sign = add({.name = "sign", .shape = ShapeKind::sign, .props = {Prop::facing, Prop::face}});
  const auto stand = add({.name = "stand", .shape = ShapeKind::model, .props = {Prop::facing}});
  const auto easel = add({.name = "easel", .shape = ShapeKind::model});
  // The light byte packs sky in the high nibble and block light in the low one: 0x5A gives sky 5
  // and block 10, as the sign and moving-part checks read.
  snapshot.light[Snapshot::index(cell)] = 0x5A;

  // A sign entity with all-empty text adds no sign record.
  EXPECT_TRUE(collect(state(sign), {}, kv_core::blockentity::SignText{}).signs.empty());
  // Face 1 is a wall mounting, so on_wall comes out 1. Only the second line has text, and the last
  // field is the dye read back as 4.
  const Extras signed_ = collect(state(sign, {{Prop::face, 1}, {Prop::facing, 3}}), {},
                                 kv_core::blockentity::SignText{{"", "hello", "", ""}, 4});
  ASSERT_EQ(signed_.signs.size(), 1u);
  const auto& text = signed_.signs[0];
  EXPECT_EQ(text.lines[1], "hello");
  // Sign positions are world coordinates, like emitter positions.
  EXPECT_EQ(text.pos, BlockPos(20, 37, -10));
  EXPECT_EQ(text.sky, 5);
  EXPECT_EQ(text.block, 10);
  EXPECT_EQ(text.on_wall, 1);
  EXPECT_EQ(text.facing, 1);  // east: (3 mod 4) XOR 2
  EXPECT_EQ(text.dye, 4);

  // An armour stand wearing nothing adds no record.
  EXPECT_TRUE(collect(state(stand), {}, kv_core::blockentity::ArmourStand{}).stands.empty());
  kv_core::blockentity::ArmourStand dressed;
  dressed.worn[1] = kv_core::item::ItemStack{7, 1, std::nullopt};
  const Extras stands = collect(state(stand, {{Prop::facing, 1}}), {}, dressed);
  ASSERT_EQ(stands.stands.size(), 1u);
  // One item of id 7 in worn slot 1 packs as 7 << 16, so slot 1 occupies the bits from 16 up.
  EXPECT_EQ(stands.stands[0].worn, 7u << 16);
  // Facing 1 turns the stand a quarter: yaw 90 degrees.
  EXPECT_EQ(stands.stands[0].yaw, 90.0f);

  // Pictures are recorded even for a block without a facing property. Their facing then defaults
  // to 0.
  const Extras picture = collect(state(easel), {}, kv_core::blockentity::Picture{{1, 2, 3}, 1, 1});
  ASSERT_EQ(picture.pictures.size(), 1u);
  EXPECT_EQ(picture.pictures[0].pixels, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(picture.pictures[0].facing, 0);  // no facing

  // Moving parts carry their own state, direction and extending flag. They also take the cell's
  // sky light, 5 from the 0x5A byte.
  const Extras moving = collect(state(easel), {}, kv_core::blockentity::MovingPart{12, 5, 1});
  ASSERT_EQ(moving.moving.size(), 1u);
  EXPECT_EQ(moving.moving[0].state, 12);
  EXPECT_EQ(moving.moving[0].direction, 5);
  EXPECT_EQ(moving.moving[0].extending, 1);
  EXPECT_EQ(moving.moving[0].sky, 5);
}

}  // namespace
