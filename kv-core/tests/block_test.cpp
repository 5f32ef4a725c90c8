/*
 * Tests the block-state layer: value names and parsing, tab spellings, packing property values
 * into one run of state ids per block, the 16-bit state budget, parsing "name[key=value]" text
 * against a small registry, and the per-state flag, light, opacity and full-face tables built from
 * a block's shape. Registries are filled by asking StateTables for the next free run and then
 * adding the block's states, so each block's first state depends on the sizes of the blocks before
 * it. The helpers block_with, shaped and rules_of build blocks directly, without a name map.
 */
#include "kv_core/block.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace kv_core::block;

// Value indices are zero-based, so delay, layers and count are named one above their index (delay
// 0 is "1"), while power is named by its index. state_name gives the text key, which is why
// facing6 is written "facing".
TEST(Prop, ValueNames) {
  EXPECT_EQ(value_name(Prop::facing, 5), "west");
  EXPECT_EQ(value_name(Prop::delay, 0), "1");
  EXPECT_EQ(value_name(Prop::layers, 7), "8");
  EXPECT_EQ(value_name(Prop::count, 3), "4");
  EXPECT_EQ(value_name(Prop::power, 20), "20");
  EXPECT_EQ(value_name(Prop::facing6, 7), "up");
  EXPECT_EQ(value_name(Prop::shape, 12), "ascending_east");
  EXPECT_EQ(value_name(Prop::lit, 3), "true");
  EXPECT_EQ(value_name(Prop::hinge, 1), "right");
  EXPECT_EQ(state_name(Prop::facing6), "facing");
}

// parse_value accepts only exact names: no leading zeros, no case folding, and numbers must be in
// range. "upper" is a second spelling of half 1. Delay "4" gives 3 but "5" is rejected, power
// stops at 15, and count has no "0" because its names start at 1. Only facing6 has "up".
TEST(Prop, ParseValueMatchesNamesExactly) {
  EXPECT_EQ(parse_value(Prop::half, "top"), 1);
  EXPECT_EQ(parse_value(Prop::half, "bottom"), 0);
  EXPECT_EQ(parse_value(Prop::half, "upper"), 1);
  EXPECT_EQ(parse_value(Prop::delay, "1"), 0);
  EXPECT_EQ(parse_value(Prop::delay, "4"), 3);
  EXPECT_EQ(parse_value(Prop::delay, "5"), std::nullopt);
  EXPECT_EQ(parse_value(Prop::delay, "01"), std::nullopt);
  EXPECT_EQ(parse_value(Prop::power, "15"), 15);
  EXPECT_EQ(parse_value(Prop::power, "16"), std::nullopt);
  EXPECT_EQ(parse_value(Prop::count, "0"), std::nullopt);
  EXPECT_EQ(parse_value(Prop::shape, "north_east"), 9);
  EXPECT_EQ(parse_value(Prop::lit, "True"), std::nullopt);
  EXPECT_EQ(parse_value(Prop::facing, "up"), std::nullopt);
  EXPECT_EQ(parse_value(Prop::facing6, "up"), 1);
}

// parse_tab takes alternate spellings for several tabs, is case-sensitive, and returns Tab::none
// for unknown or empty text.
TEST(Tab, Spellings) {
  EXPECT_EQ(parse_tab("building"), Tab::building);
  EXPECT_EQ(parse_tab("colored"), Tab::coloured);
  EXPECT_EQ(parse_tab("sparkthread"), Tab::redstone);
  EXPECT_EQ(parse_tab("spawn_eggs"), Tab::eggs);
  EXPECT_EQ(parse_tab("building_tools"), Tab::builder);
  EXPECT_EQ(parse_tab("combat"), Tab::arms);
  EXPECT_EQ(parse_tab("care"), Tab::pet);
  EXPECT_EQ(parse_tab("packs"), Tab::map);
  EXPECT_EQ(parse_tab("Building"), Tab::none);
  EXPECT_EQ(parse_tab(""), Tab::none);
  EXPECT_EQ(static_cast<int>(Tab::map), 18);
}

// state_count is the product of each property's value count; the 16-bit cast wraps at 65536, so
// only small sets are built here.
Block block_with(Props props, StateId first = 0) {
  Block block;
  block.props = props;
  block.first_state = first;
  block.state_count = static_cast<std::uint16_t>(state_count(props));
  return block;
}

// Packing is mixed-radix with the first property as the lowest digit. For facing (4 values) then
// half at base 100, state 105 is offset 5, which is facing 1 plus 4 × half 1. Setting facing to 3
// gives 100 + 3 + 4 = 107, and clearing half gives 101.
TEST(Packing, FirstPropertyVariesFastest) {
  const Block block = block_with({Prop::facing, Prop::half}, 100);
  EXPECT_EQ(block.state_count, 8);
  EXPECT_EQ(block.get(105, Prop::facing), 1);  // west
  EXPECT_EQ(block.get(105, Prop::half), 1);    // upper
  EXPECT_EQ(block.with(105, Prop::facing, 3), 107);
  EXPECT_EQ(block.with(105, Prop::half, 0), 101);
  EXPECT_TRUE(block.get_bool(105, Prop::half));
}

// with clamps to the property's top value, so power 20 becomes 15 at stride 4 (facing's count),
// giving offset 60. A property the block lacks reads 0, and setting it returns the state
// unchanged.
TEST(Packing, MissingPropertiesAndClamping) {
  const Block block = block_with({Prop::facing, Prop::power}, 10);
  EXPECT_EQ(block.with(10, Prop::power, 20), 10 + 4 * 15);
  EXPECT_EQ(block.get(10 + 4 * 15, Prop::power), 15);
  EXPECT_EQ(block.get(12, Prop::lit), 0);
  EXPECT_FALSE(block.get_bool(12, Prop::lit));
  EXPECT_EQ(block.with(12, Prop::lit, 1), 12);
  EXPECT_TRUE(block.has_prop(Prop::power));
  EXPECT_FALSE(block.has_prop(Prop::lit));
}

// Props keeps each kind once: the repeated facing is dropped and add returns false for a kind
// already present. No props gives one state; facing, half and lit give 4 × 2 × 2 = 16.
TEST(Packing, PropsHoldEachKindOnce) {
  Props props{Prop::facing, Prop::half, Prop::facing};
  EXPECT_EQ(props.size(), 2u);
  EXPECT_FALSE(props.add(Prop::half));
  EXPECT_TRUE(props.add(Prop::lit));
  EXPECT_EQ(state_count({}), 1u);
  EXPECT_EQ(state_count(props), 16u);
}

// A 16-bit product of 65536 is 0; the count must not wrap into a run that fits.
TEST(Packing, StateBudget) {
  // These ten properties multiply to exactly 65536, which the wrapped 16-bit product would report
  // as 0.
  const Props big{Prop::power, Prop::layers, Prop::facing, Prop::half,   Prop::open,
                  Prop::lit,   Prop::locked, Prop::hinge,  Prop::powered, Prop::extended};
  EXPECT_EQ(state_count(big), 65536u);
  // An empty table can place a run of 65535 states starting at 0, but not 65536.
  StateTables tables;
  EXPECT_EQ(tables.next_run(state_count(big)), std::nullopt);
  EXPECT_EQ(tables.next_run(65535), 0);
  // Once air takes state 0, a 65534-state run fits from 1, while 65535 would pass the end.
  tables.add_states(Block{}, 0);  // air
  EXPECT_EQ(tables.next_run(65534), 1);  // its last state is 65534
  EXPECT_EQ(tables.next_run(65535), std::nullopt);
  // With every kind at once the product passes 2^32, so state_count is wider than 32 bits, and
  // next_run still refuses the run.
  Props all;
  for (std::size_t kind = 0; kind < prop_kinds; ++kind) all.add(static_cast<Prop>(kind));
  EXPECT_GT(state_count(all), std::uint64_t{1} << 32);
  EXPECT_EQ(tables.next_run(state_count(all)), std::nullopt);
}

// A small registry: air, stone, lamp, door and slab.
class StateText : public testing::Test {
 protected:
  // Runs are laid back to back: air 0, stone 1, lamp 2–3, door 4–67 (4 × 2 × 2 × 2 × 2 = 64
  // states), slab from 68. The door's default offset of 2 makes its default state 6.
  StateText() {
    add("air", {});
    add("stone", {});
    add("lamp", {Prop::lit});
    add("door", {Prop::facing, Prop::half, Prop::open, Prop::hinge, Prop::powered}, 2);  // facing north
    add("slab", {Prop::half, Prop::variant}, 0, ShapeKind::slab);
  }

  // next_run is dereferenced unchecked, so every fixture block must fit the remaining budget. The
  // block id is its index in blocks, recorded before the block is moved in.
  void add(std::string name, Props props, std::uint16_t default_offset = 0, ShapeKind shape = ShapeKind::cube) {
    Block block = block_with(props, *tables.next_run(state_count(props)));
    block.name = name;
    block.default_offset = default_offset;
    block.shape.kind = shape;
    const auto id = static_cast<BlockId>(blocks.size());
    tables.add_states(block, id);
    ids.emplace(name, id);
    blocks.push_back(std::move(block));
  }

  kv_core::Result<StateId> parse(std::string_view text) const { return parse_state(text, ids, blocks); }

  std::vector<Block> blocks;
  NameMap ids;
  StateTables tables;
};

// Slab takes 16 states (68–83), so the next free state is 84. State 67, the door's last, maps to
// block 3.
TEST_F(StateText, Layout) {
  EXPECT_EQ(blocks[1].first_state, 1);
  EXPECT_EQ(blocks[3].first_state, 4);
  EXPECT_EQ(blocks[4].first_state, 68);
  EXPECT_EQ(tables.next_state(), 84u);
  EXPECT_EQ(tables.state_block[67], 3);
}

// state is set only for texts expected to parse; otherwise error holds the exact message. PrintTo
// names a case by its input text.
struct StateCase {
  const char* text;
  std::optional<StateId> state;
  std::string error;
  friend void PrintTo(const StateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseState : public StateText, public testing::WithParamInterface<StateCase> {};

// gtest evaluates the streamed message only on failure, so state.error() is read only when parsing
// failed and *state only when it succeeded.
TEST_P(ParseState, GivesTheStateOrTheError) {
  const StateCase& c = GetParam();
  const kv_core::Result<StateId> state = parse(c.text);
  if (c.state) {
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(*state, *c.state);
  } else {
    ASSERT_FALSE(state) << *state;
    EXPECT_EQ(state.error(), c.error);
  }
}

// Surrounding whitespace is trimmed, including an ideographic space, and empty brackets are
// allowed. One known namespace prefix is removed, but only one. Names are case-sensitive, and a
// space before the bracket stays in the name. Empty entries and spaces around = are skipped, and a
// repeated key keeps its last value. Door hinge=right adds 16, the product of the facing, half and
// open counts. For slabs, type sets half or variant: double is offset 2, top 69, and half=upper
// then adds 1 for 71. The door shows type is not a general key.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseState,
    testing::Values(StateCase{"stone", 1, ""}, StateCase{" \tstone\u3000", 1, ""}, StateCase{"stone[]", 1, ""},
                    StateCase{"kelvarn:stone", 1, ""}, StateCase{"ulverdane:stone", 1, ""},
                    StateCase{"kelvarn:minecraft:stone", {}, "unknown block 'minecraft:stone'"},
                    StateCase{"stone[", {}, "missing ] in stone["},
                    StateCase{"stone[facing=north", {}, "missing ] in stone[facing=north"},
                    StateCase{"  stone[lit=true  ", {}, "missing ] in stone[lit=true"}, StateCase{"", {}, "unknown block ''"},
                    StateCase{"   ", {}, "unknown block ''"}, StateCase{"Stone", {}, "unknown block 'Stone'"},
                    StateCase{"stone [lit=true]", {}, "unknown block 'stone '"}, StateCase{"door", 6, ""},
                    // facing north (2) + half upper (stride 4)
                    StateCase{"door[facing = north , , half=top]", 4 + 2 + 4, ""},
                    StateCase{"door[facing=east,hinge=right]", 4 + 3 + 16, ""},
                    StateCase{"lamp[lit=true,lit=false]", 2, ""}, StateCase{"lamp[lit=true]", 3, ""},
                    StateCase{"stone[lit]", {}, "bad property 'lit'"},
                    StateCase{"stone[lit=true]", {}, "stone has no property 'lit'"},
                    StateCase{"kelvarn:stone[lit=true]", {}, "stone has no property 'lit'"},
                    StateCase{"lamp[lit=yes]", {}, "bad value yes for lit"},
                    StateCase{"lamp[lit=]", {}, "bad value  for lit"},
                    StateCase{"slab[type=double]", 68 + 2, ""}, StateCase{"slab[type=top]", 69, ""},
                    StateCase{"slab[type=bottom]", 68, ""}, StateCase{"slab[type=double,half=upper]", 71, ""},
                    StateCase{"door[type=double]", {}, "door has no property 'type'"}));

// With no names registered, even air is unknown.
TEST(ParseStateEmpty, EmptyRegistry) {
  EXPECT_EQ(parse_state("air", {}, {}).error(), "unknown block 'air'");
}

// Per-state tables for one block with air's entry removed, so index 0 is the block's first state.
struct Rules {
  std::vector<std::uint32_t> flags;
  std::vector<std::uint8_t> light;
  std::vector<std::uint8_t> opacity;
  std::vector<std::uint8_t> full_faces;
};

// Puts air at state 0 and the block from state 1 under id 7, then checks the tables grew by
// exactly state_count entries. The block is taken by value so its count and first state can be
// overwritten.
Rules rules_of(Block block) {
  block.state_count = static_cast<std::uint16_t>(state_count(block.props));
  block.first_state = 1;
  StateTables tables;
  tables.add_states(Block{}, 0);
  tables.add_states(block, 7);
  EXPECT_EQ(tables.next_state(), 1u + block.state_count);
  EXPECT_EQ(tables.state_block.back(), 7);
  // Copies each table from its second entry, dropping air.
  auto skip_air = [](auto v) { return decltype(v)(v.begin() + 1, v.end()); };
  return {skip_air(tables.state_flags), skip_air(tables.state_light), skip_air(tables.state_opacity),
          skip_air(tables.state_full_faces)};
}

Block shaped(ShapeKind kind, Props props) {
  Block block;
  block.shape.kind = kind;
  block.props = props;
  return block;
}

// Slab offsets are half + 2 × variant, so offset 2 is variant 1 with half lower. Only variant 1
// becomes a full cube; on the default layer it also gains the opaque flags and opacity 15, while
// variant 2 keeps the block's flags and opacity 2. Full-face bit 0 is down and bit 1 is up.
TEST(PerState, DoubleSlabsAreFullCubes) {
  Block slab = shaped(ShapeKind::slab, {Prop::half, Prop::variant});
  slab.flags = flag::solid;
  slab.opacity = 2;
  const Rules opaque = rules_of(slab);
  EXPECT_EQ(opaque.flags[0], flag::solid);
  EXPECT_EQ(opaque.flags[2], flag::solid | flag::full_cube | flag::opaque | flag::opaque_too);  // variant 1
  EXPECT_EQ(opaque.flags[4], flag::solid);  // variant 2
  EXPECT_EQ(opaque.opacity[2], 15);
  EXPECT_EQ(opaque.opacity[3], 15);
  EXPECT_EQ(opaque.opacity[4], 2);
  EXPECT_EQ(opaque.full_faces[0], 1);  // lower half: down
  EXPECT_EQ(opaque.full_faces[1], 2);  // upper half: up
  EXPECT_EQ(opaque.full_faces[2], 0);

  // On the cutout layer the double slab is still a full cube, but it is not opaque, keeps opacity
  // 2, and the lower half claims no face.
  slab.layer = Layer::cutout;
  const Rules cutout = rules_of(slab);
  EXPECT_EQ(cutout.flags[2], flag::solid | flag::full_cube);
  EXPECT_EQ(cutout.opacity[2], 2);
  EXPECT_EQ(cutout.full_faces[0], 0);
}

// Only index 7 (eight layers) is a full cube. One layer covers the down face, and a full cube
// reports no faces, just like a plain cube.
TEST(PerState, EightLayersFillTheCell) {
  const Rules layers = rules_of(shaped(ShapeKind::layer, {Prop::layers}));
  EXPECT_EQ(layers.flags[6], 0u);
  EXPECT_EQ(layers.flags[7], flag::full_cube);
  EXPECT_EQ(layers.full_faces[0], 1);
  EXPECT_EQ(layers.full_faces[7], 0);
}

// Bits 2–5 are the horizontal sides: lower stairs set bit 0 plus one side per facing. With no
// props, a stair reads as facing index 0, lower half. Tilled covers only down.
TEST(PerState, StairsCoverTheirBackAndHalf) {
  const Rules stairs = rules_of(shaped(ShapeKind::stairs, {Prop::facing, Prop::half}));
  EXPECT_EQ(stairs.full_faces[0], 1 | 1 << 3);  // south, lower
  EXPECT_EQ(stairs.full_faces[1], 1 | 1 << 4);  // west
  EXPECT_EQ(stairs.full_faces[2], 1 | 1 << 2);  // north
  EXPECT_EQ(stairs.full_faces[7], 2 | 1 << 5);  // east, upper
  const Rules plain = rules_of(shaped(ShapeKind::stairs, {}));
  EXPECT_EQ(plain.full_faces[0], 1 | 1 << 3);
  EXPECT_EQ(rules_of(shaped(ShapeKind::tilled, {})).full_faces[0], 1);
  EXPECT_EQ(rules_of(shaped(ShapeKind::cube, {})).full_faces[0], 0);
}

// lit gates the block's light, so 15 appears only in the lit state.
TEST(PerState, Light) {
  Block lamp = shaped(ShapeKind::cube, {Prop::lit});
  lamp.light = 15;
  EXPECT_EQ(rules_of(lamp).light, (std::vector<std::uint8_t>{0, 15}));

  // powered is the low digit, so odd offsets are powered and give 7 when the block's light is 0. A
  // set light of 9 applies to powered and unpowered states alike.
  Block repeater = shaped(ShapeKind::repeater, {Prop::powered, Prop::delay});
  EXPECT_EQ(rules_of(repeater).light, (std::vector<std::uint8_t>{0, 7, 0, 7, 0, 7, 0, 7}));
  repeater.light = 9;
  EXPECT_EQ(rules_of(repeater).light[0], 9);
  EXPECT_EQ(rules_of(repeater).light[1], 9);

  // With the light_by_power tag, light follows power (power 11 gives 11) instead of the block's 4.
  // A block with no power property reads 0.
  Block wire = shaped(ShapeKind::wire, {Prop::power});
  wire.light = 4;
  wire.tags = {"light_by_power"};
  EXPECT_EQ(rules_of(wire).light[11], 11);
  Block unpowered = shaped(ShapeKind::cube, {});
  unpowered.light = 4;
  unpowered.tags = {"light_by_power"};
  EXPECT_EQ(rules_of(unpowered).light[0], 0);

  // count is the low digit and lit has stride 4. Lit states give 3 per candle (3, 6, 9, 12)
  // whatever the block's light; unlit states give 0.
  Block candle = shaped(ShapeKind::candle, {Prop::count, Prop::lit});
  candle.light = 14;
  EXPECT_EQ(rules_of(candle).light, (std::vector<std::uint8_t>{0, 0, 0, 0, 3, 6, 9, 12}));
  Block single = shaped(ShapeKind::candle, {Prop::lit});
  EXPECT_EQ(rules_of(single).light, (std::vector<std::uint8_t>{0, 3}));
}

}  // namespace
