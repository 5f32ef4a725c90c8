/*
 * Tests the texture set inside the registry, where pictures are keyed by folder and name and given
 * numeric ids, with id 0 for the missing picture. Registry::tex resolves a name through
 * TextureSet::key_for, loads and stores the picture on first use, and warns on failure. dyed_tex
 * builds recoloured pictures on demand, and load_textures reads pictures from folders.
 * RegistryBuilder supplies picture text for each key, so ids follow the order of tex calls, not
 * the order of registration. A bare TextureSet checks scaling, empty pictures, generated pictures
 * and the id limit.
 */
#include "kv_core/registry.hpp"
#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv_core::Color;
using kv_core::pixel::PxImage;
using kv_core::registry::Registry;
using kv_core::registry::TextureSet;
using kv_test::RegistryBuilder;
using kv_test::solid_px;
using testing::ElementsAre;

// A picture whose pixel (x, y) is coloured (x, y, 0).
PxImage gradient(std::uint32_t width, std::uint32_t height) {
  // Coordinates are cast to bytes, which is exact for the sizes used here, up to 32.
  PxImage picture = PxImage::blank(width, height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      picture.frames[0][y * width + x] = Color::rgba(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0);
  return picture;
}

TEST(TextureSet, StartsWithTheMissingPictureAsIdZero) {
  RegistryBuilder builder;
  const TextureSet& set = builder.registry().textures;
  EXPECT_THAT(set.names, ElementsAre("missing"));
  EXPECT_EQ(set.id("missing"), 0);
  // Id 0 holds PxImage::missing(), and failed lookups below return that id.
  EXPECT_EQ(set.pictures.at(0), PxImage::missing());
}

TEST(TextureSet, GivesIdsInTheOrderOfFirstUse) {
  RegistryBuilder builder;
  builder.texture("block/stone", solid_px("#808080"))
      .texture("block/dirt", solid_px("#604020"))
      .texture("block/unused", solid_px("#000000"));
  Registry& registry = builder.registry();
  // The first tex call gives dirt id 1 even though stone was registered first. "block/unused" is
  // never asked for and never gets an id.
  EXPECT_EQ(registry.tex("dirt", "block"), 1);
  EXPECT_EQ(registry.tex("stone", "block"), 2);
  EXPECT_EQ(registry.tex("dirt", "block"), 1);
  // A name that holds a folder is used as the full key whatever the default folder, so it finds
  // stone's id again.
  EXPECT_EQ(registry.tex("block/stone", "item"), 2);
  EXPECT_THAT(registry.textures.names, ElementsAre("missing", "block/dirt", "block/stone"));
  EXPECT_EQ(registry.textures.pictures[2].frames[0][0], Color::hex("#808080"));
  EXPECT_TRUE(registry.warnings.empty());
}

TEST(TextureSet, LooksInTheDefaultFolderFirst) {
  RegistryBuilder builder;
  builder.texture("block/stone", solid_px("#808080")).texture("particle/spark", solid_px("#ffff00"));
  TextureSet& set = builder.registry().textures;
  // Without item/stone, the default folder has nothing, and the search falls back to another
  // folder.
  EXPECT_EQ(set.key_for("stone", "item"), "block/stone");
  EXPECT_EQ(set.key_for("spark", "block"), "particle/spark");
  builder.texture("item/stone", solid_px("#808080"));
  // Once item/stone exists, the default folder wins.
  EXPECT_EQ(set.key_for("stone", "item"), "item/stone");
  EXPECT_EQ(set.key_for("stone", "block"), "block/stone");
  EXPECT_EQ(set.key_for("block/stone", "item"), "block/stone");
  // A missing key gives nullopt, with or without a folder in the name.
  EXPECT_EQ(set.key_for("block/nothing", "block"), std::nullopt);
  EXPECT_EQ(set.key_for("nothing", "block"), std::nullopt);
}

TEST(TextureSet, WarnsOnceAboutAMissingPicture) {
  RegistryBuilder builder;
  Registry& registry = builder.registry();
  // Ten failed lookups leave one warning and add no name, so repeat calls only return id 0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(registry.tex("ghost", "block"), 0);
  EXPECT_EQ(registry.tex("block/ghost", "item"), 0);
  // The default folder is put in front even of a name with a slash for the warning, so
  // "block/ghost" under item is a second warning, "item/block/ghost".
  EXPECT_THAT(registry.warnings, ElementsAre("missing texture block/ghost", "missing texture item/block/ghost"));
  EXPECT_EQ(registry.textures.names.size(), 1u);
}

TEST(TextureSet, WarnsAtEveryUseOfAPictureThatDoesNotDecode) {
  RegistryBuilder builder;
  builder.texture("block/bad", "a #ff0000\n---\nz\n");
  Registry& registry = builder.registry();
  // A failed decode is not remembered, so each call decodes again and warns again with the same
  // text.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(registry.tex("bad", "block"), 0);
  ASSERT_EQ(registry.warnings.size(), 10u);
  EXPECT_TRUE(registry.warnings[0].starts_with("texture block/bad: ")) << registry.warnings[0];
  EXPECT_EQ(registry.warnings[9], registry.warnings[0]);
  EXPECT_EQ(registry.textures.names.size(), 1u);
}

TEST(TextureSet, FindsABaseBesideThePictureFirst) {
  RegistryBuilder builder;
  builder.texture("block/plain", solid_px("#0000ff"))
      .texture("item/plain", solid_px("#00ff00"))
      .texture("item/tinted", "base plain\n")
      .texture("particle/borrowed", "base plain\n")
      .texture("particle/lost", "base nowhere\n");
  Registry& registry = builder.registry();
  // "base plain" is looked up in the picture's own folder first, so item/tinted takes item/plain's
  // green.
  EXPECT_EQ(registry.textures.pictures[registry.tex("tinted", "item")].frames[0][0], Color::hex("#00ff00"));
  // There is no particle/plain, so this base falls back to block/plain's blue.
  EXPECT_EQ(registry.textures.pictures[registry.tex("borrowed", "particle")].frames[0][0], Color::hex("#0000ff"));
  EXPECT_EQ(registry.tex("lost", "particle"), 0);
  // An unknown base gives id 0 and one warning that names it.
  EXPECT_THAT(registry.warnings, ElementsAre("texture particle/lost: base 'nowhere' not found"));
}

TEST(TextureSet, StoresEveryPictureAtSixteenBySixteen) {
  TextureSet set;
  // insert returns an id or an error, so both are checked before use.
  const auto big = set.insert("big", gradient(32, 32));
  const auto small = set.insert("small", gradient(8, 8));
  ASSERT_TRUE(big && small);
  for (const auto id : {*big, *small}) {
    EXPECT_EQ(set.pictures[id].width, 16u);
    EXPECT_EQ(set.pictures[id].height, 16u);
    EXPECT_EQ(set.pictures[id].frames[0].size(), 256u);
  }
  // The results fit sampling source pixel (x * w / 16, y * h / 16). Pixel (5, 3) comes from (10,
  // 6) in the 32 by 32 picture and from (2, 1) in the 8 by 8 one, whose pixel (7, 7) fills (15,
  // 15).
  EXPECT_EQ(set.pictures[*big].frames[0][3 * 16 + 5], Color::rgba(10, 6, 0));
  EXPECT_EQ(set.pictures[*small].frames[0][3 * 16 + 5], Color::rgba(2, 1, 0));
  EXPECT_EQ(set.pictures[*small].frames[0][15 * 16 + 15], Color::rgba(7, 7, 0));
}

TEST(TextureSet, StoresAPictureWithoutPixelsAsAClearOne) {
  TextureSet set;
  PxImage flat;
  flat.width = 0;
  flat.height = 16;
  flat.frames.emplace_back();
  PxImage short_frame = gradient(16, 16);
  short_frame.frames[0].resize(20);
  PxImage no_frames;
  no_frames.width = no_frames.height = 16;
  // The loop walks a temporary vector of copies, so moving from each element leaves flat,
  // short_frame and no_frames untouched.
  for (PxImage& picture : std::vector{flat, short_frame, no_frames}) {
    // Keys k0, k1 and k2 follow the count of names, which starts at zero in an empty set, so
    // short_frame gets id 1.
    const auto id = set.insert(fmt::format("k{}", set.names.size()), std::move(picture));
    ASSERT_TRUE(id);
    ASSERT_EQ(set.pictures[*id].frames.size(), 1u);
    ASSERT_EQ(set.pictures[*id].frames[0].size(), 256u);
    // Pixels the picture lacked come out clear.
    EXPECT_EQ(set.pictures[*id].frames[0][255], Color());
  }
  // short_frame keeps its first 20 pixels, and index 19 is (3, 1) in a 16-wide row.
  EXPECT_EQ(set.pictures[1].frames[0][19], Color::rgba(3, 1, 0));
}

TEST(TextureSet, AddGeneratedKeepsThePictureAKeyHasAlready) {
  TextureSet set;
  // Taking id 0 first means the generated picture gets id 1.
  ASSERT_TRUE(set.insert("missing", PxImage::missing()));
  const auto first = set.add_generated("egg", gradient(16, 16));
  // A second add_generated under the same key returns the existing id and leaves the gradient in
  // place.
  const auto again = set.add_generated("egg", PxImage::blank(16, 16));
  ASSERT_TRUE(first && again);
  EXPECT_EQ(*first, 1);
  EXPECT_EQ(*again, 1);
  EXPECT_EQ(set.pictures[1], gradient(16, 16));
}

TEST(TextureSet, RefusesAPictureWhenIdsHaveRunOut) {
  TextureSet set;
  // Every id is taken by the resized entries, so the next insert has none left.
  set.pictures.resize(TextureSet::capacity);
  const auto refused = set.insert("one_more", PxImage::blank(16, 16));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "texture one_more: out of texture ids");
  // A refused insert adds neither a picture nor a name.
  EXPECT_EQ(set.pictures.size(), TextureSet::capacity);
  EXPECT_FALSE(set.id("one_more"));
}

TEST(DyedTexture, UsesThePictureOfItsOwnWhenThereIsOne) {
  RegistryBuilder builder;
  builder.texture("block/wool", solid_px("#e0e0e0")).texture("block/red_wool", solid_px("#ff0000"));
  Registry& registry = builder.registry();
  // Because "block/red_wool" exists, it is used as it stands, without recolouring.
  const auto id = registry.dyed_tex("wool", "red", "block");
  EXPECT_EQ(registry.textures.names[id], "block/red_wool");
  EXPECT_EQ(registry.textures.pictures[id].frames[0][0], Color::hex("#ff0000"));
}

TEST(DyedTexture, RecoloursThePictureOnceOntoTheDyeRamp) {
  RegistryBuilder builder;
  std::string px = "a #404040\nb #c0c0c0\n---\n";
  // Sixteen rows of 16 characters, eight of 'a' and eight of 'b', follow the palette lines and the
  // --- separator.
  for (char key : std::string(8, 'a') + std::string(8, 'b')) px += std::string(16, key) + "\n";
  builder.texture("block/wool", px);
  Registry& registry = builder.registry();
  const auto red = registry.dyed_tex("wool", "red", "block");
  // The second call finds the stored "block/red_wool" and returns the same id.
  EXPECT_EQ(registry.dyed_tex("wool", "red", "block"), red);
  EXPECT_EQ(registry.textures.names[red], "block/red_wool");
  const auto wool = *registry.textures.id("block/wool");
  // The stored picture equals colorize of the wool picture with the palette's red dye.
  EXPECT_EQ(registry.textures.pictures[red],
            kv_core::pixel::colorize(registry.textures.pictures[wool], registry.palette.dyes.at("red")));
  EXPECT_TRUE(registry.warnings.empty());
}

TEST(DyedTexture, OfAMissingPictureWarnsAboutThePicture) {
  RegistryBuilder builder;
  Registry& registry = builder.registry();
  // A missing base gives id 0 and warns about the base key, not about the dyed name.
  EXPECT_EQ(registry.dyed_tex("wool", "red", "block"), 0);
  EXPECT_THAT(registry.warnings, ElementsAre("missing texture block/wool"));
  EXPECT_EQ(registry.tex("block/red_wool", "block"), 0);
}

TEST(LoadTextures, ReportsDuplicatesOfTheMainFolderOnly) {
  kv_test::TempDir main;
  kv_test::TempDir layer;
  // Both folders get the same three files.
  for (const auto* dir : {&main, &layer}) {
    kv_test::write_file(*dir / "textures/block/stone.px", solid_px("#111111"));
    // This file also keys as block/stone, which gives the duplicate reported for the main folder
    // but not for the layer.
    kv_test::write_file(*dir / "textures/block/old/stone.px", solid_px("#222222"));
    // "size 0 0" fails to decode in both folders, so that warning appears twice.
    kv_test::write_file(*dir / "textures/item/broken.px", "size 0 0\n");
  }
  RegistryBuilder builder;
  Registry& registry = builder.registry();
  registry.load_textures(main.path(), true);
  registry.load_textures(layer.path(), false);
  EXPECT_THAT(registry.warnings,
              ElementsAre("duplicate texture block/stone", "texture item/broken: line 1: size out of range",
                          "texture item/broken: line 1: size out of range"));
  // The stored stone is #111111 from stone.px, not #222222 from the nested folder.
  EXPECT_EQ(registry.textures.pictures[registry.tex("stone", "block")].frames[0][0], Color::hex("#111111"));
}

}  // namespace
