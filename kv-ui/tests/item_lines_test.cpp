/*
 * Tests the tooltip lines that item_lines builds for an item stack. A fixture loads four items
 * from an inline item table into the registry. The tests cover empty and unknown stacks, the
 * weaver line that replaces the description, wrapping of long descriptions, armour points with
 * charm names, and the numerals from charm_level.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_core::item::ItemStack;
using kv_ui::cx::Cx;
using Lines = std::vector<std::string>;

class ItemLines : public testing::Test {
 protected:
  ItemLines() {
    h.registry.items(R"(
[[item]]
id = 'cloth'
name = 'Cloth'
lore = 'Woven on a loom.'
[[item]]
id = 'gem'
name = 'Gem'
lore = 'A gem as red as the sunset over the quiet sea'
[[item]]
id = 'helmet'
name = 'Helmet'
kind = 'wear:head'
protect = 3
[[item]]
id = 'cap'
name = 'Cap'
kind = 'wear:head'
)");
  }

  // A name the registry does not know falls back to id 0. The lines are copied out of the paint
  // callback into a local vector.
  Lines lines_of(std::string_view item, std::optional<std::string> data = std::nullopt, std::uint8_t count = 1) {
    const ItemStack stack{h.registry.registry().item_id(item).value_or(0), count, std::move(data)};
    Lines lines;
    h.paint([&](Cx& cx) { lines = cx.item_lines(stack); });
    return lines;
  }

  Harness h;
};

TEST_F(ItemLines, AnEmptySlotHasNone) {
  EXPECT_EQ(lines_of("gem", std::nullopt, 0), Lines{});
  Lines beyond{"x"};
  // beyond starts non-empty, so an empty result proves it was overwritten. Id 60000 lies past the
  // registry, and a default stack is empty too.
  h.paint([&](Cx& cx) { beyond = cx.item_lines({60000, 1, std::nullopt}); });
  EXPECT_EQ(beyond, Lines{});
  h.paint([&](Cx& cx) { beyond = cx.item_lines({}); });
  EXPECT_EQ(beyond, Lines{});
}

// A 256-character weave design followed by ";Ana" replaces the description with a weaver line. The
// design alone leaves only the name, and no data keeps the lore.
TEST_F(ItemLines, AWovenDesignNamesItsWeaverInPlaceOfTheDescription) {
  const std::string design = "weave:" + std::string(256, '3');
  EXPECT_EQ(lines_of("cloth", design + ";Ana"), (Lines{"Cloth", "\u00A77Woven by Ana"}));
  EXPECT_EQ(lines_of("cloth", design), (Lines{"Cloth"}));
  EXPECT_EQ(lines_of("cloth"), (Lines{"Cloth", "\u00A77\u00A7oWoven on a loom."}));
}

TEST_F(ItemLines, ADescriptionWrapsToTheTooltipWidth) {
  // The lore wraps at the tooltip width, and the wrapped line starts with the same prefix as the
  // first.
  EXPECT_EQ(lines_of("gem"),
            (Lines{"Gem", "\u00A77\u00A7oA gem as red as the sunset", "\u00A77\u00A7oover the quiet sea"}));
}

TEST_F(ItemLines, ArmourPointsAndCharms) {
  // The unknown charm "nonsense" is dropped. warding=9 comes out as III, below charm_level's own
  // cap of V, so the level is limited before it is written.
  EXPECT_EQ(lines_of("helmet", "charm:keen=2,warding=9,nonsense=1"),
            (Lines{"Helmet", "\u00A79+3 armour", "\u00A7dKeen II", "\u00A7dWarding III"}));
  EXPECT_EQ(lines_of("cap"), (Lines{"Cap"}));  // worn, but no armour
}

TEST(CharmLevel, RomanNumeralsUpToFive) {
  const std::pair<std::uint8_t, std::string_view> cases[] = {{0, ""},   {1, "I"}, {3, "III"},
                                                             {4, "IV"}, {5, "V"}, {7, "V"}};
  // 0 writes nothing, and any level above 5 writes V.
  for (const auto& [level, written] : cases) EXPECT_EQ(kv_ui::style::charm_level(level), written) << int(level);
}

}  // namespace
