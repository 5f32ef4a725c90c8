/*
 * Tests the block shapes code. It checks outline and collision boxes for each kind of block state,
 * and whether fences, walls and panes join their neighbours. It also checks stair corner shapes,
 * how far a lantern drops onto the block below, and model boxes turned by a facing. Boxes are
 * written in sixteenths of a block through sixteenths(). BlockWorld supplies the registry and
 * world: tests add blocks, pick states by property values and place them. A block standing alone
 * is tested from the ShapeCase table, and pairs of neighbours from the JoinCase table.
 */
#include "kv_core/shapes.hpp"

#include "kv_test/block_world.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using namespace kv_core::shapes;
using kv_core::block::BlockId;
using kv_core::block::Prop;
using kv_core::block::Props;
using kv_test::BlockWorld;
using kv_test::opaque_cube;
namespace flag = kv_core::block::flag;

using Boxes = std::vector<ShapeBox>;

// Copying into a vector gives the boxes equality and printing, so EXPECT_EQ can compare whole
// lists.
Boxes listed(const BoxList& boxes) { return Boxes(boxes.begin(), boxes.end()); }

constexpr ShapeBox full_cube = sixteenths(0, 0, 0, 16, 16, 16);

// A box list printed in sixteenths, for failure messages.
std::string text(const Boxes& boxes) {
  std::string out;
  for (const ShapeBox& b : boxes) {
    const glm::vec3 lo = b.min * 16.0f;
    const glm::vec3 hi = b.max * 16.0f;
    out += fmt::format("({},{},{})-({},{},{}) ", lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  }
  return out;
}

// On failure the actual and expected lists are both printed in sixteenths. The expected boxes are
// passed inline as further macro arguments.
#define EXPECT_BOXES(actual, ...) \
  EXPECT_EQ(listed(actual), (Boxes{__VA_ARGS__})) << text(listed(actual)) << "\nexpected " << text(Boxes{__VA_ARGS__})

// One state of a block that stands alone, with its outline and collision.
struct ShapeCase {
  const char* name;
  ShapeKind shape;
  std::vector<std::pair<Prop, unsigned>> values;  // also the block's properties, in this order
  Boxes outline;
  std::optional<Boxes> collision = std::nullopt;  // none: the same as the outline
};

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class StandingShape : public testing::TestWithParam<ShapeCase> {};

// Each case builds a block whose properties are the listed ones, in order. It picks the state with
// those values and asks for its shapes at {0, 64, 0} with nothing placed around it, so no
// neighbour can change the result.
TEST_P(StandingShape, OutlineAndCollision) {
  const ShapeCase& c = GetParam();
  BlockWorld w;
  Props props;
  for (const auto& [prop, value] : c.values) props.add(prop);
  const StateId state = w.state(w.add("block", c.shape, props), c.values);
  const BoxList outline_boxes = outline(w.registry, w.world, {0, 64, 0}, state);
  const BoxList collision_boxes = collision(w.registry, w.world, {0, 64, 0}, state);
  EXPECT_BOXES(outline_boxes, c.outline);
  EXPECT_BOXES(collision_boxes, c.collision.value_or(c.outline));
}

using S = ShapeKind;
using P = Prop;

// From the rows, facing 0 is south, 1 west, 2 north and 3 east. For facing6, 0 is down, 1 up, 2
// north, 4 west and 5 east. layers v gives an outline 2(v+1) sixteenths tall and a collision 2v
// tall: v 0 gives a 2-high outline and no collision, and v 7 gives the full cube over 14. Gate
// collision rises to 24, and an open gate has none. A slab with variant 1 is a full cube, but
// variant 2 is not. A powered or weighted plate halves to 0.5, and an extended piston loses its
// 4-deep head side.
INSTANTIATE_TEST_SUITE_P(
    Table, StandingShape,
    testing::Values(
        ShapeCase{"none", S::none, {}, {full_cube}},
        ShapeCase{"cube", S::cube, {}, {full_cube}},
        ShapeCase{"pillar", S::pillar, {{P::axis, 1}}, {full_cube}},
        ShapeCase{"tilled", S::tilled, {}, {sixteenths(0, 0, 0, 16, 15, 16)}},
        ShapeCase{"slab_lower", S::slab, {{P::half, 0}}, {sixteenths(0, 0, 0, 16, 8, 16)}},
        ShapeCase{"slab_upper", S::slab, {{P::half, 1}}, {sixteenths(0, 8, 0, 16, 16, 16)}},
        ShapeCase{"double_slab", S::slab, {{P::half, 1}, {P::variant, 1}}, {full_cube}},
        ShapeCase{"slab_variant_2", S::slab, {{P::half, 1}, {P::variant, 2}}, {sixteenths(0, 8, 0, 16, 16, 16)}},
        ShapeCase{"gate_east",
                  S::fence_gate,
                  {{P::facing, 3}, {P::open, 0}},
                  {sixteenths(6, 0, 0, 10, 16, 16)},
                  Boxes{sixteenths(6, 0, 0, 10, 24, 16)}},
        ShapeCase{"gate_open", S::fence_gate, {{P::facing, 3}, {P::open, 1}}, {sixteenths(6, 0, 0, 10, 16, 16)},
                  Boxes{}},
        ShapeCase{"gate_without_facing_faces_south", S::fence_gate, {}, {sixteenths(0, 0, 6, 16, 16, 10)},
                  Boxes{sixteenths(0, 0, 6, 16, 24, 10)}},
        ShapeCase{"door_north", S::door, {{P::facing, 2}}, {sixteenths(0, 0, 13, 16, 16, 16)}},
        ShapeCase{"door_west", S::door, {{P::facing, 1}}, {sixteenths(13, 0, 0, 16, 16, 16)}},
        ShapeCase{"door_open_left_north", S::door, {{P::facing, 2}, {P::open, 1}, {P::hinge, 0}},
                  {sixteenths(0, 0, 0, 3, 16, 16)}},
        ShapeCase{"door_open_right_east", S::door, {{P::facing, 3}, {P::open, 1}, {P::hinge, 1}},
                  {sixteenths(0, 0, 13, 16, 16, 16)}},
        ShapeCase{"trapdoor_lower", S::trapdoor, {{P::half, 0}}, {sixteenths(0, 0, 0, 16, 3, 16)}},
        ShapeCase{"trapdoor_upper", S::trapdoor, {{P::half, 1}}, {sixteenths(0, 13, 0, 16, 16, 16)}},
        ShapeCase{"trapdoor_open_south", S::trapdoor, {{P::facing, 0}, {P::open, 1}},
                  {sixteenths(0, 0, 0, 16, 16, 3)}},
        ShapeCase{"cross", S::cross, {}, {sixteenths(2, 0, 2, 14, 13, 14)}},
        ShapeCase{"crop", S::crop, {{P::age, 3}}, {sixteenths(2, 0, 2, 14, 13, 14)}},
        ShapeCase{"flat", S::flat, {}, {sixteenths(0, 0, 0, 16, 1.5, 16)}},
        ShapeCase{"torch_floor", S::torch, {{P::face, 0}}, {sixteenths(6, 0, 6, 10, 10, 10)}},
        ShapeCase{"torch_wall_east", S::torch, {{P::face, 1}, {P::facing, 3}}, {sixteenths(0, 3, 5.5, 5, 13, 10.5)}},
        ShapeCase{"lantern_hanging", S::lantern, {{P::face, 2}}, {sixteenths(5, 7, 5, 11, 16, 11)}},
        ShapeCase{"lantern_standing", S::lantern, {{P::face, 0}}, {sixteenths(5, 0, 5, 11, 9, 11)}},
        ShapeCase{"carpet", S::carpet, {}, {sixteenths(0, 0, 0, 16, 1, 16)}},
        ShapeCase{"one_layer", S::layer, {{P::layers, 0}}, {sixteenths(0, 0, 0, 16, 2, 16)}, Boxes{}},
        ShapeCase{"eight_layers", S::layer, {{P::layers, 7}}, {full_cube}, Boxes{sixteenths(0, 0, 0, 16, 14, 16)}},
        ShapeCase{"button_floor", S::button, {{P::face, 0}, {P::facing, 2}}, {sixteenths(5, 0, 6, 11, 2, 10)},
                  Boxes{}},
        ShapeCase{"button_ceiling_pressed", S::button, {{P::face, 2}, {P::facing, 2}, {P::powered, 1}},
                  {sixteenths(5, 15, 6, 11, 16, 10)}, Boxes{}},
        ShapeCase{"button_wall_pressed", S::button, {{P::face, 1}, {P::facing, 2}, {P::powered, 1}},
                  {sixteenths(5, 6, 15, 11, 10, 16)}, Boxes{}},
        ShapeCase{"lever_wall_east", S::lever, {{P::face, 1}, {P::facing, 3}}, {sixteenths(0, 4, 5, 6, 12, 11)},
                  Boxes{}},
        ShapeCase{"plate", S::pressure_plate, {{P::power, 0}}, {sixteenths(1, 0, 1, 15, 1, 15)}, Boxes{}},
        ShapeCase{"plate_with_power", S::pressure_plate, {{P::power, 3}, {P::powered, 0}},
                  {sixteenths(1, 0, 1, 15, 0.5, 15)}, Boxes{}},
        ShapeCase{"plate_powered", S::pressure_plate, {{P::powered, 1}}, {sixteenths(1, 0, 1, 15, 0.5, 15)}, Boxes{}},
        ShapeCase{"rail", S::rail, {}, {sixteenths(0, 0, 0, 16, 2, 16)}},
        ShapeCase{"wire", S::wire, {}, {sixteenths(0, 0, 0, 16, 2, 16)}},
        ShapeCase{"repeater", S::repeater, {}, {sixteenths(0, 0, 0, 16, 2, 16)}},
        ShapeCase{"comparator", S::comparator, {}, {sixteenths(0, 0, 0, 16, 2, 16)}},
        ShapeCase{"ladder_north", S::ladder, {{P::facing, 2}}, {sixteenths(0, 0, 13, 16, 16, 16)}},
        ShapeCase{"vine_south", S::vine, {{P::facing, 0}}, {sixteenths(0, 0, 0, 16, 16, 1)}},
        ShapeCase{"chain_y", S::chain, {{P::axis, 0}}, {sixteenths(6.5, 0, 6.5, 9.5, 16, 9.5)}},
        ShapeCase{"chain_x", S::chain, {{P::axis, 1}}, {sixteenths(0, 6.5, 6.5, 16, 9.5, 9.5)}},
        ShapeCase{"chain_z", S::chain, {{P::axis, 2}}, {sixteenths(6.5, 6.5, 0, 9.5, 9.5, 16)}},
        ShapeCase{"flower_pot", S::flower_pot, {}, {sixteenths(5, 0, 5, 11, 6, 11)}},
        ShapeCase{"candle", S::candle, {{P::count, 2}}, {sixteenths(5, 0, 5, 11, 6, 11)}},
        ShapeCase{"cake_two_bites", S::cake, {{P::bites, 2}}, {sixteenths(5, 0, 1, 15, 8, 15)}},
        ShapeCase{"bed", S::bed, {}, {sixteenths(0, 0, 0, 16, 9, 16)}},
        ShapeCase{"sign_floor", S::sign, {{P::face, 0}}, {sixteenths(4, 0, 4, 12, 16, 12)}, Boxes{}},
        ShapeCase{"sign_wall_north", S::sign, {{P::face, 1}, {P::facing, 2}}, {sixteenths(0, 4.5, 14, 16, 12.5, 16)},
                  Boxes{}},
        ShapeCase{"woven_floor_east", S::woven, {{P::face, 0}, {P::facing, 3}}, {sixteenths(6, 0, 0, 10, 16, 16)},
                  Boxes{}},
        ShapeCase{"woven_wall_west", S::woven, {{P::face, 1}, {P::facing, 1}}, {sixteenths(14, 0, 0, 16, 16, 16)},
                  Boxes{}},
        ShapeCase{"fluid", S::fluid, {{P::level, 0}}, {}},
        ShapeCase{"portal_z", S::portal, {{P::axis, 2}}, {sixteenths(6, 0, 0, 10, 16, 16)}},
        ShapeCase{"portal_x", S::portal, {{P::axis, 1}}, {sixteenths(0, 0, 6, 16, 16, 10)}},
        ShapeCase{"piston", S::piston, {{P::facing6, 1}}, {full_cube}},
        ShapeCase{"piston_extended_up", S::piston, {{P::facing6, 1}, {P::extended, 1}},
                  {sixteenths(0, 0, 0, 16, 12, 16)}},
        ShapeCase{"piston_extended_west", S::piston, {{P::facing6, 4}, {P::extended, 1}},
                  {sixteenths(4, 0, 0, 16, 16, 16)}},
        ShapeCase{"head_north", S::piston_head, {{P::facing6, 2}},
                  {sixteenths(0, 0, 0, 16, 16, 4), sixteenths(6, 6, 4, 10, 10, 16)}},
        ShapeCase{"head_east", S::piston_head, {{P::facing6, 5}},
                  {sixteenths(12, 0, 0, 16, 16, 16), sixteenths(0, 6, 6, 12, 10, 10)}},
        ShapeCase{"head_down", S::piston_head, {{P::facing6, 0}},
                  {sixteenths(0, 0, 0, 16, 4, 16), sixteenths(6, 4, 6, 10, 16, 10)}},
        ShapeCase{"hopper", S::hopper, {}, {sixteenths(0, 10, 0, 16, 16, 16), sixteenths(4, 4, 4, 12, 10, 12)}},
        ShapeCase{"daylight_sensor", S::daylight_sensor, {}, {sixteenths(0, 0, 0, 16, 6, 16)}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The BlockId members call w in their initializers, so w must stay declared before them, since
// members start in declaration order. Only stone gets opaque_cube flags; the others use the
// defaults of add.
class Shapes : public testing::Test {
 protected:
  BlockWorld w;
  const BlockPos at{0, 64, 0};
  const BlockId stone = w.add("stone", S::cube, {}, opaque_cube);
  const BlockId glass = w.add("tinted_glass", S::cube);
  const BlockId fence = w.add("fence", S::fence);
  const BlockId wall = w.add("wall", S::wall);
  const BlockId pane = w.add("pane", S::pane);
  const BlockId gate = w.add("gate", S::fence_gate, {P::facing, P::open});
  const BlockId stairs = w.add("stairs", S::stairs, {P::facing, P::half});
  const BlockId slab = w.add("slab", S::slab, {P::half, P::variant});
  const BlockId lantern = w.add("lantern", S::lantern, {P::face});

  // half 0 is the lower stair, with the base at the bottom.
  StateId stair(unsigned facing, unsigned half = 0) const { return w.state(stairs, {{P::facing, facing}, {P::half, half}}); }
  // These read the state actually placed at pos, so blocks put around it change the result.
  Boxes outline_at(BlockPos pos) const { return listed(outline(w.registry, w.world, pos, w.world.block_at(pos))); }
  Boxes collision_at(BlockPos pos) const { return listed(collision(w.registry, w.world, pos, w.world.block_at(pos))); }
};

// State 0 is air. A block named moving_piston gets neither outline nor collision, even though
// shape kind none gives a full cube in the table above.
TEST_F(Shapes, AirAndMovingPistonHaveNoOutline) {
  EXPECT_TRUE(outline(w.registry, w.world, at, 0).empty());
  const StateId moving = w.state(w.add("moving_piston", S::none));
  EXPECT_TRUE(outline(w.registry, w.world, at, moving).empty());
  EXPECT_TRUE(collision(w.registry, w.world, at, moving).empty());
}

// Flags 0 leave out the solid flag: the grass keeps a one-box outline but has nothing to collide
// with.
TEST_F(Shapes, WithoutTheSolidFlagNothingCollides) {
  const StateId grass = w.state(w.add("tall_grass", S::cross, {}, 0));
  EXPECT_EQ(outline(w.registry, w.world, at, grass).size(), 1u);
  EXPECT_TRUE(collision(w.registry, w.world, at, grass).empty());
}

// A lone fence is a 4-wide post that collides up to 1.5 blocks. A lone pane is a 2-wide post whose
// collision is not raised.
TEST_F(Shapes, LoneJoinedShapesAreTheirPosts) {
  w.put(at, w.state(fence));
  EXPECT_EQ(outline_at(at), (Boxes{sixteenths(6, 0, 6, 10, 16, 10)}));
  EXPECT_EQ(collision_at(at), (Boxes{sixteenths(6, 0, 6, 10, 24, 10)}));
  w.put(at, w.state(pane));
  EXPECT_EQ(outline_at(at), (Boxes{sixteenths(7, 0, 7, 9, 16, 9)}));
  EXPECT_EQ(collision_at(at), (Boxes{sixteenths(7, 0, 7, 9, 16, 9)}));
}

// The post is 8 wide, and each arm is 6 wide and reaches the block edge. The arms follow the post
// in the order south, west, north, east, and all five collide up to 1.5 blocks.
TEST_F(Shapes, WallJoinedOnEverySide) {
  w.put(at, w.state(wall));
  for (BlockPos side : {BlockPos{0, 64, 1}, BlockPos{-1, 64, 0}, BlockPos{0, 64, -1}, BlockPos{1, 64, 0}}) {
    w.put(side, w.state(stone));
  }
  EXPECT_EQ(outline_at(at), (Boxes{
                                sixteenths(4, 0, 4, 12, 16, 12),  // post
                                sixteenths(5, 0, 12, 11, 16, 16),  // south
                                sixteenths(0, 0, 5, 4, 16, 11),    // west
                                sixteenths(5, 0, 0, 11, 16, 4),    // north
                                sixteenths(12, 0, 5, 16, 16, 11),  // east
                            }));
  const Boxes raised = collision_at(at);
  ASSERT_EQ(raised.size(), 5u);
  for (const ShapeBox& box : raised) EXPECT_EQ(box.max.y, 1.5f);
}

// The fence east and the stone south both join. The south arm comes before the east arm, which
// follows the side order, not the order the blocks were placed.
TEST_F(Shapes, FenceArmsInSideOrder) {
  w.put(at, w.state(fence));
  w.put({1, 64, 0}, w.state(fence));
  w.put({0, 64, 1}, w.state(stone));
  EXPECT_BOXES(outline(w.registry, w.world, at, w.state(fence)), sixteenths(6, 0, 6, 10, 16, 10),
               sixteenths(6, 0, 10, 10, 16, 16), sixteenths(10, 0, 6, 16, 16, 10));
}

struct JoinCase {
  const char* name;
  ShapeKind asking;
  // The name is looked up in the fixture's registry and dereferenced, so it must be one of the
  // blocks added there.
  const char* neighbour;  // a block of the Shapes fixture
  unsigned facing;        // of a stair or gate neighbour
  // side is the direction from the asking block to the neighbour. Side east with a north-facing
  // gate means the fence stands west of the gate.
  Face side;
  bool joins;
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class Joining : public Shapes, public testing::WithParamInterface<JoinCase> {};

TEST_P(Joining, NeighbourKinds) {
  const JoinCase& c = GetParam();
  const BlockId id = *w.registry.block_id(c.neighbour);
  const StateId neighbour = w.state(id, {{P::facing, c.facing}});
  EXPECT_EQ(connects(w.registry, c.asking, neighbour, c.side), c.joins);
}

// Fences join fences and opaque stone, but not walls, panes, glass or a lower slab. Walls and
// panes join each other, and only panes join tinted_glass. A stair joins only when it faces the
// asking block: facing west (1) for a neighbour to the east, or north (2) for one to the south. A
// north-facing gate joins fences to its east and west but not north or south, and walls join it
// where panes do not.
INSTANTIATE_TEST_SUITE_P(
    Table, Joining,
    testing::Values(JoinCase{"fence_fence", S::fence, "fence", 0, Face::east, true},
                    JoinCase{"fence_stone", S::fence, "stone", 0, Face::east, true},
                    JoinCase{"fence_wall", S::fence, "wall", 0, Face::east, false},
                    JoinCase{"fence_pane", S::fence, "pane", 0, Face::east, false},
                    JoinCase{"wall_pane", S::wall, "pane", 0, Face::east, true},
                    JoinCase{"pane_wall", S::pane, "wall", 0, Face::east, true},
                    JoinCase{"wall_fence", S::wall, "fence", 0, Face::east, false},
                    JoinCase{"pane_glass", S::pane, "tinted_glass", 0, Face::north, true},
                    JoinCase{"fence_glass", S::fence, "tinted_glass", 0, Face::north, false},
                    JoinCase{"wall_glass", S::wall, "tinted_glass", 0, Face::north, false},
                    JoinCase{"fence_stair_back", S::fence, "stairs", 1, Face::east, true},  // stair faces west
                    JoinCase{"fence_stair_front", S::fence, "stairs", 3, Face::east, false},
                    JoinCase{"fence_stair_side", S::fence, "stairs", 0, Face::east, false},
                    JoinCase{"pane_stair_back", S::pane, "stairs", 2, Face::south, true},
                    JoinCase{"gate_north_west_of_it", S::fence, "gate", 2, Face::east, true},
                    JoinCase{"gate_north_east_of_it", S::fence, "gate", 2, Face::west, true},
                    JoinCase{"gate_north_south_of_it", S::fence, "gate", 2, Face::north, false},
                    JoinCase{"gate_north_north_of_it", S::fence, "gate", 2, Face::south, false},
                    JoinCase{"wall_gate", S::wall, "gate", 2, Face::east, true},
                    JoinCase{"pane_gate", S::pane, "gate", 2, Face::east, false},
                    JoinCase{"fence_slab", S::fence, "slab", 0, Face::east, false}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// Joins is ordered south, west, north, east. The fence south and stone east join the fence, while
// the pane joins only the stone. The block below is never read.
TEST_F(Shapes, ConnectionsReadTheFourNeighbours) {
  w.put({0, 64, 1}, w.state(fence));
  w.put({1, 64, 0}, w.state(stone));
  w.put({0, 63, 0}, w.state(stone));
  EXPECT_EQ(connections(w.registry, w.world, at, S::fence), (Joins{true, false, false, true}));
  EXPECT_EQ(connections(w.registry, w.world, at, S::pane), (Joins{false, false, false, true}));
}

// A default slab is a lower half and does not join. Setting variant 1 makes it a double slab,
// which joins like a full block.
TEST_F(Shapes, DoubleSlabJoinsAsAFullBlock) {
  EXPECT_FALSE(connects(w.registry, S::fence, w.state(slab), Face::east));
  EXPECT_TRUE(connects(w.registry, S::fence, w.state(slab, {{P::variant, 1}}), Face::east));
}

// Stairs: the stair under test at `at` faces north (its high side); north of
// it is its front, south its back, west its left.
TEST_F(Shapes, StairAloneIsStraight) {
  w.put(at, stair(2));
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::straight);
  EXPECT_EQ(outline_at(at), (Boxes{sixteenths(0, 0, 0, 16, 8, 16), sixteenths(0, 8, 0, 16, 16, 8)}));
}

// The front neighbour's facing picks the corner: west gives outer_left, keeping the west quarter
// of the step (x 0 to 8); east gives outer_right, keeping x 8 to 16.
TEST_F(Shapes, StairOuterCorners) {
  w.put({0, 64, -1}, stair(1));  // in front, facing west: the stair's left
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::outer_left);
  EXPECT_BOXES(stair_boxes(w.registry, w.world, at, stair(2)), sixteenths(0, 0, 0, 16, 8, 16),
               sixteenths(0, 8, 0, 8, 16, 8));
  w.put({0, 64, -1}, stair(3));  // facing east
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::outer_right);
  EXPECT_BOXES(stair_boxes(w.registry, w.world, at, stair(2)), sixteenths(0, 0, 0, 16, 8, 16),
               sixteenths(8, 8, 0, 16, 16, 8));
}

// The stair to the east faces north like this one and has the same half, which cancels the outer
// corner. An upper-half stair in that spot is ignored.
TEST_F(Shapes, StairOuterCornerBlockedByAStairLikeItself) {
  w.put({0, 64, -1}, stair(1));  // in front, facing west
  w.put({1, 64, 0}, stair(2));   // east of it, the side opposite that facing, facing like it
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::straight);
  w.put({1, 64, 0}, stair(2, 1));  // the other half does not count
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::outer_left);
}

// A stair behind facing west gives inner_left, which adds the south-west quarter (x 0 to 8, z 8 to
// 16) to the straight step. Facing east gives inner_right. A same-facing stair to the east, the
// side that neighbour faces, then cancels the corner.
TEST_F(Shapes, StairInnerCorners) {
  w.put({0, 64, 1}, stair(1));  // behind, facing west
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::inner_left);
  EXPECT_BOXES(stair_boxes(w.registry, w.world, at, stair(2)), sixteenths(0, 0, 0, 16, 8, 16),
               sixteenths(0, 8, 0, 16, 16, 8), sixteenths(0, 8, 8, 8, 16, 16));
  w.put({0, 64, 1}, stair(3));
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::inner_right);
  w.put({1, 64, 0}, stair(2));  // towards that neighbour's facing, a stair like this one
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::straight);
}

// A front stair of the other half, or one facing the opposite way, leaves the shape straight.
TEST_F(Shapes, StairIgnoresOtherHalvesAndStraightNeighbours) {
  w.put({0, 64, -1}, stair(1, 1));
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::straight);
  w.put({0, 64, -1}, stair(0));  // facing the opposite way
  EXPECT_EQ(stair_shape(w.registry, w.world, at, stair(2)), StairShape::straight);
}

// The boxes are the lower stair's flipped upside down. stair_facing_at gives the facing only when
// asked about the half this stair has (1), and nothing for the other half.
TEST_F(Shapes, UpperStairTurned) {
  // Upper half facing east: the base on top, the step below on the east side.
  w.put(at, stair(3, 1));
  EXPECT_EQ(outline_at(at), (Boxes{sixteenths(0, 8, 0, 16, 16, 16), sixteenths(8, 0, 0, 16, 8, 16)}));
  EXPECT_EQ(stair_facing_at(w.registry, w.world, at, 1), Face::east);
  EXPECT_EQ(stair_facing_at(w.registry, w.world, at, 0), std::nullopt);
}

// A lower slab's top is 8 sixteenths below the block's floor, so the lantern drops 0.5. Its
// standing outline 0 to 9 then spans -8 to 1, while collision is cut off at 0. An upper slab, or a
// slab with variant 2, gives no drop.
TEST_F(Shapes, LanternOnALowerSlab) {
  w.put({0, 63, 0}, w.state(slab));
  w.put(at, w.state(lantern));
  EXPECT_FLOAT_EQ(lantern_drop(w.registry, w.world, at), 0.5f);
  EXPECT_EQ(outline_at(at), (Boxes{sixteenths(5, -8, 5, 11, 1, 11)}));
  EXPECT_EQ(collision_at(at), (Boxes{sixteenths(5, 0, 5, 11, 1, 11)}));
  w.put({0, 63, 0}, w.state(slab, {{P::half, 1}}));
  EXPECT_EQ(lantern_drop(w.registry, w.world, at), 0.0f);
  w.put({0, 63, 0}, w.state(slab, {{P::variant, 2}}));
  EXPECT_EQ(lantern_drop(w.registry, w.world, at), 0.0f);
}

// The drop is the gap from the top of the block below to a full block. The table model's top at 12
// gives 4/16 = 0.25, and the tilled block's top at 15 gives 1/16. A cube passed the same {"table"}
// list still gives 0, so the model boxes decide the drop and that list alone does not.
TEST_F(Shapes, LanternOnTableTilledAndCube) {
  Block& table = w.registry.blocks[w.add("table", S::model, {}, flag::solid, {"table"})];
  table.model_boxes = {{0, 10, 0, 16, 12, 16}, {1, 0, 1, 3, 10, 3}};
  w.put({0, 63, 0}, w.state(*w.registry.block_id("table")));
  EXPECT_FLOAT_EQ(lantern_drop(w.registry, w.world, at), 0.25f);
  w.put({0, 63, 0}, w.state(w.add("farmland", S::tilled)));
  EXPECT_FLOAT_EQ(lantern_drop(w.registry, w.world, at), 1.0f / 16);
  w.put({0, 63, 0}, w.state(stone));
  EXPECT_EQ(lantern_drop(w.registry, w.world, at), 0.0f);
  w.put({0, 63, 0}, w.state(w.add("stone_table", S::cube, {}, opaque_cube, {"table"})));
  EXPECT_EQ(lantern_drop(w.registry, w.world, at), 0.0f);
}

// Without a facing property, model boxes are returned as written. With one, the first state faces
// south and z 0 to 4 becomes 12 to 16. Facing east (3) moves the same box to x 12 to 16, and the
// corner box follows the same turn. A plain cube has no model boxes.
TEST_F(Shapes, ModelBoxesTurnOnlyWithAFacing) {
  Block& plain = w.registry.blocks[w.add("plain", S::model)];
  plain.model_boxes = {{0, 0, 0, 16, 8, 4}};
  EXPECT_BOXES(model_boxes(plain, plain.first_state), sixteenths(0, 0, 0, 16, 8, 4));
  Block& turned = w.registry.blocks[w.add("turned", S::model, {P::facing})];
  turned.model_boxes = {{0, 0, 0, 16, 8, 4}, {0, 0, 0, 1, 1, 1}};
  EXPECT_BOXES(model_boxes(turned, turned.first_state), sixteenths(0, 0, 12, 16, 8, 16),
               sixteenths(15, 0, 15, 16, 1, 16));  // facing south
  EXPECT_BOXES(outline(w.registry, w.world, at, w.state(*w.registry.block_id("turned"), {{P::facing, 3}})),
               sixteenths(12, 0, 0, 16, 8, 16), sixteenths(15, 0, 0, 16, 1, 1));
  EXPECT_TRUE(model_boxes(w.registry.blocks[stone], 0).empty());
}

TEST_F(Shapes, ManyModelBoxesGrowPastTheInlineFour) {
  Block& model = w.registry.blocks[w.add("shelf", S::model)];
  // Six boxes are more than the four BoxList holds inline; they must all survive, in the order
  // added.
  for (float y = 0; y < 6; ++y) model.model_boxes.push_back({0, y, 0, 16, y + 1, 16});
  const BoxList boxes = outline(w.registry, w.world, at, model.first_state);
  ASSERT_EQ(boxes.size(), 6u);
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i], sixteenths(0, i, 0, 16, i + 1.0f, 16));
}

TEST(Facing6Face, LargeValuesAreEast) {
  // Values past 5 fall back to east; 9 is checked as the example.
  EXPECT_EQ(facing6_face(9), Face::east);
  EXPECT_EQ(facing6_face(0), Face::down);
  EXPECT_EQ(facing6_face(4), Face::west);
}

}  // namespace
