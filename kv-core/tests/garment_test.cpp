/*
 * Tests how worn garments are built from raw entries and loaded from wear files into the registry.
 * The fixture registers four items, three with a wear slot and a stick with none. Entries are
 * built for the trousers item against a base palette whose a is red. The tests cover per-file
 * warnings, the mirrored copy made for arm and leg boxes, shading where the legs meet, box count
 * and field checks, hidden skin parts, palettes and the array form of an entry.
 */
#include "colours.hpp"
#include "kv_core/garment.hpp"
#include "kv_core/registry.hpp"
#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace def = kv_core::definition;
using kv_core::Color;
using kv_core::garment::Garment;
using kv_core::garment::Piece;
using kv_core::garment::RawGarment;
using kv_core::mobdef::RawPart;
using kv_core::wear::WearSlot;
using testing::ElementsAre;

using kv_core_test::clear;
using kv_core_test::green;
using kv_core_test::red;
constexpr Color dark_red = Color::rgba(183, 0, 0);  // 255 × 0.72, cut

// A player skin with a hat_brim part, so hiding hat_brim by name has something to match.
kv_core::mobdef::Mob player() {
  kv_core::mobdef::Mob mob;
  mob.id = "player";
  mob.parts.resize(2);
  mob.parts[0].name = "head";
  mob.parts[1].name = "hat_brim";
  return mob;
}

class Garments : public testing::Test {
 protected:
  Garments() {
    for (const char* name : {"helmet", "tunic", "trousers", "stick"}) {
      builder.texture(std::string("item/") + name, kv_test::solid_px("#ffffff"));
    }
    builder.items(R"(
[[item]]
id = 'helmet'
kind = 'wear:head'
[[item]]
id = 'tunic'
kind = 'wear:chest'
[[item]]
id = 'trousers'
kind = 'wear:legs'
[[item]]
id = 'stick'
)");
  }

  kv_core::registry::Registry& registry() { return builder.registry(); }

  // Builds for the head slot unless told otherwise, with a base palette mapping a to red that an
  // entry's own palette can override.
  kv_core::Result<Garment> build(const RawGarment& entry, WearSlot slot = WearSlot::head) {
    return Garment::build(registry(), {{"a", "#ff0000"}}, entry, slot);
  }

  kv_test::RegistryBuilder builder;
};

// A box filled with a and attached to the given parent, 2×2×2 at the origin unless sized or
// placed.
RawPart part(std::string parent, std::array<std::uint32_t, 3> size = {2, 2, 2}, std::array<float, 3> at = {}) {
  RawPart raw;
  raw.name = "box";
  raw.parent = std::move(parent);
  raw.size = size;
  raw.at = at;
  raw.fill = "a";
  return raw;
}

RawGarment entry(std::vector<RawPart> parts, std::vector<std::string> hides = {}) {
  RawGarment raw;
  raw.item = "trousers";
  raw.part = std::move(parts);
  raw.hides = std::move(hides);
  return raw;
}

TEST_F(Garments, LoadEveryGoodEntryAndWarnOfTheRest) {
  builder.mob(player());
  kv_test::TempDir folder;
  const auto write = [&](const std::string& name, std::string_view text) {
    kv_test::write_file(folder / "wear" / name, text);
  };
  constexpr std::string_view box = "[[wear.part]]\nname = 'shell'\nparent = 'head'\nsize = [8, 8, 8]\n"
                                   "at = [-4, 0, -4]\nfill = 'a'\n";
  // f holds a good helmet, an entry with no item, a stick that cannot be worn and good trousers. g
  // defines the trousers again with perch and a green a, h has an unknown key, and i has only a
  // palette.
  write("f.toml", std::string("palette = { a = '#ff0000' }\n[[wear]]\nitem = 'helmet'\nhides = ['hat_brim']\n") +
                      std::string(box) + "[[wear]]\nhides = ['hats']\n[[wear]]\nitem = 'stick'\n" +
                      "[[wear]]\nitem = 'trousers'\n" + std::string(box));
  write("g.toml", std::string("[[wear]]\nitem = 'trousers'\nperch = true\npalette = { a = '#00ff00' }\n") +
                           std::string(box));
  write("h.toml", "wears = []\n[[wear]]\nitem = 'tunic'\n");
  write("i.toml", "palette = { b = '#000000' }\n");
  registry().load_wear(folder / "wear");

  const auto& warnings = registry().warnings;
  // Field errors name the entry's index from zero, so the second entry is #1. The parse error in h
  // drops its tunic, and i gives no warning.
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0], "wear f #1: missing field `item`\n");
  EXPECT_EQ(warnings[1], "wear f: stick is not something to wear");
  EXPECT_EQ(warnings[2], "wear g: trousers is drawn twice");
  EXPECT_THAT(warnings[3], testing::StartsWith("wear h: TOML parse error at line 1, column 1\n"));
  EXPECT_THAT(warnings[3], testing::HasSubstr("unknown field `wears`, expected `palette` or `wear`\n"));

  ASSERT_EQ(registry().garments.size(), 2u);
  const auto helmet = registry().garment(*registry().item_id("helmet"));
  ASSERT_TRUE(helmet);
  EXPECT_THAT(helmet->hides, ElementsAre("hat_brim"));
  EXPECT_EQ(helmet->pieces.at(0).faces[0].pixels.at(0), red);
  // After the drawn-twice warning, the trousers from g replace those from f, so perch is set and
  // the entry palette's green beats the file's red.
  const auto trousers = registry().garment(*registry().item_id("trousers"));
  ASSERT_TRUE(trousers);
  EXPECT_TRUE(trousers->perch);
  EXPECT_EQ(trousers->pieces.at(0).faces[0].pixels.at(0), green);
  EXPECT_FALSE(registry().garment(*registry().item_id("tunic")));
  EXPECT_FALSE(registry().garment(60000));
}

TEST_F(Garments, ArmsAndLegsGetAMirroredCopy) {
  // An arm box at x −4, 2 wide, gets a mirrored piece at x 2, the negated far side. The y and z
  // turns and the pivot's x change sign.
  RawPart arm = part("arm", {2, 2, 2}, {-4, 1, -2});
  arm.fill.reset();
  arm.front = "b.\n..";
  arm.back = "..\n..";
  arm.left = "b.\n..";
  arm.right = "..\n.b";
  arm.top = "b.\n..";
  arm.bottom = ".";
  arm.rot = {{10, 20, 30}};
  arm.pivot = {{-3, 2, 0}};
  RawGarment raw = entry({arm});
  raw.palette = {{"b", "#00ff00"}};
  const kv_core::Result<Garment> garment = build(raw);
  ASSERT_TRUE(garment) << garment.error();
  ASSERT_EQ(garment->pieces.size(), 2u);
  const Piece& left = garment->pieces[0];
  const Piece& right = garment->pieces[1];
  // Arm boxes go to parts 2 and 3 and leg boxes to 4 and 5, with the box as written first.
  EXPECT_EQ(left.part, 2);
  EXPECT_EQ(right.part, 3);
  EXPECT_EQ(right.at, (std::array<float, 3>{2, 1, -2}));
  EXPECT_EQ(right.size, left.size);
  EXPECT_EQ(right.rot, (std::array<float, 3>{10, -20, -30}));
  EXPECT_EQ(right.pivot, (std::array<float, 3>{3, 2, 0}));
  EXPECT_EQ(left.faces[0].pixels, (std::vector<Color>{green, clear, clear, clear}));
  EXPECT_EQ(right.faces[0].pixels, (std::vector<Color>{clear, green, clear, clear}));  // front flipped
  EXPECT_EQ(right.faces[2].pixels, (std::vector<Color>{clear, clear, green, clear}));  // the right face flipped
  EXPECT_EQ(right.faces[3].pixels, (std::vector<Color>{clear, green, clear, clear}));  // the left face flipped
  EXPECT_EQ(right.faces[4].pixels, (std::vector<Color>{clear, green, clear, clear}));

  const kv_core::Result<Garment> leg = build(entry({part("leg")}));
  ASSERT_TRUE(leg) << leg.error();
  EXPECT_EQ(leg->pieces[0].part, 4);
  EXPECT_EQ(leg->pieces[1].part, 5);
  // The box turns about the middle of its bottom.
  EXPECT_EQ(build(entry({part("body", {4, 6, 2}, {1, 2, 3})}))->pieces[0].pivot, (std::array<float, 3>{3, 2, 4}));
}

TEST_F(Garments, LegWearShadesWhereTheLegsMeet) {
  const auto front_row = [](const Piece& piece) {
    const auto& front = piece.faces[0];
    return std::vector<Color>(front.pixels.begin(), front.pixels.begin() + front.w);
  };
  // In the legs and feet slots, the column where the legs meet is darkened on the front, back and
  // top faces but not on face 2. That is column 0 of the box as written and column 1 of its
  // mirror.
  for (WearSlot slot : {WearSlot::legs, WearSlot::feet}) {
    const kv_core::Result<Garment> legs = build(entry({part("leg")}), slot);
    ASSERT_TRUE(legs) << legs.error();
    EXPECT_EQ(front_row(legs->pieces[0]), (std::vector<Color>{dark_red, red}));
    EXPECT_EQ(front_row(legs->pieces[1]), (std::vector<Color>{red, dark_red}));
    EXPECT_EQ(legs->pieces[0].faces[1].pixels, (std::vector<Color>{red, dark_red, red, dark_red}));
    EXPECT_EQ(legs->pieces[0].faces[4].pixels, (std::vector<Color>{red, dark_red, red, dark_red}));
    EXPECT_EQ(legs->pieces[0].faces[2].pixels, std::vector<Color>(4, red));
  }
  // The chest slot shades nothing, and neither does a box whose parent is leg_left.
  EXPECT_EQ(front_row(build(entry({part("leg")}), WearSlot::chest)->pieces[0]), (std::vector<Color>{red, red}));
  EXPECT_EQ(front_row(build(entry({part("leg_left")}), WearSlot::legs)->pieces[0]), (std::vector<Color>{red, red}));
  // A box at x 1 is shaded with inflate 1 but not with 0.5.
  RawPart apart = part("leg", {2, 2, 2}, {1, 0, 0});
  apart.inflate = 0.5f;
  EXPECT_EQ(front_row(build(entry({apart}), WearSlot::legs)->pieces[0]), (std::vector<Color>{red, red}));
  apart.inflate = 1;
  EXPECT_EQ(front_row(build(entry({apart}), WearSlot::legs)->pieces[0]), (std::vector<Color>{dark_red, red}));
}

TEST_F(Garments, HoldOneTo32Boxes) {
  // Counts include mirrored copies: 16 leg boxes make 32 pieces, while 17 make 34 and fail.
  EXPECT_EQ(build(entry(std::vector<RawPart>(16, part("leg"))))->pieces.size(), 32u);
  EXPECT_EQ(build(entry(std::vector<RawPart>(17, part("leg")))).error(), "trousers: needs 1 to 32 boxes, has 34");
  EXPECT_EQ(build(entry({})).error(), "trousers: needs 1 to 32 boxes, has 0");
  EXPECT_EQ(build(entry({part("tail")})).error(), "trousers/box: parent must be head, body, arm or leg");
  RawPart orphan = part("head");
  orphan.parent.reset();
  EXPECT_EQ(build(entry({orphan})).error(), "trousers/box: parent must be head, body, arm or leg");
  EXPECT_EQ(build(entry({part("head", {2, 65, 2})})).error(), "trousers/box size out of range");
  RawPart bare = part("head");
  bare.fill.reset();
  // Without a fill, an undrawn face is an error, and here the front is named.
  EXPECT_EQ(build(entry({bare})).error(), "trousers/box front[worn]: face not drawn and no fill");
}

TEST_F(Garments, HideSkinPartsByGroupOrName) {
  // Group names expand to fixed lists of parts. A plain name must be a part of the player skin: it
  // fails until player() is registered, keeps duplicates once it is, and is matched
  // case-sensitively.
  const kv_core::Result<Garment> hats = build(entry({part("head")}, {"hats", "backs"}));
  ASSERT_TRUE(hats) << hats.error();
  EXPECT_THAT(hats->hides, ElementsAre("hat_brim", "hat_crown", "sailor_cap", "hat_tip", "hat_point", "cap_visor",
                                       "cap_flop", "pompom", "shroom_cap", "shroom_top", "flower_pin", "hood_down",
                                       "obi_knot"));
  EXPECT_EQ(build(entry({part("head")}, {"hat_brim"})).error(), "the skin has no part to hide called hat_brim");
  builder.mob(player());
  EXPECT_THAT(build(entry({part("head")}, {"puffs", "hat_brim", "hat_brim"}))->hides,
              ElementsAre("bun", "afro", "hat_brim", "hat_brim"));
  EXPECT_EQ(build(entry({part("head")}, {"Hat_brim"})).error(), "the skin has no part to hide called Hat_brim");
}

TEST_F(Garments, TheEntrysPaletteWins) {
  RawGarment raw = entry({part("head", {1, 1, 1})});
  raw.palette = {{"ab", "#0000ff"}, {"az", "#00ff00"}};
  EXPECT_EQ(build(raw)->pieces[0].faces[0].pixels, std::vector<Color>{green});
  // An empty key is refused, and a value that is not a colour is read as a ramp name before the
  // dot, here nowhere.
  raw.palette = {{"", "#0000ff"}};
  EXPECT_EQ(build(raw).error(), "empty palette key");
  raw.palette = {{"a", "nowhere.1"}};
  EXPECT_EQ(build(raw).error(), "unknown ramp 'nowhere'");
}

// Entries are read one by one, so values beyond what an array takes fail,
// inside the boxes too.
TEST(GarmentEntry, RefusesExtraArrayValues) {
  // Parses the text and reads the first wear entry alone through the record reader, without the
  // registry.
  const auto read = [](const std::string& text) {
    kv_core::Result<def::Document> document = def::parse(text);
    EXPECT_TRUE(document) << document.error();
    return RawGarment::record().read_entry(document->root.get<def::Table>()->at("wear").get<def::Array>()->at(0));
  };
  EXPECT_EQ(read("[[wear]]\nitem = 'x'\n[[wear.part]]\nname = 'a'\nsize = [1, 1, 1, 1]\nat = [0, 0, 0]\n").error(),
            "invalid length 4, expected fewer elements in array\nin `part.size`\n");
  // The array form gives fields by position, up to five, and the third of them is perch.
  EXPECT_EQ(read("wear = [['x', [], false, {}, [], 'more']]\n").error(),
            "invalid length 6, expected fewer elements in array\n");
  EXPECT_EQ(read("wear = [[]]\n").error(), "invalid length 0, expected struct RawGarment with 5 elements\n");
  EXPECT_EQ(read("wear = [7]\n").error(), "invalid type: integer `7`, expected struct RawGarment\n");
  const kv_core::Result<RawGarment> array = read("wear = [['x', ['hats'], true]]\n");
  ASSERT_TRUE(array) << array.error();
  EXPECT_TRUE(array->perch);
}

}  // namespace
