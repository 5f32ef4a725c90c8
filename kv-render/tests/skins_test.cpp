/*
 * Tests the entity skin helpers and the GPU skin store against the shared scene registry.
 * dye_faces, shear_faces and opaque_pixels run on copies of a mob's first face set, so the
 * registry's own faces stay as loaded for every test. SkinStore runs through a fixture that builds
 * a fresh store on the test device and reads the atlas texture back to see what colour each part's
 * front face received. Parts are found by name, and every colour check samples the first pixel of
 * face 0.
 */
#include "gpu_fixture.hpp"

#include "kv_core/registry.hpp"
#include "kv_core/skin.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_test/scene_registry.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using kv_core::Color;
using kv_core::mobdef::PartFaces;
namespace skins = kv_render::entity::skins;

// The optional id is dereferenced directly, so the name must be registered in the scene registry.
const kv_core::mobdef::Mob& skin_test_mob(const kv_core::registry::Registry& registry, std::string_view name) {
  return registry.mobs[*registry.mob_id(name)];
}

// Linear search by part name. An unknown name records a non-fatal failure and falls back to part
// 0, so the test runs on and reports it.
std::size_t skin_test_part(const kv_core::mobdef::Mob& mob, std::string_view name) {
  for (std::size_t i = 0; i < mob.parts.size(); ++i) {
    if (mob.parts[i].name == name) return i;
  }
  ADD_FAILURE() << "no part " << name;
  return 0;
}

// Pixel 0 of face 0 of the part. The .at throws rather than reading past a face with no pixels.
Color front_pixel(const std::vector<PartFaces>& faces, std::size_t part) { return faces[part][0].pixels.at(0); }

// The wolf's body and head are plain grey 0x808080 and stay so, while the collar alone takes the
// middle ramp entry 0x200000.
TEST(SkinColouring, NeckwearAloneIsDyedAndEqualLumaTakesShadeOne) {
  const auto registry = kv_test::scene_registry();
  const auto& wolf = skin_test_mob(*registry, "wolf");
  // A copy, because dye_faces rewrites the faces it is given in place.
  std::vector<PartFaces> faces = wolf.faces[0];
  const std::vector<Color> ramp{Color::rgb(0x100000), Color::rgb(0x200000), Color::rgb(0x300000)};
  skins::dye_faces(wolf.parts, faces, ramp);
  EXPECT_EQ(front_pixel(faces, skin_test_part(wolf, "collar")), ramp[1]);
  EXPECT_EQ(front_pixel(faces, skin_test_part(wolf, "body")), Color::rgb(0x808080));
  EXPECT_EQ(front_pixel(faces, skin_test_part(wolf, "head")), Color::rgb(0x808080));
}

// Head and legs carry the same body colour, so both take ramp[1]; the wool's 0xf0f0f0 is not that
// colour and is left alone.
TEST(SkinColouring, TheBodyColourIsDyedWhereverItOccurs) {
  const auto registry = kv_test::scene_registry();
  const auto& sheep = skin_test_mob(*registry, "sheep");
  std::vector<PartFaces> faces = sheep.faces[0];
  const std::vector<Color> ramp{Color::rgb(0x100000), Color::rgb(0x200000), Color::rgb(0x300000)};
  skins::dye_faces(sheep.parts, faces, ramp);
  EXPECT_EQ(front_pixel(faces, skin_test_part(sheep, "head")), ramp[1]);
  EXPECT_EQ(front_pixel(faces, skin_test_part(sheep, "leg_back_left")), ramp[1]);
  EXPECT_EQ(front_pixel(faces, skin_test_part(sheep, "wool")), Color::rgb(0xf0f0f0));
}

TEST(SkinColouring, ShearingClearsTheCoatOrTintsABareBody) {
  const auto registry = kv_test::scene_registry();
  const auto& sheep = skin_test_mob(*registry, "sheep");
  std::vector<PartFaces> wool = sheep.faces[0];
  // A mob with a coat reports no bare body (nullopt) and has every pixel of every wool face
  // cleared to the zero Color{}.
  EXPECT_EQ(skins::shear_faces(sheep.parts, wool), std::nullopt);
  for (const auto& face : wool[skin_test_part(sheep, "wool")]) {
    for (Color c : face.pixels) EXPECT_EQ(c, Color{});
  }
  // The body under the coat keeps its loaded colour.
  EXPECT_EQ(front_pixel(wool, skin_test_part(sheep, "body")), Color::rgb(0xd0b0a0));

  const auto& zombie = skin_test_mob(*registry, "zombie");
  std::vector<PartFaces> bare = zombie.faces[0];
  // A mob without a coat reports its body's part index instead, and that body is tinted.
  EXPECT_EQ(skins::shear_faces(zombie.parts, bare), skin_test_part(zombie, "body"));
  // #305060 tinted toward (226, 178, 160)
  EXPECT_EQ(front_pixel(bare, skin_test_part(zombie, "body")), Color::rgba((0x30 + 226) / 2, (0x50 + 178) / 2, 0x60 / 2 + 80));
  // Only the body is tinted; the head keeps 0x608050.
  EXPECT_EQ(front_pixel(bare, skin_test_part(zombie, "head")), Color::rgb(0x608050));
}

TEST(SkinLists, OpaquePixelsNeedThreeChannels) {
  const std::vector<std::uint8_t> bytes{1, 2, 3, 9, 4, 5, 6, 0, 7};
  // With a step of four, the bytes at 0 and 4 give two colours and the trailing 7 is too short for
  // one. A step of two yields nothing at all.
  EXPECT_EQ(skins::opaque_pixels(bytes, 4, 5), (std::vector{Color::rgba(1, 2, 3), Color::rgba(4, 5, 6)}));
  EXPECT_EQ(skins::opaque_pixels(bytes, 3, 1), std::vector{Color::rgba(1, 2, 3)});
  EXPECT_TRUE(skins::opaque_pixels(bytes, 2, 5).empty());
}

// SetUp creates a fresh SkinStore per test, so caches and atlas contents never carry over between
// tests.
class SkinStoreTest : public kv_render_test::GpuTest {
 protected:
  void SetUp() override {
    // The base SetUp must run first, since it makes the device the store is built on.
    GpuTest::SetUp();
    store = std::make_unique<skins::SkinStore>(device);
  }

  // The key is (mob id, variant, dye, shorn); the defaults ask for the plain, undyed, unshorn
  // skin. An unknown mob name dereferences an empty id.
  skins::SkinRef get(std::string_view mob, std::uint8_t variant = 0, std::optional<std::uint8_t> dye = {},
                     bool shorn = false) {
    return store->get(queue, *registry, {*registry->mob_id(mob), variant, dye, shorn});
  }

  // The colour of a part's front face as it landed in the atlas.
  Color landed(const skins::Skin& skin, std::size_t part) {
    // Face 0 of the part. A part with no rectangle there reads as the zero Color{} instead of
    // sampling the atlas.
    const auto rect = skin.faces.at(part)[0];
    if (!rect) return Color{};
    // Reads the whole atlas back on every call and samples the rectangle's top-left pixel.
    return read_back(store->atlas().texture()).at(rect->x, rect->y);
  }

  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::scene_registry();
  std::unique_ptr<skins::SkinStore> store;
};

TEST_F(SkinStoreTest, CachesByKeyAndColoursAsAsked) {
  const auto& wolf = skin_test_mob(*registry, "wolf");
  const std::size_t body = skin_test_part(wolf, "body"), collar = skin_test_part(wolf, "collar");
  const auto plain = get("wolf");
  ASSERT_NE(plain, nullptr);
  // The same key must return the very same shared skin, not a repacked copy.
  EXPECT_EQ(get("wolf"), plain);
  ASSERT_EQ(plain->faces.size(), wolf.parts.size());
  // A part with nothing to draw gets an empty FaceRects.
  EXPECT_EQ(plain->faces[skin_test_part(wolf, "ghost")], skins::FaceRects{});

  const auto red = get("wolf", 0, 5);
  ASSERT_NE(red, nullptr);
  // A dyed skin is packed into its own rectangles rather than sharing the plain skin's.
  EXPECT_NE(red->faces[collar][0], plain->faces[collar][0]);
  // Dye 5 colours the collar 0xa00000 while the body stays grey; dye 16 gives 0xa04040, and
  // variant 9 gives a 0xe0e0e0 body.
  EXPECT_EQ(landed(*red, collar), Color::rgb(0xa00000));
  EXPECT_EQ(landed(*red, body), Color::rgb(0x808080));
  EXPECT_EQ(landed(*get("wolf", 0, 16), collar), Color::rgb(0xa04040));
  EXPECT_EQ(landed(*get("wolf", 9), body), Color::rgb(0xe0e0e0));

  const auto shorn = get("zombie", 0, {}, true);
  // A shorn skin carries the same bare-body index that shear_faces returns.
  EXPECT_EQ(shorn->bare_body, skin_test_part(skin_test_mob(*registry, "zombie"), "body"));
  EXPECT_EQ(get("sheep", 0, {}, true)->bare_body, std::nullopt);
  // A mob id one past the last registered mob yields nullptr rather than a skin.
  EXPECT_EQ(store->get(queue, *registry, {static_cast<std::uint16_t>(registry->mobs.size()), 0, {}, false}), nullptr);
}

TEST_F(SkinStoreTest, BadPhotosLeaveTheAtlasAlone) {
  // 257 × 2 × 3 bytes of grey 200, enough for every call below.
  const std::vector<std::uint8_t> rgb(257 * 2 * 3, 200);
  // A width of 257 is rejected, as are a zero width and a buffer one byte short of 16 × 16 × 3 =
  // 768. None of them may place anything in the atlas.
  EXPECT_EQ(store->picture(queue, 257, 2, rgb), std::nullopt);
  EXPECT_EQ(store->picture(queue, 0, 2, rgb), std::nullopt);
  EXPECT_EQ(store->picture(queue, 16, 16, std::span(rgb).first(16 * 16 * 3 - 1)), std::nullopt);
  // The first picture in an otherwise empty atlas lands at the origin, and its pixel (1, 1) reads
  // back as opaque grey 200.
  const auto photo = store->picture(queue, 2, 2, rgb);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->x, 0);
  EXPECT_EQ(photo->y, 0);
  EXPECT_EQ(read_back(store->atlas().texture()).at(1, 1), Color::rgba(200, 200, 200));
  // Asking again with the same size and bytes gives the same rectangle.
  EXPECT_EQ(store->picture(queue, 2, 2, rgb), photo);
}

TEST_F(SkinStoreTest, AFullAtlasEmptiesEveryCacheAndPacksOnceMore) {
  const auto before = get("wolf");
  // Each picture is 256 × 256 × 3 = 196608 bytes, filled with its own shade so each one differs.
  std::vector<std::uint8_t> rgb(256 * 256 * 3);
  std::optional<kv_render::textures::atlas::AtlasRect> photo;
  for (std::uint8_t shade = 1; shade <= 10; ++shade) {  // nine fit beside the wolf
    std::ranges::fill(rgb, shade);
    photo = store->picture(queue, 256, 256, rgb);
    ASSERT_TRUE(photo);
  }
  // The tenth picture did not fit, so the store emptied its atlas and caches and placed it at the
  // origin again.
  EXPECT_EQ(photo->y, 0);
  EXPECT_EQ(photo->x, 0);
  const auto after = get("wolf");
  // The earlier wolf skin was dropped with the caches, so asking again packs a new one, with its
  // colours intact.
  EXPECT_NE(after, before);
  EXPECT_EQ(landed(*after, 0), Color::rgb(0x808080));
}

TEST_F(SkinStoreTest, ASlimPictureBringsTheSlimModel) {
  // A 64 × 64 RGBA picture of all 255 bytes, with id 7, not slim.
  kv_core::skin::PlayerSkin picture{std::vector<std::uint8_t>(64 * 64 * 4, 255), 7, false};
  const auto wide = store->custom(queue, *registry, picture);
  ASSERT_TRUE(wide);
  // A wide picture gives no slim-model entry (first) but a skin with one face set per player part
  // (second).
  EXPECT_EQ(wide->first, nullptr);
  EXPECT_EQ(wide->second->faces.size(), skin_test_mob(*registry, "player").parts.size());
  picture.slim = true;
  const auto slim = store->custom(queue, *registry, picture);
  ASSERT_TRUE(slim);
  ASSERT_NE(slim->first, nullptr);
  EXPECT_EQ(slim->second, wide->second);  // cached by the picture's id
  // Asking for the same slim picture again returns the same slim entry.
  EXPECT_EQ(store->custom(queue, *registry, picture)->first, slim->first);
}

TEST_F(SkinStoreTest, GarmentsPackOnePieceEach) {
  // Each garment item packs one face set, is cached after the first call, and an item with no
  // garment (stick) gives nullptr.
  const auto helmet = store->garment(queue, *registry, *registry->item_id("helmet"));
  ASSERT_NE(helmet, nullptr);
  EXPECT_EQ(helmet->faces.size(), 1u);
  EXPECT_EQ(store->garment(queue, *registry, *registry->item_id("helmet")), helmet);
  EXPECT_EQ(store->garment(queue, *registry, *registry->item_id("stick")), nullptr);
}

}  // namespace
