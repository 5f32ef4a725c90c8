/*
 * Covers name_char again, item frames and the face they hang on, the stack an inventory holds, and
 * how a FarChunk maps column coordinates to its cells.
 */
#include "kv_core/entity.hpp"
#include "kv_core/far.hpp"
#include "kv_core/player.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kv_core::item::ItemStack;
using kv_core::math::Face;

// Adds the no-break space and U+2028 to the blanks that become '_', and brackets and braces to
// what is dropped.
TEST(NameChar, KeepsLettersAndDropsWhatNamesMustNotHold) {
  using kv_core::player::name_char;
  for (char32_t blank : {U' ', U'\u3000', U'\u00A0', U'\u2028'}) EXPECT_EQ(name_char(blank), U'_');
  for (char32_t kept : {U'é', U'-', U'\'', U'a', U'7', U'字'}) EXPECT_EQ(name_char(kept), kept);
  for (char32_t dropped : {U'@', U'§', U'\n', U'\t', U'"', U'[', U'}', U'\u007F', U'\u0085'}) {
    EXPECT_EQ(name_char(dropped), std::nullopt) << static_cast<std::uint32_t>(dropped);
  }
}

// is_item_frame needs the exact tag 'frame', so 'Frame' does not count. For a frame, pitch -60
// gives up and 60 gives down, while 45 falls back to the yaw. An entity that is not a frame hangs
// south even at pitch -60.
TEST(Entity, ItemFramesLieFlatWhenLookingSteeply) {
  kv_core::entity::Entity frame{.kind = kv_core::entity::item_frame_kind, .tags = {"glowing", "frame"}, .yaw = 90, .pitch = -60};
  EXPECT_TRUE(frame.is_item_frame());
  EXPECT_EQ(frame.hung_face(), Face::up);
  frame.pitch = 60;
  EXPECT_EQ(frame.hung_face(), Face::down);
  frame.pitch = 45;
  EXPECT_EQ(frame.hung_face(), Face::west);

  const kv_core::entity::Entity untagged{.kind = kv_core::entity::item_frame_kind, .tags = {"Frame"}, .pitch = -60};
  EXPECT_FALSE(untagged.is_item_frame());
  EXPECT_EQ(untagged.hung_face(), Face::south);
}

// Yaw rounds to the nearest quarter turn: 0 is south, 90 west, -90 east and ±180 north, with 45
// going to west. NaN, infinities and huge magnitudes give south.
TEST(Entity, TurnsToTheNearestSideOfItsYaw) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, Face> cases[] = {
      {90, Face::west},  {0, Face::south},   {-90, Face::east},  {44.9f, Face::south},
      {45, Face::west},  {180, Face::north}, {-180, Face::north}, {std::numeric_limits<float>::quiet_NaN(), Face::south},
      {inf, Face::south}, {-inf, Face::south}, {1e30f, Face::south}, {-1e30f, Face::south},
  };
  for (const auto& [yaw, face] : cases) {
    const kv_core::entity::Entity frame{.kind = kv_core::entity::item_frame_kind, .tags = {"frame"}, .yaw = yaw};
    EXPECT_EQ(frame.hung_face(), face) << yaw;
  }
}

// A stack with a zero in either of its first two fields counts as nothing held, as do an empty
// slot and an index past the slots.
TEST(Inventory, HoldsTheSelectedStack) {
  kv_core::player::Inventory inventory;
  inventory.slots.resize(9);
  inventory.slots[3] = ItemStack{5, 0, std::nullopt};
  inventory.slots[4] = ItemStack{0, 3, std::nullopt};
  inventory.slots[8] = ItemStack{6, 2, "charm:x"};
  const auto held = [&](std::uint8_t selected) {
    inventory.selected = selected;
    return inventory.held();
  };
  EXPECT_EQ(held(3), std::nullopt);
  EXPECT_EQ(held(4), std::nullopt);
  EXPECT_EQ(held(0), std::nullopt);
  EXPECT_EQ(held(8), (ItemStack{6, 2, "charm:x"}));
  EXPECT_EQ(held(9), std::nullopt);
}

// cell(a, b) reads index (b / 4) * 4 + a / 4, and a coordinate past 15 is held at the last cell.
// So cell(5, 9) is 2 * 4 + 1 = 9 and cell(20, 2) is 0 * 4 + 3 = 3.
TEST(FarChunk, CellsCoverFourByFourColumns) {
  kv_core::far::FarChunk chunk;
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i].height = static_cast<std::uint8_t>(i);
  EXPECT_EQ(chunk.cell(15, 15).height, 15);
  EXPECT_EQ(chunk.cell(20, 2).height, 3);
  EXPECT_EQ(chunk.cell(0, 4).height, 4);
  EXPECT_EQ(chunk.cell(5, 9).height, 9);
  EXPECT_EQ(chunk.cell(99, 99).height, 15);
}

}  // namespace
