/*
 * Tests how the registry turns item and block definitions into Item records. Each test builds a
 * fresh registry through RegistryBuilder: it registers textures, then feeds definition text, then
 * reads back item fields and the registry's warnings list. The tests cover defaults chosen from a
 * kind word, icon and extra-frame lookup, items amended by later definitions, items made for
 * blocks with icons that follow the block's shape, and running out of ids. The wear helpers are
 * also covered: slot parsing, packing worn items into one number, and summing armour.
 */
#include "kv_core/item.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/wear.hpp"
#include "kv_test/registry.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv_core::block::Tab;
using kv_core::item::Item;
using kv_core::item::Kind;
using kv_core::item::no_icon;
using kv_core::registry::Registry;
using kv_core::wear::WearSlot;
using kv_test::RegistryBuilder;
using kv_test::solid_px;
using testing::ElementsAre;

// Fixture holding one RegistryBuilder per test. The helpers forward to it, so tests fetch items by
// name and texture ids by key without reaching into the builder.
class Items : public testing::Test {
 protected:
  Registry& registry() { return builder.registry(); }
  const Item& item(std::string_view name) const { return builder.item(name); }
  kv_core::registry::TextureId id_of(std::string_view key) const { return builder.texture_id(key); }

  RegistryBuilder builder;
};

// Slot 0 exists before any definition is loaded. It is named "nothing", has no display name, icon
// 0, stack 0 and the hidden tab, and the name lookup maps "nothing" back to id 0.
TEST_F(Items, ItemZeroIsNothing) {
  const Item& nothing = registry().items.at(0);
  EXPECT_EQ(nothing.name, "nothing");
  EXPECT_EQ(nothing.display_name, "");
  EXPECT_EQ(nothing.kind.kind, Kind::misc);
  EXPECT_EQ(nothing.icon, 0);
  EXPECT_EQ(nothing.tab, Tab::hidden);
  EXPECT_EQ(nothing.stack, 0);
  EXPECT_EQ(registry().item_id("nothing"), 0);
}

// One row of the kind table. It holds the kind word as written, the Kind and text it should parse
// to, the stack and tab it should default to, and the exact warnings expected. PrintTo makes a
// failing row show its kind word.
struct KindCase {
  const char* kind;
  Kind expected;
  std::string text;
  std::uint8_t stack;
  Tab tab;
  std::vector<std::string> warnings;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << '"' << c.kind << '"'; }
};

class ItemKind : public Items, public testing::WithParamInterface<KindCase> {};

// Each row defines a lone item 'thing' with only an id and a kind, so its stack and tab come
// purely from the kind's defaults. For example "tool:pickaxe" should give Kind::tool, text
// "pickaxe", stack 1 and the tools tab.
TEST_P(ItemKind, GivesItsDefaultStackAndTab) {
  const KindCase& c = GetParam();
  builder.texture("item/thing", solid_px("#ffffff"))
      .items(fmt::format("[[item]]\nid = 'thing'\nkind = '{}'\n", c.kind));
  const Item& thing = item("thing");
  EXPECT_EQ(thing.kind.kind, c.expected);
  EXPECT_EQ(thing.kind.text, c.text);
  EXPECT_EQ(thing.stack, c.stack);
  EXPECT_EQ(thing.tab, c.tab);
  EXPECT_EQ(registry().warnings, c.warnings);
}

// The rows expect the word after the colon to be kept as text only for tool, disc, dye, sandbox,
// instrument and bucket, and dropped for misc and drink. "wear" takes a slot instead, and "hat" is
// refused. Kind words are case sensitive, and "block" cannot be written as a kind. Every refusal
// leaves misc, stack 64 and the tools tab, plus a warning that names the item.
INSTANTIATE_TEST_SUITE_P(
    Words, ItemKind,
    testing::Values(
        KindCase{"misc", Kind::misc, "", 64, Tab::tools, {}},
        KindCase{"misc:anything", Kind::misc, "", 64, Tab::tools, {}},
        KindCase{"tool:pickaxe", Kind::tool, "pickaxe", 1, Tab::tools, {}},
        KindCase{"tool", Kind::tool, "", 1, Tab::tools, {}}, KindCase{"food", Kind::food, "", 64, Tab::food, {}},
        KindCase{"drink:milk", Kind::drink, "", 64, Tab::food, {}},
        KindCase{"disc:cat", Kind::disc, "cat", 1, Tab::music, {}},
        KindCase{"dye:red", Kind::dye, "red", 64, Tab::dye, {}},
        KindCase{"sandbox:x", Kind::sandbox, "x", 1, Tab::tools, {}},
        KindCase{"instrument:harp", Kind::instrument, "harp", 1, Tab::music, {}},
        KindCase{"bucket:water", Kind::bucket, "water", 64, Tab::tools, {}},
        KindCase{"dream_key", Kind::dream_key, "", 64, Tab::tools, {}},
        KindCase{"firework", Kind::firework, "", 64, Tab::tools, {}},
        KindCase{"snowball", Kind::snowball, "", 64, Tab::tools, {}},
        KindCase{"wear:feet", Kind::wear, "", 1, Tab::tools, {}},
        KindCase{"wear:hat", Kind::misc, "", 64, Tab::tools, {"item thing: wear goes on head, chest, legs or feet"}},
        KindCase{"Food", Kind::misc, "", 64, Tab::tools, {"item thing: unknown kind Food"}},
        KindCase{"block:stone", Kind::misc, "", 64, Tab::tools, {"item thing: unknown kind block"}}));

// Without an icon, bow uses item/bow and gets four default frames bow_pulling_0 to _3. A crossbow
// with icon 'xbow' gets three xbow_pulling frames and then xbow_loaded. An explicit extra list
// replaces the default frames and keeps its written order, f2 before f1.
TEST_F(Items, BowsAndCrossbowsGetTheirPullingFrames) {
  for (const char* name : {"bow", "bow_pulling_0", "bow_pulling_1", "bow_pulling_2", "bow_pulling_3", "xbow",
                           "xbow_pulling_0", "xbow_pulling_1", "xbow_pulling_2", "xbow_loaded", "f1", "f2"})
    builder.texture(fmt::format("item/{}", name), solid_px("#ffffff"));
  builder.items(R"(
[[item]]
id = 'bow'
kind = 'bow'
[[item]]
id = 'crossbow'
kind = 'crossbow'
icon = 'xbow'
[[item]]
id = 'long_bow'
kind = 'bow'
icon = 'bow'
extra = ['f2', 'f1']
)");
  const Item& bow = item("bow");
  EXPECT_EQ(bow.icon, id_of("item/bow"));
  EXPECT_THAT(bow.extra_textures, ElementsAre(id_of("item/bow_pulling_0"), id_of("item/bow_pulling_1"),
                                              id_of("item/bow_pulling_2"), id_of("item/bow_pulling_3")));
  EXPECT_THAT(item("crossbow").extra_textures, ElementsAre(id_of("item/xbow_pulling_0"), id_of("item/xbow_pulling_1"),
                                                           id_of("item/xbow_pulling_2"), id_of("item/xbow_loaded")));
  EXPECT_THAT(item("long_bow").extra_textures, ElementsAre(id_of("item/f2"), id_of("item/f1")));
  // The icon is looked up before the frames.
  EXPECT_LT(id_of("item/bow"), id_of("item/bow_pulling_0"));
  // The crossbow kind defaults to the arms tab rather than tools.
  EXPECT_EQ(item("crossbow").tab, Tab::arms);
  EXPECT_TRUE(registry().warnings.empty());
}

// protect is honoured only on a wear kind. On bread it is dropped to 0 and a warning is added. The
// helmet also shows that wear items default to a stack of 1.
TEST_F(Items, OnlySomethingToWearProtects) {
  builder.texture("item/helmet", solid_px("#ffffff"))
      .texture("item/bread", solid_px("#ffffff"))
      .items(
          "[[item]]\nid = 'helmet'\nkind = 'wear:head'\nprotect = 3\n[[item]]\nid = 'bread'\nkind = 'food'\nprotect = "
          "1\n");
  const Item& helmet = item("helmet");
  EXPECT_EQ(helmet.kind.kind, Kind::wear);
  EXPECT_EQ(helmet.kind.slot, WearSlot::head);
  EXPECT_EQ(helmet.kind.protect, 3);
  EXPECT_EQ(helmet.stack, 1);
  EXPECT_EQ(item("bread").kind.protect, 0);
  EXPECT_THAT(registry().warnings, ElementsAre("item bread: only something to wear can protect"));
}

// ruby keeps every field as written, including stack 0, which is not replaced by a default.
// odd_thing shows the display name derived from the id, "odd_thing" becoming "Odd Thing". Its
// unknown tab falls back to tools without a warning. It has no item/odd_thing texture, so its icon
// is 0 with a warning. The entry without an id is refused. Warnings follow definition order.
TEST_F(Items, DefinitionsGiveNameIconTabStackAndLore) {
  builder.texture("item/gem", solid_px("#ffffff")).items(R"(
[[item]]
id = 'ruby'
name = 'Red Gem'
icon = 'gem'
tab = 'deco'
stack = 0
lore = 'Shiny.'
[[item]]
id = 'odd_thing'
tab = 'nowhere'
[[item]]
name = 'Nameless'
)");
  const Item& ruby = item("ruby");
  EXPECT_EQ(ruby.display_name, "Red Gem");
  EXPECT_EQ(ruby.icon, id_of("item/gem"));
  EXPECT_EQ(ruby.tab, Tab::deco);
  EXPECT_EQ(ruby.stack, 0);
  EXPECT_EQ(ruby.lore, "Shiny.");
  EXPECT_EQ(item("odd_thing").display_name, "Odd Thing");
  EXPECT_EQ(item("odd_thing").tab, Tab::tools);
  EXPECT_EQ(item("odd_thing").icon, 0);
  EXPECT_THAT(registry().warnings, ElementsAre("missing texture item/odd_thing", "item with empty id"));
}

// The block creates the stone item first, and both item definitions amend it instead of adding
// items, so the list stays at nothing plus stone. The second definition replaces the lore but its
// unknown tab leaves the earlier nature tab unwarned. The refused kind 'sword' keeps Kind::block,
// and the written stack of 16 does not take effect here: it stays 64.
TEST_F(Items, ADefinitionOfAKnownNameAmendsTheItem) {
  builder.texture("block/stone", solid_px("#808080"))
      .texture("item/pebble", solid_px("#808080"))
      .blocks("[[block]]\nid = 'stone'\nlore = 'Hard.'\n")
      .items(R"(
[[item]]
id = 'stone'
name = 'Rock'
icon = 'pebble'
tab = 'nature'
kind = 'sword'
stack = 16
[[item]]
id = 'stone'
tab = 'nowhere'
lore = 'Very hard.'
)");
  const Item& stone = item("stone");
  EXPECT_EQ(registry().items.size(), 2u);
  EXPECT_EQ(stone.display_name, "Rock");
  EXPECT_EQ(stone.icon, id_of("item/pebble"));
  EXPECT_EQ(stone.tab, Tab::nature);
  EXPECT_EQ(stone.lore, "Very hard.");
  EXPECT_EQ(stone.kind.kind, Kind::block);
  EXPECT_EQ(stone.stack, 64);
  EXPECT_THAT(registry().warnings, ElementsAre("item stone: unknown kind sword"));
}

// A block with no item definition still gets an item. Its display name comes from the id, its kind
// points at the block's id, its stack is 64, tab and lore are copied from the block, and its icon
// is no_icon.
TEST_F(Items, EveryBlockGetsItsItem) {
  builder.texture("block/stone", solid_px("#808080"))
      .blocks("[[block]]\nid = 'stone'\nlore = 'Hard.'\ntab = 'nature'\n");
  const Item& stone = item("stone");
  EXPECT_EQ(stone.display_name, "Stone");
  EXPECT_EQ(stone.kind.kind, Kind::block);
  EXPECT_EQ(stone.kind.block, *registry().block_id("stone"));
  EXPECT_EQ(stone.stack, 64);
  EXPECT_EQ(stone.tab, Tab::nature);
  EXPECT_EQ(stone.lore, "Hard.");
  EXPECT_EQ(stone.icon, no_icon);
}

// Expected icons by shape: door takes the last extra texture (upper), crop the last stage (s2),
// cross the block texture named after its id. A plain block with an item/<id> texture uses that
// texture, so lamp takes item/lamp despite tex 'torch'. The torch shape uses block/torch. A bed
// with colors = true yields items such as red_bed, whose icon texture is named item/red_bed
// although only item/bed was registered.
TEST_F(Items, BlockItemIconsFollowTheShape) {
  for (const char* name : {"lower", "upper", "s0", "s1", "s2", "rose", "torch", "bedside"})
    builder.texture(fmt::format("block/{}", name), solid_px("#808080"));
  builder.texture("item/lamp", solid_px("#ffff00")).texture("item/bed", solid_px("#ffffff"));
  builder.blocks(R"(
[[block]]
id = 'door'
shape = 'door'
tex = { all = 'lower', extra = ['lower', 'upper'] }
[[block]]
id = 'wheat'
shape = 'crop'
tex = { stages = ['s0', 's1', 's2'] }
[[block]]
id = 'rose'
shape = 'cross'
[[block]]
id = 'lamp'
tex = 'torch'
[[block]]
id = 'torch'
shape = 'torch'
[[block]]
id = 'bed'
shape = 'bed'
tex = 'bedside'
colors = true
)");
  EXPECT_EQ(item("door").icon, id_of("block/upper"));
  EXPECT_EQ(item("wheat").icon, id_of("block/s2"));
  EXPECT_EQ(item("rose").icon, id_of("block/rose"));
  EXPECT_EQ(item("lamp").icon, id_of("item/lamp"));
  EXPECT_EQ(item("torch").icon, id_of("block/torch"));
  EXPECT_EQ(registry().textures.names[item("red_bed").icon], "item/red_bed");
  // The streamed front() is evaluated only when the check fails, that is, when the list is
  // non-empty.
  EXPECT_TRUE(registry().warnings.empty()) << registry().warnings.front();
}

// Filling the list to 65536 entries leaves no id for another item. The gem is refused: it gets no
// id lookup, the size is unchanged and a warning is added.
TEST_F(Items, AreRefusedWhenItemIdsHaveRunOut) {
  registry().items.resize(65536);
  builder.texture("item/gem", solid_px("#ffffff")).items("[[item]]\nid = 'gem'\n");
  EXPECT_FALSE(registry().item_id("gem"));
  EXPECT_EQ(registry().items.size(), 65536u);
  EXPECT_THAT(registry().warnings, ElementsAre("item gem: out of item ids"));
}

// Only the four exact lowercase words parse. Longer words, the empty string and any capitalisation
// give none.
TEST(WearSlot, ParsesTheFourSlotWords) {
  using kv_core::wear::parse_slot;
  EXPECT_EQ(parse_slot("head"), WearSlot::head);
  EXPECT_EQ(parse_slot("chest"), WearSlot::chest);
  EXPECT_EQ(parse_slot("legs"), WearSlot::legs);
  EXPECT_EQ(parse_slot("feet"), WearSlot::feet);
  for (const char* word : {"chestplate", "", "HEAD", "Head"}) EXPECT_EQ(parse_slot(word), WearSlot::none) << word;
}

// shown puts each slot's item id in 16 bits at slot × 16. Slot 2 holding id 7 gives 7 << 32. Slot
// 0 with count 0 adds nothing. Slot 3 adds 0xffff << 48, and its count and text tag are not
// packed.
TEST(WearSlot, ShownPacksTheWornItems) {
  using kv_core::item::ItemStack;
  kv_core::wear::Worn worn;
  worn[2] = ItemStack{7, 1, std::nullopt};
  EXPECT_EQ(kv_core::wear::shown(worn), std::uint64_t{7} << 32);
  worn[0] = ItemStack{9, 0, std::nullopt};
  worn[3] = ItemStack{0xffff, 2, "weave:x"};
  EXPECT_EQ(kv_core::wear::shown(worn), std::uint64_t{7} << 32 | std::uint64_t{0xffff} << 48);
}

// A row gives four optional stacks in slot order and the armour they should add up to. Its name
// becomes the test name.
struct WornCase {
  const char* name;
  std::vector<std::optional<kv_core::item::ItemStack>> worn;  // head, chest, legs, feet
  std::uint32_t armour;
  friend void PrintTo(const WornCase& c, std::ostream* os) { *os << c.name; }
};

// Registers a stone block and two wearables: a helmet with protect 2 and boots with protect 1.
class WornArmour : public Items, public testing::WithParamInterface<WornCase> {
 protected:
  WornArmour() {
    for (const char* name : {"helmet", "boots"}) builder.texture(std::string("item/") + name, solid_px("#ffffff"));
    builder.texture("block/stone", solid_px("#808080"))
        .blocks("[[block]]\nid = 'stone'\n")
        .items("[[item]]\nid = 'helmet'\nkind = 'wear:head'\nprotect = 2\n"
               "[[item]]\nid = 'boots'\nkind = 'wear:feet'\nprotect = 1\n");
  }
};

// Item ids: 1 stone, 2 helmet, 3 boots.
TEST_P(WornArmour, AddsUpWhatIsWornWherever) {
  // Copies the row into the fixed Worn array. The row must not hold more entries than Worn has.
  kv_core::wear::Worn worn;
  std::copy(GetParam().worn.begin(), GetParam().worn.end(), worn.begin());
  EXPECT_EQ(registry().armour(worn), GetParam().armour);
}

using Stack = kv_core::item::ItemStack;
// The rows expect armour to add the protect of each worn item wherever it sits. Helmet on the head
// (2) plus boots on the chest (1) gives 3, and stone adds 0. A count of 0, item 0 or an id past
// the end adds nothing. A count of 64 does not multiply, so the last row gives 2. The lambda names
// each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, WornArmour,
    testing::Values(WornCase{"helmet_boots_on_the_chest_and_stone", {Stack{2, 1, {}}, Stack{3, 1, {}}, Stack{1, 1, {}}, {}}, 3},
                    WornCase{"empty_slots", {{}, {}, {}, {}}, 0},
                    WornCase{"count_0", {Stack{2, 0, {}}, {}, {}, {}}, 0},
                    WornCase{"item_0", {Stack{0, 5, {}}, {}, {}, {}}, 0},
                    WornCase{"id_past_the_end_reads_nothing", {Stack{999, 1, {}}, {}, {}, Stack{2, 64, {}}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// wear returns an item's slot and protect, and wearable_on is true only for that slot. Stone, item
// 0 and an id past the end give none and fit no slot. After the item list is cleared, every lookup
// gives nothing.
TEST_F(WornArmour, SlotAndArmourOfAnItem) {
  using kv_core::wear::WearSlot;
  EXPECT_TRUE(registry().wearable_on(2, WearSlot::head));
  EXPECT_FALSE(registry().wearable_on(2, WearSlot::chest));
  EXPECT_EQ(registry().wear(2), std::pair(WearSlot::head, std::uint8_t{2}));
  EXPECT_EQ(registry().wear(3), std::pair(WearSlot::feet, std::uint8_t{1}));
  for (kv_core::item::ItemId id : {0, 1, 999}) {
    EXPECT_EQ(registry().wear(id).first, WearSlot::none) << id;
    for (WearSlot slot : {WearSlot::head, WearSlot::chest, WearSlot::legs, WearSlot::feet, WearSlot::none}) {
      EXPECT_FALSE(registry().wearable_on(id, slot)) << id;
    }
  }

  // With no items at all nothing is worn.
  registry().items.clear();
  EXPECT_FALSE(registry().wearable_on(2, WearSlot::head));
  EXPECT_EQ(registry().wear(2), std::pair(WearSlot::none, std::uint8_t{0}));
  EXPECT_EQ(registry().armour({Stack{2, 1, {}}, {}, {}, {}}), 0u);
}

}  // namespace
