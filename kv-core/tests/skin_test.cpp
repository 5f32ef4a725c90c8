/*
 * Tests how a 64 by 64 player skin is cut into per-part face images, and how the player model is
 * narrowed for slim skins. Every pixel of the test skin spells its own coordinates. source() can
 * therefore read, from one corner of a face, where that face was cut from, and then check every
 * other pixel of the face against it. sources() turns a part into a list of rectangles that the
 * tests compare with the expected layout. Other tests mark single pixels, feed a short pixel
 * buffer, or build a small mob to check orientation, the fixed part list and slim arm sizes.
 */
#include "kv_core/skin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using kv_core::Color;
using kv_core::mobdef::FaceImage;
using kv_core::skin::PlayerSkin;

// A skin whose pixel (x, y) is (x, y, 9, 255).
PlayerSkin coordinates(bool slim) {
  PlayerSkin skin;
  // Rows are the outer loop, so pixel (x, y) starts at byte (y * 64 + x) * 4 and the whole skin
  // fills 16384 bytes.
  for (std::uint8_t y = 0; y < 64; ++y)
    for (std::uint8_t x = 0; x < 64; ++x) skin.pixels.insert(skin.pixels.end(), {x, y, 9, 255});
  skin.slim = slim;
  return skin;
}

// A cut rectangle: its top-left corner in the skin and its size. The defaulted == lets vectors of
// them be compared.
struct SkinRect {
  std::uint32_t x, y, w, h;
  friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

// Where in the picture a face was cut from, checking that every pixel came
// from its place: faces 0 to 3 are copied, the top (4) turned half round and
// the bottom (5) flipped upside down.
SkinRect source(const FaceImage& face, std::size_t side) {
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return face.pixels[y * face.w + x]; };
  // The top is mirrored in both directions, a half turn, while the bottom is only mirrored
  // vertically; the other faces keep their layout.
  const bool turned = side == 4, flipped = side >= 4;
  // This face pixel came from the rectangle's top-left: the bottom-right for the top, the
  // bottom-left for the bottom, and the top-left otherwise. Its red and green give the source x
  // and y.
  const Color corner = at(turned ? face.w - 1 : 0, flipped ? face.h - 1 : 0);
  for (std::uint32_t y = 0; y < face.h; ++y) {
    for (std::uint32_t x = 0; x < face.w; ++x) {
      // For the head top cut from (8, 0), the corner (7, 7) holds (8, 0), so face pixel (0, 0)
      // must hold (8 + 7, 0 + 7) = (15, 7).
      const auto from_x = static_cast<std::uint8_t>(corner.r + (turned ? face.w - 1 - x : x));
      const auto from_y = static_cast<std::uint8_t>(corner.g + (flipped ? face.h - 1 - y : y));
      EXPECT_EQ(at(x, y), Color::rgba(from_x, from_y, 9)) << side << " at " << x << "," << y;
    }
  }
  return {corner.r, corner.g, face.w, face.h};
}

std::vector<SkinRect> sources(const PlayerSkin& skin, std::string_view part) {
  // The first part with a matching name is traced face by face, in the order faces() lists them.
  for (const auto& [name, faces] : skin.faces()) {
    if (name != part) continue;
    std::vector<SkinRect> out;
    for (std::size_t side = 0; side < faces.size(); ++side) out.push_back(source(faces[side], side));
    return out;
  }
  // An unknown part fails the test but returns an empty list, so the comparison that follows also
  // fails instead of indexing past the end.
  ADD_FAILURE() << "no part " << part;
  return {};
}

TEST(Skin, CutsTheLayout) {
  using R = SkinRect;
  // The head's six faces come out as four 8-pixel sides along row 8, then the top at (8, 0) and
  // the bottom at (16, 0).
  EXPECT_EQ(sources(coordinates(false), "head"),
            (std::vector<R>{{8, 8, 8, 8}, {24, 8, 8, 8}, {16, 8, 8, 8}, {0, 8, 8, 8}, {8, 0, 8, 8}, {16, 0, 8, 8}}));
  // In a slim skin the right arm's faces 0 and 1, top and bottom are 3 wide, while faces 2 and 3
  // keep a width of 4.
  EXPECT_EQ(sources(coordinates(true), "arm_right"), (std::vector<R>{{44, 20, 3, 12},
                                                                     {51, 20, 3, 12},
                                                                     {47, 20, 4, 12},
                                                                     {40, 20, 4, 12},
                                                                     {44, 16, 3, 4},
                                                                     {47, 16, 3, 4}}));
  // The back of the left sleeve fills the picture's last four columns.
  EXPECT_EQ(sources(coordinates(false), "sleeve_left")[1], (R{60, 52, 4, 12}));
  // Only arms narrow in a slim skin.
  EXPECT_EQ(sources(coordinates(true), "leg_left"), sources(coordinates(false), "leg_left"));
  // The slim left sleeve's first face is 3 wide.
  EXPECT_EQ(sources(coordinates(true), "sleeve_left")[0], (R{52, 52, 3, 12}));
}

TEST(Skin, TopIsTurnedAndBottomFlipped) {
  PlayerSkin skin;
  // Every byte starts at zero, so only the two marked pixels have alpha 255, and they read as
  // opaque black.
  skin.pixels.resize(64 * 64 * 4);
  const auto mark = [&](std::size_t x, std::size_t y) { skin.pixels[(y * 64 + x) * 4 + 3] = 255; };
  mark(8, 0);   // the head top's top-left
  mark(16, 0);  // the head bottom's top-left
  const auto faces = skin.faces();
  const Color marked = Color::rgba(0, 0, 0, 255);
  const FaceImage& top = faces[0].faces[4];
  const FaceImage& bottom = faces[0].faces[5];
  // The half-turned top puts the marked top-left pixel at its bottom-right, index 7 * 8 + 7.
  EXPECT_EQ(top.pixels[7 * 8 + 7], marked);
  EXPECT_EQ(std::ranges::count(top.pixels, marked), 1);
  // The vertically flipped bottom puts it at row 7, column 0.
  EXPECT_EQ(bottom.pixels[7 * 8 + 0], marked);
  EXPECT_EQ(std::ranges::count(bottom.pixels, marked), 1);
}

TEST(Skin, AlwaysTwelveParts) {
  const char* names[] = {"head", "body", "arm_right", "arm_left", "leg_right", "leg_left",
                         "hat",  "jacket", "sleeve_right", "sleeve_left", "pants_right", "pants_left"};
  // A picture short of its 16384 bytes reads clear where it ends.
  PlayerSkin skin;
  // The 100-byte buffer holds 25 pixels, with every byte 200. Pixel (8, 0), at bytes 32 to 35,
  // lies inside it; pixel (8, 8), at byte 2080, lies past its end.
  skin.pixels.assign(100, 200);
  const auto faces = skin.faces();
  ASSERT_EQ(faces.size(), 12u);
  for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i].name, names[i]);
  // Because the top is half turned, its source pixel (8, 0) lands last in the face.
  EXPECT_EQ(faces[0].faces[4].pixels.back(), Color::rgba(200, 200, 200, 200));  // from (8, 0)
  EXPECT_EQ(faces[0].faces[0].pixels.front(), Color());                         // from (8, 8)
}

TEST(Skin, SlimModelNarrowsArmsAndSleeves) {
  kv_core::mobdef::Mob player;
  player.faces.resize(1);
  player.variants = {"default"};
  player.health = 20;
  // "Arm_left" differs only in case, so it checks that name matching is exact.
  for (const char* name : {"body", "arm_left", "arm_right", "sleeve_left", "sleeve_right", "Arm_left"}) {
    kv_core::mobdef::MobPart part;
    part.name = name;
    part.size = {4, 12, 4};
    part.at = {4, 12, -2};
    part.pivot = {5, 22, 0};
    player.parts.push_back(part);
  }
  // The copy drops faces and variants but keeps other fields such as health.
  const kv_core::mobdef::Mob slim = kv_core::skin::slim_model(player);
  EXPECT_TRUE(slim.faces.empty());
  EXPECT_TRUE(slim.variants.empty());
  EXPECT_EQ(slim.health, 20);
  using Vec3 = std::array<float, 3>;
  // The left arm and sleeve lose one unit of width but keep their position, so the pivot moves
  // half a unit, from 5 to 4.5.
  for (std::size_t left : {1, 3}) {
    EXPECT_EQ(slim.parts[left].size, (Vec3{3, 12, 4}));
    EXPECT_EQ(slim.parts[left].at, (Vec3{4, 12, -2}));
    EXPECT_EQ(slim.parts[left].pivot, (Vec3{4.5f, 22, 0}));
  }
  // The right arm and sleeve also shrink to 3, but their position moves from 4 to 5 and their
  // pivot from 5 to 5.5.
  for (std::size_t right : {2, 4}) {
    EXPECT_EQ(slim.parts[right].size, (Vec3{3, 12, 4}));
    EXPECT_EQ(slim.parts[right].at, (Vec3{5, 12, -2}));
    EXPECT_EQ(slim.parts[right].pivot, (Vec3{5.5f, 22, 0}));
  }
  // The body and the "Arm_left" part are left exactly as they were.
  for (std::size_t same : {0, 5}) {
    EXPECT_EQ(slim.parts[same].size, player.parts[same].size);
    EXPECT_EQ(slim.parts[same].at, player.parts[same].at);
    EXPECT_EQ(slim.parts[same].pivot, player.parts[same].pivot);
  }
}

}  // namespace
