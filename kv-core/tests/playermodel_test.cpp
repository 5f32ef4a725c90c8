/*
 * Tests PlayerModel::compile, which fits a bone and cube model onto a given creature, and
 * faces_of, which cuts a cube's face images out of the model texture. Bones become parts in bone
 * order, each followed by its cubes as parts named box_N. A bone matching a creature part takes
 * that part's name, other bones take a role from their name, and each bone spans its own cubes and
 * its child bones. matches_player reports whether the limbs sit near the player's pivots.
 */
#include "kv_core/playermodel.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using kv_core::Color;
using kv_core::mobdef::FaceImage;
using kv_core::mobdef::Mob;
using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartRole;
using kv_core::playermodel::CubeFace;
using kv_core::playermodel::Fitted;
using kv_core::playermodel::ModelBone;
using kv_core::playermodel::ModelCube;
using kv_core::playermodel::PlayerModel;
using Vec3 = std::array<float, 3>;

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

// The player creature's six parts at their usual pivots.
Mob player_mob() {
  Mob mob;
  mob.id = "player";
  const auto part = [](const char* name, Vec3 pivot, PartRole role) {
    MobPart p;
    p.name = name;
    p.pivot = pivot;
    p.role = role;
    return p;
  };
  mob.parts = {part("body", {0, 24, 0}, PartRole::body),      part("head", {0, 24, 0}, PartRole::head),
               part("arm_right", {-5, 22, 0}, PartRole::arm), part("arm_left", {5, 22, 0}, PartRole::arm),
               part("leg_right", {-1.9f, 12, 0}, PartRole::leg), part("leg_left", {1.9f, 12, 0}, PartRole::leg)};
  // One face set of six empty entries and one variant, so compile's replacement of both can be
  // seen.
  mob.faces = {std::vector<kv_core::mobdef::PartFaces>(6)};
  mob.variants = {"default"};
  return mob;
}

ModelBone bone(std::string name, std::optional<std::uint16_t> parent = std::nullopt, Vec3 pivot = {}) {
  return {std::move(name), parent, pivot, {}};
}

ModelCube cube(std::uint16_t on, Vec3 origin, Vec3 size) {
  ModelCube c;
  c.bone = on;
  c.origin = origin;
  c.size = size;
  return c;
}

// The texture w × h whose pixel (x, y) is (x, y, 7, 255).
std::vector<std::uint8_t> coordinates(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
  return pixels;
}

Color texel(std::uint32_t x, std::uint32_t y) { return Color::rgba(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7); }

// Compile's parts reduced to name and role, in order, for whole-list matching.
std::vector<std::pair<std::string, PartRole>> names_and_roles(const Fitted& fitted) {
  std::vector<std::pair<std::string, PartRole>> out;
  for (const MobPart& part : fitted.mob.parts) out.emplace_back(part.name, part.role);
  return out;
}

// The first bone matching each player part takes its name, so L-Arm becomes arm_left and the later
// LeftArm keeps its own name. Further matches keep their names but take the role, as Hips and the
// second head do. Role words inside longer words (armor_plate, legendary_cape, swing, tail_detail,
// earring) give other. antenna and Headwear are pinned as ear.
TEST(PlayerModelFit, ClassifiesBonesByName) {
  PlayerModel model;
  for (const char* name : {"Head", "Body", "RightArm", "L-Arm", "LeftArm", "right_leg", "Leg_L", "arm", "LeftUpperArm",
                           "UpperArmLeft", "armor_plate", "legendary_cape", "swing", "tail_detail", "earring",
                           "antenna", "Wing_L", "Tail", "Ear", "Jaw", "Hips", "head", "HatHead", "Headwear"})
    model.bones.push_back(bone(name));
  using P = std::pair<std::string, PartRole>;
  EXPECT_THAT(names_and_roles(model.compile(player_mob())),
              testing::ElementsAre(P{"head", PartRole::head}, P{"body", PartRole::body},
                                   P{"arm_right", PartRole::arm}, P{"arm_left", PartRole::arm},
                                   P{"LeftArm", PartRole::arm}, P{"leg_right", PartRole::leg},
                                   P{"leg_left", PartRole::leg}, P{"arm", PartRole::arm},
                                   P{"LeftUpperArm", PartRole::arm}, P{"UpperArmLeft", PartRole::other},
                                   P{"armor_plate", PartRole::other}, P{"legendary_cape", PartRole::other},
                                   P{"swing", PartRole::other}, P{"tail_detail", PartRole::other},
                                   P{"earring", PartRole::other}, P{"antenna", PartRole::ear},
                                   P{"Wing_L", PartRole::wing}, P{"Tail", PartRole::tail}, P{"Ear", PartRole::ear},
                                   P{"Jaw", PartRole::jaw}, P{"Hips", PartRole::body}, P{"head", PartRole::head},
                                   P{"HatHead", PartRole::other}, P{"Headwear", PartRole::ear}));
}

// Case and the middle dot are ignored, so ARM·LEFT keys to arm_left.
TEST(PlayerModelFit, NameKeysIgnoreCaseAndPunctuation) {
  PlayerModel model;
  for (const char* name : {"ARM·LEFT", "Ｈｅａｄ", "BODY"}) model.bones.push_back(bone(name));
  const Fitted fitted = model.compile(player_mob());
  EXPECT_EQ(fitted.mob.parts[0].name, "arm_left");
  // Full-width letters are letters, but their key is not "head".
  EXPECT_EQ(fitted.mob.parts[1].role, PartRole::other);
  EXPECT_EQ(fitted.mob.parts[2].name, "body");
}

// Torso takes the body role over the larger cape and keeps its name. Each cube follows its own
// bone as box_<cube index>, so the cape's cube 0 comes after the Torso's cube 1.
TEST(PlayerModelFit, TorsoIsTheBodyWhenThereIsOne) {
  PlayerModel model;
  model.bones = {bone("head"), bone("Torso"), bone("cape")};
  model.cubes = {cube(2, {0, 0, 0}, {9, 9, 9}), cube(1, {0, 0, 0}, {1, 1, 1})};
  using P = std::pair<std::string, PartRole>;
  EXPECT_THAT(names_and_roles(model.compile(player_mob())),
              testing::ElementsAre(P{"head", PartRole::head}, P{"Torso", PartRole::body}, P{"box_1", PartRole::other},
                                   P{"cape", PartRole::other}, P{"box_0", PartRole::other}));
}

TEST(PlayerModelFit, LargestOtherBoneBecomesTheBody) {
  PlayerModel model;
  model.bones = {bone("head"), bone("chestplate"), bone("cape"), bone("empty")};
  // Both other bones hold 8 cubic units; the later one wins the tie.
  model.cubes = {cube(1, {0, 0, 0}, {2, 2, 2}), cube(2, {0, 0, 0}, {1, 1, 1}), cube(2, {0, 0, 0}, {1, 7, 1})};
  // Volumes add up per bone: chestplate has 2 * 2 * 2 = 8 and cape has 1 + 7 = 8. The promoted
  // cape is renamed body and sits at index 3, after head, chestplate and chestplate's box_0.
  Fitted fitted = model.compile(player_mob());
  EXPECT_EQ(fitted.mob.parts[1].role, PartRole::other);
  const auto cape = std::ranges::find(fitted.mob.parts, PartRole::body, &MobPart::role);
  ASSERT_NE(cape, fitted.mob.parts.end());
  EXPECT_EQ(cape->name, "body");
  EXPECT_EQ(cape - fitted.mob.parts.begin(), 3);

  // Without volume (a flat box, or none) nothing is promoted.
  model.cubes = {cube(1, {0, 0, 0}, {2, 0, 2})};
  fitted = model.compile(player_mob());
  EXPECT_EQ(std::ranges::count(fitted.mob.parts, PartRole::body, &MobPart::role), 0);
}

TEST(PlayerModelFit, PartsFollowTheirBones) {
  PlayerModel model;
  model.bones = {bone("Head", std::nullopt, {0, 24, 0}), bone("hat", 0, {1, 2, 3}), bone("body", std::nullopt, {9, 9, 9})};
  ModelCube head_box = cube(0, {-4, 24, -4}, {8, 8, 8});
  head_box.pivot = {1, 1, 1};
  head_box.rot = {0, 45, 0};
  head_box.inflate = 0.5f;
  head_box.faces[0] = CubeFace{{0, 0}, {2, 2}, 0};
  // Head spans its own box and the hat's, so x and z run -5..5 and y runs 24..34, giving at (-5,
  // 24, -5) and size 10. The head box's inflate of 0.5 does not widen the span, or y would start
  // at 23.5. The body spans y 10..24 from its two boxes.
  model.cubes = {head_box, cube(1, {-5, 31, -5}, {10, 3, 10}), cube(2, {-4, 12, -2}, {8, 12, 4}),
                 cube(2, {-4, 10, -2}, {8, 2, 4})};
  model.pixels = coordinates(4, 4);
  model.width = model.height = 4;
  Mob from = player_mob();
  from.health = 20;
  const Fitted fitted = model.compile(from);

  const std::vector<MobPart>& parts = fitted.mob.parts;
  ASSERT_EQ(parts.size(), 7u);
  EXPECT_THAT(names_and_roles(fitted),
              testing::ElementsAre(std::pair("head", PartRole::head), std::pair("box_0", PartRole::other),
                                   std::pair("hat", PartRole::other), std::pair("box_1", PartRole::other),
                                   std::pair("body", PartRole::body), std::pair("box_2", PartRole::other),
                                   std::pair("box_3", PartRole::other)));
  // The hat widens the head; the hat and the body span their own boxes.
  EXPECT_EQ(parts[0].at, (Vec3{-5, 24, -5}));
  EXPECT_EQ(parts[0].size, (Vec3{10, 10, 10}));
  EXPECT_EQ(parts[0].pivot, (Vec3{0, 24, 0}));
  EXPECT_EQ(parts[0].parent, std::nullopt);
  EXPECT_EQ(parts[2].at, (Vec3{-5, 31, -5}));
  EXPECT_EQ(parts[2].size, (Vec3{10, 3, 10}));
  EXPECT_EQ(parts[2].parent, 0u);
  EXPECT_EQ(parts[4].at, (Vec3{-4, 10, -2}));
  EXPECT_EQ(parts[4].size, (Vec3{8, 14, 4}));

  // A box part copies its cube's origin, size, pivot, rotation and inflate. Its parent is the part
  // index of its bone, not the bone index: box_1 on the hat bone gets parent 2.
  EXPECT_EQ(parts[1].parent, 0u);
  EXPECT_EQ(parts[1].at, head_box.origin);
  EXPECT_EQ(parts[1].size, head_box.size);
  EXPECT_EQ(parts[1].pivot, head_box.pivot);
  EXPECT_EQ(parts[1].rot, head_box.rot);
  EXPECT_EQ(parts[1].inflate, 0.5f);
  EXPECT_EQ(parts[3].parent, 2u);
  EXPECT_EQ(parts[6].parent, 4u);

  ASSERT_EQ(fitted.faces.size(), parts.size());
  // A bone part's face slot holds a 1 by 1 transparent image. Face 0 of box_0 is 2 wide, from its
  // uv corners (0, 0) to (2, 2).
  EXPECT_EQ(fitted.faces[0][0], (FaceImage{{Color()}, 1, 1}));
  EXPECT_EQ(fitted.faces[1], model.faces_of(head_box));
  EXPECT_EQ(fitted.faces[1][0].w, 2u);
  ASSERT_EQ(fitted.mob.faces.size(), 1u);
  // The fitted faces become the Mob's single face set and the variants are cleared. id and health
  // come from the creature passed in.
  EXPECT_EQ(fitted.mob.faces[0], fitted.faces);
  EXPECT_TRUE(fitted.mob.variants.empty());
  EXPECT_EQ(fitted.mob.id, "player");
  EXPECT_EQ(fitted.mob.health, 20);
}

TEST(PlayerModelFit, BoneWithoutBoxesSitsAtItsPivot) {
  PlayerModel model;
  model.bones = {bone("root", std::nullopt, {1, 2, 3})};
  const Fitted fitted = model.compile(player_mob());
  const MobPart& part = fitted.mob.parts.at(0);
  EXPECT_EQ(part.at, (Vec3{1, 2, 3}));
  EXPECT_EQ(part.size, (Vec3{0, 0, 0}));
}

PlayerModel limbs(Vec3 head_pivot) {
  PlayerModel model;
  model.bones = {bone("Head", std::nullopt, head_pivot),  bone("Body", std::nullopt, {0, 24, 0}),
                 bone("RightArm", std::nullopt, {-5, 22, 0}), bone("LeftArm", std::nullopt, {5, 22, 0}),
                 bone("RightLeg", std::nullopt, {-1.9f, 12, 0}), bone("LeftLeg", std::nullopt, {1.9f, 12, 0})};
  return model;
}

TEST(PlayerModelFit, MatchesThePlayerWithinFiveUnits) {
  EXPECT_TRUE(limbs({0, 24, 0}).compile(player_mob()).matches_player);
  // The allowance is per axis: (5, 19, -5) is 5 off on every axis, over 8 units away in straight
  // distance, and still matches. 5.01 on one axis, or a NaN, fails.
  EXPECT_TRUE(limbs({5, 19, -5}).compile(player_mob()).matches_player);
  EXPECT_FALSE(limbs({5.01f, 24, 0}).compile(player_mob()).matches_player);
  EXPECT_FALSE(limbs({0, 24, nan_f}).compile(player_mob()).matches_player);

  // A bone missing from the model, or a part missing from the creature, also fails the match.
  PlayerModel one_legged = limbs({0, 24, 0});
  one_legged.bones.pop_back();
  EXPECT_FALSE(one_legged.compile(player_mob()).matches_player);
  Mob legless = player_mob();
  legless.parts.pop_back();
  EXPECT_FALSE(limbs({0, 24, 0}).compile(legless).matches_player);
}

// Sets only face slot 2 of a default cube, checks that an unset slot samples as a 1 by 1
// transparent image, and returns slot 2.
FaceImage one_face(const PlayerModel& model, CubeFace face) {
  ModelCube c;
  c.faces[2] = face;
  const auto faces = model.faces_of(c);
  EXPECT_EQ(faces[0], (FaceImage{{Color()}, 1, 1}));
  return faces[2];
}

PlayerModel textured(std::uint32_t w, std::uint32_t h) {
  PlayerModel model;
  model.pixels = coordinates(w, h);
  model.width = w;
  model.height = h;
  return model;
}

// CubeFace holds a start corner, an end corner and a turn. The face size is the span between the
// corners, but at least 1 and at most 128. So 0.0005 gives 1, 2.0009 gives 2, 300 and infinity
// give 128, and NaN gives 1. A quarter turn swaps width and height.
TEST(PlayerModelFaces, SizeFollowsTheUvRectangle) {
  const PlayerModel model = textured(16, 16);
  const auto size = [&](CubeFace face) {
    const FaceImage image = one_face(model, face);
    return std::pair(image.w, image.h);
  };
  EXPECT_EQ(size({{0, 0}, {0.0005f, 3}, 0}), std::pair(1u, 3u));
  EXPECT_EQ(size({{0, 0}, {300, 2.0009f}, 0}), std::pair(128u, 2u));
  EXPECT_EQ(size({{0, 0}, {8, 4}, 1}), std::pair(4u, 8u));
  EXPECT_EQ(size({{0, 0}, {8, 4}, 6}), std::pair(8u, 4u));  // only the low two bits turn
  EXPECT_EQ(size({{0, 0}, {inf_f, nan_f}, 0}), std::pair(128u, 1u));
}

// On the 8 by 4 texture, a quarter turn gives a 4 by 8 face. Turn 2 reads the texture upside down,
// so its first pixel is texel (7, 3). Corners given right to left, 8 to 0, mirror the columns.
TEST(PlayerModelFaces, SamplesTurnedAndMirroredFaces) {
  const PlayerModel model = textured(8, 4);
  const FaceImage turned = one_face(model, {{0, 0}, {8, 4}, 1});
  // A quarter turn reads texel (y, 3 - x) into pixel (x, y).
  for (std::uint32_t y = 0; y < 8; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(turned.pixels[y * 4 + x], texel(y, 3 - x)) << x << "," << y;
  const FaceImage half = one_face(model, {{0, 0}, {8, 4}, 2});
  EXPECT_EQ(half.pixels[0], texel(7, 3));
  const FaceImage mirrored = one_face(model, {{8, 0}, {0, 4}, 0});
  for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(mirrored.pixels[x], texel(7 - x, 0));
}

// Reads outside the texture take the nearest edge texel: uv -4..12 by -4..8 gives a 16-wide face
// from texel (0, 0) to (7, 3). A NaN start reads column 0, and huge values clamp to column 7 and
// row 0. An infinite end makes a 128-wide face ending on the last column.
TEST(PlayerModelFaces, ReadsAreHeldToTheTextureEdges) {
  const PlayerModel model = textured(8, 4);
  const FaceImage outside = one_face(model, {{-4, -4}, {12, 8}, 0});
  ASSERT_EQ(outside.w, 16u);
  EXPECT_EQ(outside.pixels.front(), texel(0, 0));
  EXPECT_EQ(outside.pixels.back(), texel(7, 3));
  EXPECT_EQ(one_face(model, {{nan_f, 2}, {1, 3}, 0}).pixels, std::vector{texel(0, 2)});
  EXPECT_EQ(one_face(model, {{1e30f, -1e30f}, {1e30f, -1e30f}, 0}).pixels, std::vector{texel(7, 0)});
  EXPECT_EQ(one_face(model, {{0, 0}, {inf_f, 1}, 0}).pixels.back(), texel(7, 0));
}

// Models that break their own rules still compile (and read nothing out of
// bounds under the sanitizers).
TEST(PlayerModelFaces, BrokenModelsCompile) {
  PlayerModel model = textured(4, 4);
  // a names itself as parent and b names an index past the bones, and both end with no parent,
  // while c keeps parent 0. Cube 0 names bone 9, which does not exist, so only box_1 appears,
  // after c.
  model.bones = {bone("a", 0), bone("b", 7), bone("c", 0)};
  model.cubes = {cube(9, {0, 0, 0}, {1, 1, 1}), cube(2, {0, 0, 0}, {1, 1, 1})};
  model.cubes[1].faces[0] = CubeFace{{0, 0}, {4, 4}, 0};
  // Twenty bytes hold five RGBA pixels, so on the 4 by 4 face pixel 4 still reads texel (0, 1)
  // while pixel 5 onward is transparent.
  model.pixels.resize(20);  // five pixels of sixteen
  const Fitted fitted = model.compile(player_mob());
  EXPECT_THAT(names_and_roles(fitted),
              testing::ElementsAre(std::pair("a", PartRole::other), std::pair("b", PartRole::other),
                                   std::pair("c", PartRole::other), std::pair("box_1", PartRole::other)));
  EXPECT_EQ(fitted.mob.parts[0].parent, std::nullopt);
  EXPECT_EQ(fitted.mob.parts[1].parent, std::nullopt);
  EXPECT_EQ(fitted.mob.parts[2].parent, 0u);
  const FaceImage& front = fitted.faces[3][0];
  ASSERT_EQ(front.pixels.size(), 16u);
  EXPECT_EQ(front.pixels[4], texel(0, 1));
  EXPECT_EQ(front.pixels[5], Color());
  EXPECT_EQ(front.pixels[15], Color());

  // A zero width or height keeps the 16-pixel face its uv asks for but fills it with transparent
  // pixels.
  model.width = 0;
  EXPECT_EQ(model.faces_of(model.cubes[1])[0].pixels, std::vector<Color>(16, Color()));
  model.width = 4;
  model.height = 0;
  EXPECT_EQ(model.faces_of(model.cubes[1])[0].pixels, std::vector<Color>(16, Color()));
}

}  // namespace
