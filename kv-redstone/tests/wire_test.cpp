/*
 * Tests wire_connections against a small block world, along with the classification and side rules
 * it relies on. Each Wire test starts from one wire on stone, places neighbours with beside and
 * recomputes links. It checks the sides in south, west, north, east order: flat for a direct or
 * level join, climbing for a join over a cutting block, and none otherwise. A single joined side
 * is mirrored to its opposite, and no joins at all give a full cross. The free tests call
 * redstone_kind, component_kind and component_side_rule directly.
 */
#include "kv_redstone/wire.hpp"

#include "kv_test/block_world.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace kv_redstone::wire;
using kv_core::block::BlockId;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_test::opaque_cube;
namespace flag = kv_core::block::flag;

// Short aliases keep the expected Connections rows readable.
constexpr SideLink o = SideLink::none;
constexpr SideLink f = SideLink::flat;
constexpr SideLink c = SideLink::climbing;

// Neighbours of the wire at `at`, which lies on stone.
class Wire : public testing::Test {
 protected:
  // Declared before the block ids, since members initialise in declaration order and each id is
  // made by w.add.
  kv_test::BlockWorld w;
  const BlockPos at{0, 64, 0};
  const BlockId stone = w.add("stone", ShapeKind::cube, {}, opaque_cube);
  const BlockId glass = w.add("glass", ShapeKind::cube, {}, flag::solid);
  const BlockId slime = w.add("slime_block", ShapeKind::cube, {}, flag::solid);
  const BlockId wire = w.add("redstone_wire", ShapeKind::wire, {Prop::power}, 0);
  const BlockId lever = w.add("lever", ShapeKind::lever, {Prop::face, Prop::facing});
  const BlockId repeater = w.add("repeater", ShapeKind::repeater, {Prop::facing, Prop::delay});
  const BlockId observer = w.add("observer", ShapeKind::cube, {Prop::facing6}, opaque_cube);
  const BlockId and_chip = w.add("and_chip", ShapeKind::cube, {Prop::facing});
  const BlockId clock_chip = w.add("clock_chip", ShapeKind::cube, {Prop::facing});
  const BlockId lamp_red = w.add("wire_lamp_red", ShapeKind::cube);
  // Named as the not_chip component but tagged power_source, which redstone_kind checks before the
  // component table, so it classifies as power_source.
  const BlockId battery = w.add("not_chip", ShapeKind::cube, {}, flag::solid, {"power_source"});

  void SetUp() override {
    w.put({0, 63, 0}, w.state(stone));
    w.put(at, w.state(wire));
  }
  // Recomputed from the current world on every call, so a test can change a neighbour and check
  // again.
  Connections links() const { return wire_connections(w.registry, w.world, at); }
  // The cell beside the wire on a side: 0 south, 1 west, 2 north, 3 east.
  BlockPos beside(unsigned side, int dy = 0) const {
    // Moves up or down by `dy` first, then one cell toward the side.
    return kv_core::math::neighbour(at + BlockPos{0, dy, 0}, Face::from_facing(static_cast<std::uint8_t>(side)));
  }
};

TEST_F(Wire, AloneItIsACross) { EXPECT_EQ(links(), (Connections{f, f, f, f})); }

// The lever joins north; with west and east still open, south is filled in so the wire runs
// straight through.
TEST_F(Wire, ALeverRunsItThrough) {
  w.put(beside(2), w.state(lever));
  EXPECT_EQ(links(), (Connections{f, o, f, o}));
}

// North and east join, and every fill rule needs three open sides, so nothing is added.
TEST_F(Wire, TwoSidesStayAsTheyAre) {
  w.put(beside(2), w.state(lever));
  w.put(beside(3), w.state(wire));
  EXPECT_EQ(links(), (Connections{o, o, f, f}));
}

// Stone beside with a wire on top gives climbing on west, and east is then filled; slime cuts by
// its name alone, glass not at all.
TEST_F(Wire, ClimbsBlocksThatCutIt) {
  w.put(beside(1), w.state(stone));
  w.put(beside(1, 1), w.state(wire));
  EXPECT_EQ(links(), (Connections{o, c, o, f}));
  w.put(beside(1), w.state(slime));
  EXPECT_EQ(links(), (Connections{o, c, o, f}));
  w.put(beside(1), w.state(glass));  // not opaque: the wire runs flat over it
  EXPECT_EQ(links(), (Connections{o, f, o, f}));
}

TEST_F(Wire, ABlockOverheadStopsTheClimb) {
  w.put(beside(1), w.state(stone));
  w.put(beside(1, 1), w.state(wire));
  w.put(at + BlockPos{0, 1, 0}, w.state(stone));
  EXPECT_EQ(links(), (Connections{f, f, f, f}));  // west falls to the descending test: cut, so none
  w.put(beside(1), w.state(glass));
  w.put(beside(1, -1), w.state(wire));  // glass does not cut, and a wire lies below it
  EXPECT_EQ(links(), (Connections{o, f, o, f}));
}

// An air cell with a wire below it joins flat and north is filled; stone there cuts the descent,
// leaving no side joined and so a cross.
TEST_F(Wire, RunsDownPastAirButNotPastOpaqueBlocks) {
  w.put(beside(0, -1), w.state(wire));
  EXPECT_EQ(links(), (Connections{f, o, f, o}));
  w.put(beside(0), w.state(stone));
  EXPECT_EQ(links(), (Connections{f, f, f, f}));
}

// The repeater sits east, so it joins only when its facing lies on the east-west axis.
TEST_F(Wire, RepeaterJoinsAlongItsFacing) {
  for (unsigned facing = 0; facing < 4; ++facing) {
    w.put(beside(3), w.state(repeater, {{Prop::facing, facing}}));
    const bool joins = facing == 1 || facing == 3;  // west or east
    EXPECT_EQ(links(), joins ? (Connections{o, f, o, f}) : (Connections{f, f, f, f})) << facing;
  }
}

TEST_F(Wire, ObserverJoinsWithItsBackToTheWire) {
  for (unsigned facing = 0; facing < 6; ++facing) {
    w.put(beside(2), w.state(observer, {{Prop::facing6, facing}}));
    const bool joins = facing == 2;  // facing north, away from the wire on its north side
    EXPECT_EQ(links(), joins ? (Connections{f, o, f, o}) : (Connections{f, f, f, f})) << facing;
  }
}

TEST_F(Wire, AndChipJoinsOnThreeSides) {
  // The chip lies east of the wire; its west face touches the wire.
  for (unsigned facing = 0; facing < 4; ++facing) {
    w.put(beside(3), w.state(and_chip, {{Prop::facing, facing}}));
    // An and chip joins unless its facing is the face touching the wire, here west, facing 1.
    const bool joins = facing != 1;
    EXPECT_EQ(links(), joins ? (Connections{o, f, o, f}) : (Connections{f, f, f, f})) << facing;
  }
}

TEST_F(Wire, ClockChipJoinsFrontAndBack) {
  for (unsigned facing = 0; facing < 4; ++facing) {
    w.put(beside(3), w.state(clock_chip, {{Prop::facing, facing}}));
    // Joins only with front or back against the wire: facing west or east.
    const bool joins = facing == 1 || facing == 3;
    EXPECT_EQ(links(), joins ? (Connections{o, f, o, f}) : (Connections{f, f, f, f})) << facing;
  }
}

// Kind 40 falls in the never-joining run, so the wire stays a cross.
TEST_F(Wire, LampNeverJoinsDirectly) {
  w.put(beside(3), w.state(lamp_red));
  EXPECT_EQ(links(), (Connections{f, f, f, f}));
}

TEST_F(Wire, PowerSourceTagJoinsEverySide) {
  w.put(beside(3), w.state(battery));
  EXPECT_EQ(links(), (Connections{o, f, o, f}));
}

TEST(RedstoneKind, Classification) {
  kv_test::BlockWorld w;
  const auto kind = [&](const char* name, ShapeKind shape, std::vector<std::string> tags = {}) {
    return redstone_kind(w.registry, w.state(w.add(name, shape, {}, 0, std::move(tags)))).kind;
  };
  EXPECT_EQ(kind("observer", ShapeKind::lever), kind::lever);  // the shape decides first
  EXPECT_EQ(kind("anything", ShapeKind::daylight_sensor), kind::daylight_sensor);
  EXPECT_EQ(kind("observer", ShapeKind::cube), kind::observer);
  EXPECT_EQ(kind("repeating_command_block", ShapeKind::cube), kind::command_block);
  EXPECT_EQ(kind("redstone_block", ShapeKind::cube, {"power_source"}), kind::power_source);
  EXPECT_EQ(kind("tnt", ShapeKind::cube, {"power_source"}), kind::tnt);
  EXPECT_EQ(kind("xor_chip", ShapeKind::cube, {"power_source"}), kind::power_source);
  EXPECT_EQ(kind("xor_chip", ShapeKind::cube), 6);
  EXPECT_EQ(kind("wire_lamp_yellow", ShapeKind::cube), 40);
  // Names compare exactly, so a capital letter misses every table.
  EXPECT_EQ(kind("Xor_chip", ShapeKind::cube), kind::none);
  EXPECT_EQ(kind("stone", ShapeKind::cube), kind::none);
  EXPECT_EQ(redstone_kind(w.registry, 60000).kind, kind::none);  // past the tables: air
  EXPECT_EQ(redstone_kind(w.registry, 60000).flags, 0u);
}

TEST(ComponentKind, Names) {
  EXPECT_EQ(component_kind("clock_chip"), 0);
  EXPECT_EQ(component_kind("chime_box"), 17);
  EXPECT_EQ(component_kind("wire_lamp_blue"), 40);
  EXPECT_EQ(component_kind("wire_lift_pad"), 46);
  // Only whole names match; a prefix of the lamp names is not a component.
  EXPECT_EQ(component_kind("wire_lamp"), kind::not_component);
  EXPECT_EQ(component_kind(""), kind::not_component);
}

TEST_F(Wire, ComponentRules) {
  const Neighbour watch{w.registry.blocks[0], 0, 0, 10};
  // Without a facing6 property the value reads 0: down, which no side is.
  for (unsigned side = 0; side < 4; ++side) {
    EXPECT_EQ(component_side_rule(watch, 10, Face::from_facing(static_cast<std::uint8_t>(side))), 0);
  }
  const Neighbour plain{w.registry.blocks[0], 0, 0, kind::none};
  // kind::none matches no run, so the rule is 2 and it does not join.
  EXPECT_EQ(component_side_rule(plain, kind::none, Face::north), 2);
  EXPECT_FALSE(component_joins(plain, kind::none, Face::north));
  // Kind 9 joins whatever the facing; 12 lies in the run that never joins.
  EXPECT_TRUE(component_joins(plain, 9, Face::north));
  EXPECT_FALSE(component_joins(plain, 12, Face::north));
}

}  // namespace
