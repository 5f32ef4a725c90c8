/*
 * Tests the pass that turns raw block definitions into registry Blocks. It covers defaults derived
 * from an id alone, layer and opacity from picture transparency, flags from shapes and explicit
 * keys, and per-face texture tables. It also covers properties and default states, interactions,
 * model resolution, warnings, the 16-bit state budget and coloured variants. The fixture loads
 * test pictures into a RegistryBuilder, and each test then passes TOML to builder.blocks and
 * inspects the registry. State ids, item ids and model indexes are checked exactly, so any change
 * in allocation order shows up here.
 */
#include "kv_core/registry.hpp"
#include "kv_test/registry.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv_core::block::Block;
using kv_core::block::InteractKind;
using kv_core::block::Layer;
using kv_core::block::Prop;
using kv_core::block::Props;
using kv_core::block::ShapeKind;
using kv_core::block::Tab;
namespace flag = kv_core::block::flag;
using kv_core::registry::display_name_from_id;
using kv_core::registry::Registry;
using kv_test::RegistryBuilder;
using kv_test::solid_px;
using testing::ElementsAre;

// A 16 × 16 picture of key `a` whose top-left pixel is key `b`.
std::string with_corner(std::string_view keys) {
  // The palette keys come first and end at ---. The first row is b followed by fifteen a's, then
  // fifteen rows of sixteen a's follow.
  std::string px = fmt::format("{}---\nb{}\n", keys, std::string(15, 'a'));
  for (int row = 1; row < 16; ++row) px += std::string(16, 'a') + "\n";
  return px;
}

// A builder with a few pictures: an opaque one, one with a half-clear pixel
// and one with a clear pixel.
class BlockPass : public testing::Test {
 protected:
  // Pictures are keyed block/<name>. A block's tex 'stone' resolves to block/stone, and a block
  // without tex looks for block/<id>.
  BlockPass() {
    builder.texture("block/stone", solid_px("#808080"))
        .texture("block/glass", with_corner("a #ffffff\nb #ffffff80\n"))
        .texture("block/leaf", with_corner("a #00ff00\nb #00ff0000\n"))
        .texture("block/a", solid_px("#aa0000"))
        .texture("block/b", solid_px("#bb0000"))
        .texture("block/t", solid_px("#cc0000"));
  }

  Registry& registry() { return builder.registry(); }
  const Block& block(std::string_view name) const { return builder.block(name); }
  kv_core::registry::TextureId id_of(std::string_view key) const { return builder.texture_id(key); }

  RegistryBuilder builder;
};

// State 0 belongs to block 0, so the first real block starts at state 1 and gets item id 1. A name
// is derived from the id when none is given.
TEST_F(BlockPass, AnIdAloneMakesASolidOpaqueCube) {
  builder.blocks("[[block]]\nid = 'stone'\n");
  const Block& stone = block("stone");
  EXPECT_EQ(stone.display_name, "Stone");
  EXPECT_EQ(stone.shape.kind, ShapeKind::cube);
  EXPECT_EQ(stone.state_count, 1);
  EXPECT_EQ(stone.first_state, 1);
  EXPECT_EQ(stone.tab, Tab::building);
  EXPECT_EQ(stone.layer, Layer::opaque);
  EXPECT_EQ(stone.flags, flag::solid | flag::opaque | flag::opaque_too | flag::full_cube);
  EXPECT_EQ(stone.opacity, 15);
  EXPECT_EQ(stone.hardness, 1.0f);
  const auto texture = id_of("block/stone");
  EXPECT_THAT(stone.face_textures, testing::Each(texture));
  EXPECT_EQ(stone.particle_texture, texture);
  EXPECT_THAT(registry().state_block, ElementsAre(0, 1));
  EXPECT_EQ(registry().state_flags[1], stone.flags);
  EXPECT_EQ(registry().item_id("stone"), 1);
  EXPECT_TRUE(registry().warnings.empty());
}

// glass has one half-clear pixel, so it becomes translucent and loses opaque and its opacity.
// leaf's only clear pixel is fully clear, so it becomes cutout. The fluid shape is translucent
// even with an opaque picture and has nine states.
TEST_F(BlockPass, APartlyClearPictureMakesATranslucentBlock) {
  builder.blocks(
      "[[block]]\nid = 'glass'\n[[block]]\nid = 'leaf'\n[[block]]\nid = 'water'\nshape = 'fluid'\ntex = 'stone'\n");
  EXPECT_EQ(block("glass").layer, Layer::translucent);
  EXPECT_EQ(block("glass").flags, flag::solid | flag::full_cube);
  EXPECT_EQ(block("glass").opacity, 0);
  EXPECT_EQ(block("leaf").layer, Layer::cutout);
  const Block& water = block("water");
  EXPECT_EQ(water.layer, Layer::translucent);
  EXPECT_EQ(water.flags, flag::replaceable | flag::fluid | flag::cull_same);
  EXPECT_EQ(water.opacity, 1);
  EXPECT_EQ(water.state_count, 9);
}

// Shapes set default flags: cross gives needs_floor and cutout, vine gives climbable. leaves =
// true drops opaque, sets opacity 1 and appends a leaves tag after the given tags. Explicit keys
// replace shape defaults. Light is capped at 15, while an opacity of 200 is kept as given.
TEST_F(BlockPass, FlagsComeFromTheShapeUnlessGiven) {
  builder.blocks(R"(
[[block]]
id = 'flower'
shape = 'cross'
tex = 'stone'
[[block]]
id = 'vine'
shape = 'vine'
tex = 'stone'
[[block]]
id = 'oak_leaves'
tex = 'leaf'
leaves = true
flammable = true
tags = ['wood']
[[block]]
id = 'barrier'
tex = 'stone'
solid = false
opaque = true
replaceable = true
needs_floor = true
light = 40
opacity = 200
)");
  EXPECT_EQ(block("flower").flags, flag::needs_floor);
  EXPECT_EQ(block("flower").layer, Layer::cutout);
  EXPECT_EQ(block("vine").flags, flag::climbable);
  const Block& leaves = block("oak_leaves");
  EXPECT_EQ(leaves.flags, flag::solid | flag::full_cube | flag::flammable | flag::leaves);
  EXPECT_EQ(leaves.opacity, 1);
  EXPECT_THAT(leaves.tags, ElementsAre("wood", "leaves"));
  const Block& barrier = block("barrier");
  EXPECT_EQ(barrier.flags, flag::opaque | flag::opaque_too | flag::replaceable | flag::needs_floor);
  EXPECT_EQ(barrier.light, 15);
  EXPECT_EQ(barrier.opacity, 200);
}

TEST_F(BlockPass, TextureTableNamesEachFace) {
  builder.blocks(R"(
[[block]]
id = 'log'
tex = { all = 'a', end = 'b' }
[[block]]
id = 'capped'
tex = { top = 't' }
[[block]]
id = 'oven'
tex = { side = 'a', front = 'b', bottom = 't', particle = 'stone', lit = 'glass' }
[[block]]
id = 'plain'
tex = 'a'
)");
  const auto a = id_of("block/a");
  const auto b = id_of("block/b");
  const auto t = id_of("block/t");
  // In the log, end fills the first two faces and all fills the rest.
  EXPECT_THAT(block("log").face_textures, ElementsAre(b, b, a, a, a, a));
  EXPECT_THAT(block("capped").face_textures, ElementsAre(t, t, 0, 0, 0, 0));
  EXPECT_EQ(block("capped").particle_texture, 0);
  const Block& oven = block("oven");
  // In the oven, bottom fills face 0, front fills face 2 and side fills the rest. The non-face key
  // lit goes to extra_textures, and particle overrides the particle texture.
  EXPECT_THAT(oven.face_textures, ElementsAre(t, a, b, a, a, a));
  EXPECT_THAT(oven.extra_textures, ElementsAre(id_of("block/glass")));
  EXPECT_EQ(oven.particle_texture, id_of("block/stone"));
  EXPECT_EQ(block("plain").face_textures, (std::array<std::uint16_t, 6>{a, a, a, a, a, a}));
  EXPECT_TRUE(registry().warnings.empty());
}

// Stages come before extras in extra_textures, and the number 3 among the stages is left out. The
// first stage becomes the particle texture, and the crop shape gives 8 states.
TEST_F(BlockPass, StagesAndExtrasFollowTheFaces) {
  builder.blocks(R"(
[[block]]
id = 'wheat'
shape = 'crop'
tex = { stages = ['a', 3, 'b'], extra = ['t'] }
)");
  const Block& wheat = block("wheat");
  EXPECT_THAT(wheat.face_textures, testing::Each(0));
  EXPECT_THAT(wheat.extra_textures, ElementsAre(id_of("block/a"), id_of("block/b"), id_of("block/t")));
  EXPECT_EQ(wheat.particle_texture, id_of("block/a"));
  EXPECT_EQ(wheat.state_count, 8);
}

TEST_F(BlockPass, ShapesBringTheirProperties) {
  builder.blocks(R"(
[[block]]
id = 'stairs'
shape = 'stairs'
tex = 'stone'
props = ['facing', 'waterlogged']
[[block]]
id = 'door'
shape = 'door'
tex = 'stone'
default = { facing = 'east' }
[[block]]
id = 'odd_door'
shape = 'door'
tex = 'stone'
default = { hinge = 'middle', colour = 'red' }
[[block]]
id = 'observer'
tex = 'stone'
facing = 'all'
props = ['powered', 'facing6']
[[block]]
id = 'chest'
tex = 'stone'
facing = 'horizontal'
)");
  // Shape props are merged with listed props and kept in a fixed order, not the file's order.
  // Unknown prop names warn and are dropped.
  EXPECT_EQ(block("stairs").props, (Props{Prop::facing, Prop::half}));
  EXPECT_EQ(block("stairs").default_offset, 2);  // north, lower
  EXPECT_EQ(block("door").props, (Props{Prop::facing, Prop::half, Prop::open, Prop::hinge, Prop::powered}));
  EXPECT_EQ(block("door").state_count, 64);
  EXPECT_EQ(block("door").default_offset, 3);
  // The bad hinge default warns and is ignored. The unknown key colour is dropped with no warning.
  EXPECT_EQ(block("odd_door").default_offset, 2);
  EXPECT_EQ(block("observer").props, (Props{Prop::facing6, Prop::powered}));
  EXPECT_EQ(block("observer").default_offset, 1);  // up
  EXPECT_EQ(block("chest").props, (Props{Prop::facing}));
  EXPECT_THAT(registry().warnings,
              ElementsAre("block stairs: unknown prop waterlogged", "block odd_door: bad default hinge=middle"));
}

// Torch and lantern shapes, and a lamp with lit = true, start lit. A candle starts unlit but still
// gets toggle_lit.
TEST_F(BlockPass, LightGiversStartLitExceptCandles) {
  builder.blocks(R"(
[[block]]
id = 'torch'
shape = 'torch'
tex = 'stone'
light = 14
[[block]]
id = 'lantern'
shape = 'lantern'
tex = 'stone'
[[block]]
id = 'candle'
shape = 'candle'
tex = 'stone'
[[block]]
id = 'lamp'
tex = 'stone'
interact = 'toggle_lit'
default = { lit = 'true' }
)");
  for (const char* name : {"torch", "lantern", "lamp"}) {
    const Block& lit = block(name);
    EXPECT_TRUE(lit.get_bool(lit.default_state(), Prop::lit)) << name;
  }
  const Block& candle = block("candle");
  EXPECT_FALSE(candle.get_bool(candle.default_state(), Prop::lit));
  EXPECT_EQ(candle.interact.kind, InteractKind::toggle_lit);
  const Block& torch = block("torch");
  EXPECT_EQ(registry().state_light[torch.default_state()], 14);
  // Light is stored per state, so clearing lit on the torch's default state gives a state with
  // light 0.
  EXPECT_EQ(registry().state_light[torch.with(torch.default_state(), Prop::lit, 0)], 0);
}

struct InteractCase {
  const char* text;
  InteractKind kind;
  std::uint8_t arg;
  const char* sound;
  friend void PrintTo(const InteractCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class Interaction : public BlockPass, public testing::WithParamInterface<InteractCase> {};

TEST_P(Interaction, ReadsItsWordAndArgument) {
  const InteractCase& c = GetParam();
  builder.blocks(fmt::format("[[block]]\nid = 'seat'\ntex = 'stone'\ninteract = '{}'\n", c.text));
  const Block& seat = block("seat");
  EXPECT_EQ(seat.interact.kind, c.kind);
  EXPECT_EQ(seat.interact.arg, c.arg);
  EXPECT_EQ(seat.interact.sound, c.sound);
  EXPECT_TRUE(registry().warnings.empty());
}

// An argument counts only as a plain number in range, with a leading + allowed. Anything else
// falls back to the word's default, 8 for sit and 27 for container, without a warning. cake drops
// its argument, and sound: keeps the rest as the sound name, even when it is empty.
INSTANTIATE_TEST_SUITE_P(
    Words, Interaction,
    testing::Values(InteractCase{"sit:12", InteractKind::sit, 12, ""}, InteractCase{"sit", InteractKind::sit, 8, ""},
                    InteractCase{"sit:", InteractKind::sit, 8, ""}, InteractCase{"sit:300", InteractKind::sit, 8, ""},
                    InteractCase{"sit:-1", InteractKind::sit, 8, ""}, InteractCase{"sit:+", InteractKind::sit, 8, ""},
                    InteractCase{"sit:+7", InteractKind::sit, 7, ""},
                    InteractCase{"container", InteractKind::container, 27, ""},
                    InteractCase{"container:9", InteractKind::container, 9, ""},
                    InteractCase{"sound:bell", InteractKind::sound, 0, "bell"},
                    InteractCase{"sound:", InteractKind::sound, 0, ""},
                    InteractCase{"cake:9", InteractKind::cake, 0, ""},
                    InteractCase{"enchanting_table", InteractKind::enchanting_table, 0, ""}));

TEST_F(BlockPass, ShapesChooseTheirInteraction) {
  builder.blocks(R"(
[[block]]
id = 'gate'
shape = 'fence_gate'
tex = 'stone'
[[block]]
id = 'hatch'
shape = 'trapdoor'
tex = 'stone'
props = ['open']
[[block]]
id = 'lamp'
tex = 'stone'
interact = 'toggle_open'
)");
  // fence_gate picks toggle_open. The trapdoor ends with facing, half, open and powered, and a
  // toggle_open interaction alone adds the open prop.
  EXPECT_EQ(block("gate").interact.kind, InteractKind::toggle_open);
  EXPECT_EQ(block("hatch").props, (Props{Prop::facing, Prop::half, Prop::open, Prop::powered}));
  EXPECT_EQ(block("lamp").props, (Props{Prop::open}));
}

TEST_F(BlockPass, ModelShapesResolveOneModelPerUse) {
  builder.model("chair", kv_test::one_box_model()).model("chair_lit", kv_test::one_box_model());
  builder.blocks(R"(
[[block]]
id = 'chair'
shape = 'model:chair'
alt_model = 'model:chair_lit'
interact = 'toggle_lit'
[[block]]
id = 'stool'
shape = 'model:chair'
join = { left = 'chair', right = 'chair', both = 'chair_lit' }
)");
  // Each use of a model gets its own entry: chair 0, chair_lit 1, stool's shape 2 and its join
  // 3..5, six in all. Model blocks have no face textures, use the cutout layer and carry only the
  // solid flag.
  const Block& chair = block("chair");
  EXPECT_EQ(chair.shape, (kv_core::block::Shape{ShapeKind::model, 0}));
  EXPECT_EQ(chair.alt_model, 1);
  EXPECT_THAT(chair.face_textures, testing::Each(0));
  EXPECT_EQ(chair.layer, Layer::cutout);
  EXPECT_EQ(chair.flags, flag::solid);
  const Block& stool = block("stool");
  EXPECT_EQ(stool.shape.model, 2);
  EXPECT_EQ(stool.join, (std::array<std::uint16_t, 3>{3, 4, 5}));
  EXPECT_EQ(registry().models.size(), 6u);
  EXPECT_TRUE(registry().warnings.empty());
}

struct WarningCase {
  const char* name;
  std::string blocks;
  std::vector<std::string> warnings;
  bool added;  // whether the last block of `blocks` is added
  friend void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }
};

class BlockWarning : public BlockPass, public testing::WithParamInterface<WarningCase> {};

// blocks and block_ids must stay the same size whether the block was kept or refused, so a refusal
// leaves no half-added entry.
TEST_P(BlockWarning, IsGivenAndTheBlockKeptOrRefused) {
  const WarningCase& c = GetParam();
  builder.model("seat", kv_test::one_box_model());
  builder.blocks(c.blocks);
  EXPECT_EQ(registry().warnings, c.warnings);
  EXPECT_EQ(registry().block_id("x").has_value(), c.added);
  EXPECT_EQ(registry().blocks.size(), registry().block_ids.size());
}

// A bad shape, model or join, or running out of states, refuses the block. Other bad values only
// warn and keep it. For a duplicate id the first definition stays, and the second is not checked
// further.
INSTANTIATE_TEST_SUITE_P(
    Table, BlockWarning,
    testing::Values(
        WarningCase{"duplicate",
                    "[[block]]\nid = 'x'\ntex = 'stone'\n[[block]]\nid = 'x'\nshape = 'nonsense'\n",
                    {"duplicate block x"},
                    true},
        WarningCase{"unknown_shape", "[[block]]\nid = 'x'\nshape = 'Cube'\n", {"block x: unknown shape Cube"}, false},
        WarningCase{
            "model_keyword_alone", "[[block]]\nid = 'x'\nshape = 'model'\n", {"block x: unknown shape model"}, false},
        WarningCase{
            "unknown_model", "[[block]]\nid = 'x'\nshape = 'model:table'\n", {"block x: unknown model table"}, false},
        WarningCase{"join_incomplete",
                    "[[block]]\nid = 'x'\nshape = 'model:seat'\njoin = { left = 'seat', right = 'seat' }\n",
                    {"block x: join needs left, right and both"},
                    false},
        WarningCase{
            "join_unknown",
            "[[block]]\nid = 'x'\nshape = 'model:seat'\njoin = { left = 'seat', right = 'bench', both = 'seat' }\n",
            {"block x: unknown model bench"},
            false},
        WarningCase{"alt_unknown",
                    "[[block]]\nid = 'x'\ntex = 'stone'\nalt_tex = { all = 'b' }\ninteract = 'toggle_lit'\n",
                    {"block x: unknown model cube"},
                    true},
        WarningCase{"alt_without_state",
                    "[[block]]\nid = 'x'\nshape = 'model:seat'\nalt_model = 'seat'\n",
                    {"block x: alt_model needs interact toggle_lit/toggle_open or a lit prop"},
                    true},
        WarningCase{"unknown_prop",
                    "[[block]]\nid = 'x'\ntex = 'stone'\nprops = ['lit', 'glowing']\n",
                    {"block x: unknown prop glowing"},
                    true},
        WarningCase{"unknown_interact",
                    "[[block]]\nid = 'x'\ntex = 'stone'\ninteract = 'Sit:3'\n",
                    {"block x: unknown interact Sit:3"},
                    true},
        WarningCase{"bad_default",
                    "[[block]]\nid = 'x'\ntex = 'stone'\nprops = ['power']\ndefault = { power = '16' }\n",
                    {"block x: bad default power=16"},
                    true},
        WarningCase{"unknown_layer",
                    "[[block]]\nid = 'x'\ntex = 'stone'\nlayer = 'solid'\n",
                    {"block x: unknown layer solid"},
                    true},
        WarningCase{"unknown_tint",
                    "[[block]]\nid = 'x'\ntex = 'stone'\ntint = 'blue'\n",
                    {"block x: unknown tint blue"},
                    true},
        WarningCase{"unknown_tab",
                    "[[block]]\nid = 'x'\ntex = 'stone'\ntab = 'Blocks'\n",
                    {"block x: unknown tab Blocks"},
                    true},
        WarningCase{"unknown_sound",
                    "[[block]]\nid = 'x'\ntex = 'stone'\nsound = 'squeak'\n",
                    {"block x: unknown sound squeak"},
                    true},
        WarningCase{"missing_texture", "[[block]]\nid = 'x'\n", {"missing texture block/x"}, true},
        WarningCase{
            "too_many_states",
            "[[block]]\nid = 'x'\ntex = 'stone'\nprops = ['power', 'age', 'layers', 'variant', 'facing', 'half']\n",
            {"block x: out of block states"},
            false}));

TEST_F(BlockPass, StatesRunUpToTheLastStateId) {
  // Fill the states with runs of 32768, 16384, ... 4, then one state, so
  // that the next free state is 65534.
  const std::vector<std::vector<std::string>> runs = {{"power", "age", "layers", "variant", "facing"},
                                                      {"power", "age", "layers", "variant", "half"},
                                                      {"power", "age", "layers", "variant"},
                                                      {"power", "age", "layers", "facing"},
                                                      {"power", "age", "layers", "half"},
                                                      {"power", "age", "layers"},
                                                      {"power", "age", "facing"},
                                                      {"power", "age", "half"},
                                                      {"power", "age"},
                                                      {"power", "facing"},
                                                      {"power", "half"},
                                                      {"power"},
                                                      {"age"},
                                                      {"facing"},
                                                      {}};
  std::string toml;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // The trailing ", " before "]" is allowed in TOML arrays.
    toml += fmt::format("[[block]]\nid = 'fill{}'\ntex = 'stone'\nprops = [", i);
    for (const std::string& prop : runs[i]) toml += fmt::format("'{}', ", prop);
    toml += "]\n";
  }
  builder.blocks(toml + "[[block]]\nid = 'last'\ntex = 'stone'\n[[block]]\nid = 'over'\ntex = 'stone'\n");
  // State 0 is reserved, so 1 + 65532 + 1 places last at 65534. After it next_state is 65535, and
  // one more block is refused.
  EXPECT_EQ(block("last").first_state, 65534);
  EXPECT_FALSE(registry().block_id("over"));
  EXPECT_THAT(registry().warnings, ElementsAre("block over: out of block states"));
  EXPECT_EQ(registry().next_state(), 65535u);
}

TEST_F(BlockPass, TabsSoundsAndNames) {
  builder.blocks(R"(
[[block]]
id = 'wool'
tex = 'stone'
colors = true
name = 'Wool'
[[block]]
id = 'secret'
tex = 'stone'
tab = 'hidden'
[[block]]
id = 'plank'
tex = 'stone'
tab = 'deco'
sound = 'wood'
tint = 'foliage'
item = false
hardness = 2
)");
  // colors = true makes one block per colour named <colour>_<id> in the coloured tab, with the
  // colour's display name put before the given name.
  EXPECT_EQ(block("light_blue_wool").display_name, "Light Blue Wool");
  EXPECT_EQ(block("light_blue_wool").tab, Tab::coloured);
  EXPECT_EQ(block("light_blue_wool").colour, "light_blue");
  EXPECT_EQ(block("secret").tab, Tab::hidden);
  EXPECT_FALSE(registry().item_id("secret"));
  const Block& plank = block("plank");
  EXPECT_EQ(plank.tab, Tab::deco);
  EXPECT_EQ(plank.sound, kv_core::block::Sound::wood);
  EXPECT_EQ(plank.tint, kv_core::block::Tint::foliage);
  EXPECT_EQ(plank.hardness, 2.0f);
  EXPECT_FALSE(registry().item_id("plank"));
  // item = false and the hidden tab both leave no item. The coloured wool blocks take item ids in
  // colour order, with pink_wool at 16.
  EXPECT_EQ(registry().item_id("pink_wool"), 16);
}

// Each underscore becomes one space, and each word's first letter is upper-cased by Unicode rules,
// so é gives É and ß gives SS.
TEST(DisplayName, CapitalisesEveryWord) {
  EXPECT_EQ(display_name_from_id("light_blue_wool"), "Light Blue Wool");
  EXPECT_EQ(display_name_from_id("a__b"), "A  B");
  EXPECT_EQ(display_name_from_id("_edge_"), " Edge ");
  EXPECT_EQ(display_name_from_id("ébène_straße"), "Ébène Straße");
  EXPECT_EQ(display_name_from_id("ßig"), "SSig");
  EXPECT_EQ(display_name_from_id(""), "");
}

}  // namespace
