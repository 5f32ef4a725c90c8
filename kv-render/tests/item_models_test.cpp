/*
 * Tests how items become meshes. sprite_quads extrudes a picture's solid pixels into front, back
 * and one-pixel edge strips. ItemModels hands out cached models through get, state, stack and
 * woven. ItemModel builds boxes, fits them into the item cell and emits shaded quads into a
 * dynamic batch. Each ItemModelsTest gets a fresh scene mesher and an empty cache, so repeated
 * requests can be compared by pointer.
 */
#include "kv_render/items/models.hpp"

#include "batch_quads.hpp"
#include "item_mesher.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/items/quad.hpp"
#include "kv_render/items/sprite.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_test/registry.hpp"
#include "own_texture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::block::Prop;
using kv_core::item::Item;
using kv_core::item::ItemStack;
using kv_core::item::Kind;
using kv_render::items::ItemModel;
using kv_render::items::ItemModels;
using kv_render::items::ItemQuad;
using kv_render::items::ModelRef;

// get takes this variant as a request for the block model of an item that places a block.
// variant_of also returns it for a non-cube block item or an item with no icon.
constexpr std::uint16_t block_variant = kv_render::items::block_variant;
using Rgb = std::array<std::uint8_t, 3>;

// `count` clear pixels with those of `solid` set to `alpha`.
std::vector<Color> sprite_picture(std::size_t count, std::vector<std::size_t> solid, std::uint8_t alpha = 255) {
  // Every pixel starts white and fully clear, so only the listed indices can become solid; each
  // index must be below count.
  std::vector<Color> pixels(count, Color::rgba(255, 255, 255, 0));
  for (std::size_t at : solid) pixels[at].a = alpha;
  return pixels;
}

// The picture is read as rows of 16. Front and back always come out, even for an all-clear
// picture, and edge strips are one pixel long, so a lone pixel adds four strips for 6 in all. The
// solid threshold lies between alpha 25 and 26.
TEST(ItemSprite, FacesFollowTheOutlineOfTheSolidPixels) {
  std::vector<std::size_t> first_200(200);
  for (std::size_t i = 0; i < 200; ++i) first_200[i] = i;
  const struct {
    const char* what;
    std::vector<Color> pixels;
    std::size_t faces;
  } cases[] = {
      {"all clear", sprite_picture(256, {}), 2},
      {"one pixel", sprite_picture(256, {3 * 16 + 4}), 6},
      {"alpha 25 is clear", sprite_picture(256, {0}, 25), 2},
      {"alpha 26 is solid", sprite_picture(256, {0}, 26), 6},
      // Rows 0..11 whole and half of row 12: 16 tops, 8 + 8 bottoms, 13 + 13 sides, front and back.
      {"200 pixels", sprite_picture(200, first_200), 2 + 16 + 16 + 26},
  };
  for (const auto& c : cases) {
    // The 7 and {1, 2, 3} are the layer and colour that every quad carries, as the next test
    // checks.
    EXPECT_EQ(kv_render::items::sprite_quads(c.pixels, 7, {1, 2, 3}).size(), c.faces) << c.what;
  }
}

// The order is front (+z), back (-z), then the four strips of the pixel at row 3, column 4. Each
// strip's uv collapses to that pixel's centre, (4.5/16, 3.5/16), so the strip shows that pixel's
// colour.
TEST(ItemSprite, EdgeStripsShowTheirPixelsColour) {
  const auto quads = kv_render::items::sprite_quads(sprite_picture(256, {3 * 16 + 4}), 7, {1, 2, 3});
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_EQ(quads[0].normal, glm::vec3(0, 0, 1));
  EXPECT_EQ(quads[1].normal, glm::vec3(0, 0, -1));
  const glm::vec2 centre(4.5f / 16, 3.5f / 16);
  const glm::vec3 normals[] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (std::size_t i = 2; i < 6; ++i) {
    EXPECT_EQ(quads[i].normal, normals[i - 2]);
    for (const glm::vec2& uv : quads[i].uv) EXPECT_EQ(uv, centre);
    EXPECT_EQ(quads[i].layer, 7);
    EXPECT_EQ(quads[i].colour, (Rgb{1, 2, 3}));
  }
  // Coordinates are centred on the picture, with x = column/16 − 0.5 and y = 0.5 − row/16. The
  // west strip of column 4 therefore sits at x = 4/16 − 0.5, and the bottom strip under row 3 at y
  // = 0.5 − 4/16.
  EXPECT_FLOAT_EQ(quads[2].corners[0].x, 4.0f / 16 - 0.5f);
  EXPECT_FLOAT_EQ(quads[5].corners[0].y, 0.5f - 4.0f / 16);
}

// With 200 of 256 pixels the picture stops after column 7 of row 12. The missing pixels count as
// clear, so row 12's columns 0..7 end in bottom strips at y = 0.5 − 13/16.
TEST(ItemSprite, APictureShortOfRowsEndsWithBottomEdges) {
  std::vector<std::size_t> first_200(200);
  for (std::size_t i = 0; i < 200; ++i) first_200[i] = i;
  std::size_t bottoms_on_row_12 = 0;
  for (const ItemQuad& quad : kv_render::items::sprite_quads(sprite_picture(200, first_200), 0, {255, 255, 255}))
    if (quad.normal == glm::vec3(0, -1, 0) && std::abs(quad.corners[0].y - (0.5f - 13.0f / 16)) < 1e-6f)
      ++bottoms_on_row_12;
  EXPECT_EQ(bottoms_on_row_12, 8u);
}

// The helpers dereference the registry lookups directly, so every name a test passes must exist in
// the scene registry.
class ItemModelsTest : public testing::Test {
 protected:
  const kv_core::registry::Registry& registry() const { return mesher->registry(); }
  kv_core::item::ItemId item(std::string_view name) const { return *registry().item_id(name); }
  std::uint16_t texture(std::string_view key) const { return *registry().textures.id(key); }
  const kv_core::block::Block& block(std::string_view name) const { return registry().block_of(registry().state(name)); }
  ModelRef block_item(std::string_view name) { return models.get(*mesher, item(name), block_variant); }

  std::unique_ptr<kv_render::mesh::Mesher> mesher = scene_mesher();
  ItemModels models;
};

// The crossbow cases expect its last extra picture when the data contains the word loaded, even
// after other ';'-separated words. That is picture 14 with four extras, and 3 (the icon itself)
// when only three extras remain.
TEST_F(ItemModelsTest, VariantsAndTints) {
  const auto lantern_icon = registry().items[item("lantern")].icon;
  ASSERT_TRUE(registry().textures.names[lantern_icon].starts_with("block/"));
  const auto block_item_of = [&](std::string_view name, std::uint16_t icon) {
    Item entry;
    entry.kind.kind = Kind::block;
    entry.kind.block = *registry().block_id(name);
    entry.icon = icon;
    return entry;
  };
  Item crossbow;
  crossbow.kind.kind = Kind::crossbow;
  crossbow.icon = 3;
  crossbow.extra_textures = {11, 12, 13, 14};
  Item three_pulls = crossbow;
  three_pulls.extra_textures.pop_back();
  const std::uint16_t stone = texture("block/stone");
  const struct {
    const char* what;
    Item item;
    std::optional<std::string> data;
    std::uint16_t variant;
  } cases[] = {
      {"lantern with a block picture", block_item_of("lantern", lantern_icon), {}, block_variant},
      {"cube with a block picture", block_item_of("stone", stone), {}, stone},
      {"no icon", block_item_of("stone", kv_core::item::no_icon), {}, block_variant},
      {"loaded after charm words", crossbow, "charm:sharp=2;loaded", 14},
      {"loaded with three pictures", three_pulls, "loaded", 3},
      {"not loaded", crossbow, "charm:sharp=2", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kv_render::items::variant_of(registry(), c.item, {1, 1, c.data}), c.variant) << c.what;
  }

  const std::uint16_t grass_top = texture("block/grass_top");
  // The tint follows the item, not the picture: grass tints grass_top while a stick showing the
  // same picture stays white.
  EXPECT_EQ(kv_render::items::icon_tint(registry(), registry().items[item("grass")], grass_top), (Rgb{134, 184, 84}));
  EXPECT_EQ(kv_render::items::icon_tint(registry(), registry().items[item("stick")], grass_top), (Rgb{255, 255, 255}));
  const ModelRef tinted = models.get(*mesher, item("grass"), grass_top);
  // Front and back plus 64 edge strips, which is 16 on each side, as a fully solid 16-by-16
  // picture would give. A sprite model keeps block at 0.
  ASSERT_EQ(tinted->quads.size(), 2 + 64u);
  EXPECT_EQ(tinted->quads[0].colour, (Rgb{134, 184, 84}));
  EXPECT_EQ(tinted->block, 0);
  EXPECT_EQ(models.get(*mesher, item("stick"), grass_top)->quads[0].colour, (Rgb{255, 255, 255}));
}

// Every request that cannot be built returns the one shared empty_model pointer. That covers an id
// past the item list, block_variant on an item that places no block, and a picture id that does
// not exist.
TEST_F(ItemModelsTest, EveryFailureIsTheSharedEmptyModel) {
  const auto past_items = static_cast<kv_core::item::ItemId>(registry().items.size());
  const ModelRef empty = kv_render::items::empty_model();
  EXPECT_EQ(models.get(*mesher, past_items, block_variant), empty);
  EXPECT_EQ(models.get(*mesher, item("stick"), block_variant), empty) << "places no block";
  EXPECT_EQ(models.get(*mesher, item("stick"), 65534), empty) << "no such picture";
  EXPECT_TRUE(empty->quads.empty());
  EXPECT_EQ(empty->block, 0);
  EXPECT_EQ(models.get(*mesher, item("stone"), block_variant), models.get(*mesher, item("stone"), block_variant));

  // A state past the list gives no quads, yet block is 1, unlike the shared empty model.
  const ModelRef past_states = models.state(*mesher, static_cast<kv_core::block::StateId>(registry().state_block.size()));
  EXPECT_TRUE(past_states->quads.empty());
  EXPECT_EQ(past_states->block, 1);

  // stack gives nullptr, not the empty model, for item 0, a count of 0 or an unknown item.
  // Otherwise it gives the same pointer as get with block_variant.
  EXPECT_EQ(models.stack(*mesher, {0, 1, {}}), nullptr);
  EXPECT_EQ(models.stack(*mesher, {item("stone"), 0, {}}), nullptr);
  EXPECT_EQ(models.stack(*mesher, {past_items, 1, {}}), nullptr);
  EXPECT_EQ(models.stack(*mesher, {item("stone"), 1, {}}), block_item("stone"));
}

// Whether two models have the same faces in the same places with the same pictures.
bool same_faces(const ItemModel& a, const ItemModel& b) {
  if (a.quads.size() != b.quads.size()) return false;
  for (std::size_t i = 0; i < a.quads.size(); ++i)
    if (a.quads[i].corners != b.quads[i].corners || a.quads[i].uv != b.quads[i].uv ||
        a.quads[i].layer != b.quads[i].layer)
      return false;
  return true;
}

// The first assert makes sure facings 0 and 2 really differ, so the two comparisons show which
// facing each block item takes.
TEST_F(ItemModelsTest, BlockItemsFaceTheViewer) {
  const auto turned = [&](std::string_view name, unsigned facing) {
    const auto& b = block(name);
    return models.state(*mesher, b.with(b.default_state(), Prop::facing, facing));
  };
  ASSERT_FALSE(same_faces(*turned("stairs", 0), *turned("stairs", 2)));
  EXPECT_TRUE(same_faces(*block_item("stairs"), *turned("stairs", 0))) << "south";
  EXPECT_TRUE(same_faces(*block_item("furnace"), *turned("furnace", 2))) << "north";
}

TEST(ItemModelFence, PostsAndRailsShowTheBlocksOwnTexture) {
  const auto mesher = mesher_of(own_texture_registry("fence", "fence"));
  ItemModels models;
  const ModelRef model = models.get(*mesher, *mesher->registry().item_id("fence"), block_variant);
  ASSERT_EQ(model->quads.size(), 24u);
  for (const ItemQuad& quad : model->quads) EXPECT_EQ(quad.layer, mesher->registry().textures.id("block/fence"));
}

// The hopper block is built from registry text alone, so its item comes from the block entry.
TEST(ItemModelHopper, TheItemPointsItsSpoutDown) {
  kv_test::RegistryBuilder builder;
  builder.blocks("[[block]]\nid = 'hopper'\nshape = 'hopper'\ntex = 'stone'\n");
  const auto mesher = mesher_of(std::make_shared<const kv_core::registry::Registry>(std::move(builder.registry())));
  ItemModels models;
  const ModelRef hopper = models.get(*mesher, *mesher->registry().item_id("hopper"), block_variant);
  // Bowl, rims, inner floor and walls, funnel, then the spout (6, 0, 6)-(10, 4, 10).
  ASSERT_EQ(hopper->quads.size(), 26u);
  // The spout is the last six quads, one box. Its bounds are in blocks, centred by the −0.5.
  const auto spout = kv_render::items::quad_bounds(std::span(hopper->quads).last(6));
  EXPECT_EQ(spout.min, glm::vec3(6, 0, 6) / 16.0f - 0.5f);
  EXPECT_EQ(spout.max, glm::vec3(10, 4, 10) / 16.0f - 0.5f);
}

// The wall item spans the full width in x with its post reaching the top, stays short of the edge
// in z, and is a block model.
TEST_F(ItemModelsTest, BlockModelsOfJoinedAndLayeredShapes) {
  const ModelRef wall = block_item("wall");
  const auto bounds = kv_render::items::quad_bounds(wall->quads);
  EXPECT_EQ(bounds.min.x, -0.5f);
  EXPECT_EQ(bounds.max.x, 0.5f) << "joined east and west";
  EXPECT_EQ(bounds.max.y, 0.5f) << "the post reaches the wall above";
  EXPECT_LT(bounds.max.z, 0.5f);
  EXPECT_EQ(wall->block, 1);

  const ModelRef fence = block_item("fence");
  EXPECT_EQ(fence->quads.size(), 24u);
  for (const ItemQuad& quad : fence->quads) EXPECT_EQ(quad.layer, block("fence").particle_texture);

  // The grass overlay on the east side sits 0.002 out of the face.
  bool east_face = false, east_overlay = false;
  // The east face sits exactly at x = 0.5 and the overlay at 0.502; the overlay is matched within
  // 1e-6 because of float rounding.
  for (const ItemQuad& quad : block_item("grass")->quads) {
    if (quad.normal != glm::vec3(1, 0, 0)) continue;
    east_face |= quad.corners[0].x == 0.5f;
    east_overlay |= std::abs(quad.corners[0].x - 0.502f) < 1e-6f;
  }
  EXPECT_TRUE(east_face && east_overlay);
  bool tinted_top = false;
  for (const ItemQuad& quad : block_item("grass")->quads)
    tinted_top |= quad.normal == glm::vec3(0, 1, 0) && quad.colour == Rgb{134, 184, 84};
  EXPECT_TRUE(tinted_top);

  // Only glass is blended. The pane has a translucent picture but a cut-out block, so block
  // transparency decides.
  const struct {
    const char* block;
    std::uint8_t blended;
  } cases[] = {{"glass", 1}, {"pane", 0} /* translucent picture, cut-out block */, {"leaves", 0}, {"stone", 0}};
  for (const auto& c : cases) EXPECT_EQ(block_item(c.block)->blended, c.blended) << c.block;
}

// woven builds one model per banner stack and gives nullptr for stacks that are not woven.
TEST_F(ItemModelsTest, TheWovenCacheStartsAfreshPastItsLimit) {
  const ItemStack first{item("banner"), 1, "design 0"};
  const ModelRef held = models.woven(*mesher, first);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(models.woven(*mesher, first), held);
  EXPECT_EQ(models.woven(*mesher, {item("stone"), 1, {}}), nullptr);
  // Designs 1..127 together with design 0 make 128 entries, and the cache still answers design 0
  // from its store.
  for (int i = 1; i < 128; ++i) models.woven(*mesher, {item("banner"), 1, "design " + std::to_string(i)});
  EXPECT_EQ(models.woven_count(), 128u);
  EXPECT_EQ(models.woven(*mesher, first), held);
  models.woven(*mesher, {item("banner"), 1, "design 128"});
  // The 129th distinct stack empties the cache before storing itself, which leaves a count of 1.
  EXPECT_EQ(models.woven_count(), 1u);
  EXPECT_FALSE(held->quads.empty()) << "a holder keeps its model";
  EXPECT_NE(models.woven(*mesher, first), held);
  EXPECT_EQ(models.stack(*mesher, first), models.woven(*mesher, first));
}

// One box in sixteenths, on layer 9 with a white tint.
ItemModel one_box(std::array<float, 6> box) {
  const std::array<float, 6> boxes[] = {box};
  return ItemModel::from_boxes(boxes, 9, {255, 255, 255});
}

TEST(ItemModelFit, ScalesAndCentresBlockModels) {
  ItemModel sprite;
  sprite.quads = kv_render::items::sprite_quads(sprite_picture(256, {0}), 0, {255, 255, 255});
  ItemModel nan_box = one_box({0, 0, 0, 16, 16, 16});
  for (ItemQuad& quad : nan_box.quads)
    for (glm::vec3& corner : quad.corners) corner.y = std::nanf("");
  const struct {
    const char* what;
    ItemModel model;
    glm::vec3 from, to;
  } cases[] = {
      {"a sprite", sprite, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
      {"a full cube", one_box({-8, -8, -8, 8, 8, 8}), {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
      {"0.5 wide at (0.2, 0, 0)", one_box({-0.8f, -4, -4, 7.2f, 4, 4}), {0.45f, 0.25f, 0.25f}, {0.35f, 0.35f, 0.35f}},
      {"0.25 wide grows 2.2-fold", one_box({-2, -2, -2, 2, 2, 2}), {0.125f, 0.125f, 0.125f}, {0.275f, 0.275f, 0.275f}},
      {"block-sized, off its cell", one_box({0, 0, 0, 16, 16, 16}), {0.5f, 1, 0.5f}, {0, 1, 0}},
      {"two blocks high", one_box({-8, -16, -8, 8, 16, 8}), {0.5f, 1, 0.5f}, {0.2875f, 0.575f, 0.2875f}},
      {"heights that are no number", nan_box, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    // w = 1 so that the matrix's translation applies.
    const glm::vec4 to = c.model.fit() * glm::vec4(c.from, 1);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(to[axis], c.to[axis], 1e-5f) << c.what << " axis " << axis;
  }
}

// Faces come out down, up, north, south, west, east. The down face's uv is x by 16 − z, giving (1,
// 5)-(5, 13). The north face's u is 16 − x (11..15) and its v is 16 − y (9..14).
TEST(ItemModelBoxes, SixOutwardFacesInBoxOrder) {
  const ItemModel model = one_box({1, 2, 3, 5, 7, 11});
  EXPECT_EQ(model.block, 1);
  EXPECT_EQ(model.blended, 0);
  ASSERT_EQ(model.quads.size(), 6u);
  const glm::vec3 centre = glm::vec3(3, 4.5f, 7) / 16.0f;
  const struct {
    glm::vec3 normal;
    glm::vec3 corner0;
    glm::vec4 uv;  // u0, v0, u1, v1 in sixteenths
  } faces[] = {
      {{0, -1, 0}, {1, 2, 11}, {1, 5, 5, 13}},    {{0, 1, 0}, {1, 7, 3}, {1, 3, 5, 11}},
      {{0, 0, -1}, {5, 7, 3}, {11, 9, 15, 14}},   {{0, 0, 1}, {1, 7, 11}, {1, 9, 5, 14}},
      {{-1, 0, 0}, {1, 7, 3}, {3, 9, 11, 14}},    {{1, 0, 0}, {5, 7, 11}, {5, 9, 13, 14}},
  };
  for (std::size_t f = 0; f < 6; ++f) {
    const ItemQuad& quad = model.quads[f];
    EXPECT_EQ(quad.normal, faces[f].normal) << f;
    // Corner 2 lies beyond the box centre along the normal, so every face points outward.
    EXPECT_GT(glm::dot(quad.normal, quad.corners[2] - centre), 0) << f;
    EXPECT_EQ(quad.corners[0], faces[f].corner0 / 16.0f) << f;
    EXPECT_EQ(quad.uv[0], glm::vec2(faces[f].uv.x, faces[f].uv.y) / 16.0f) << f;
    EXPECT_EQ(quad.uv[2], glm::vec2(faces[f].uv.z, faces[f].uv.w) / 16.0f) << f;
    EXPECT_EQ(quad.layer, 9);
  }
}

// The first emit translates by (1, 2, 3), which moves the down face's first corner (0, 0, 1) to
// (1, 2, 4). The style's sheet texture gives way to the quad's block layer 9, while its alpha of
// 200, block 7 and flags 4 reach every quad.
TEST(ItemModelEmit, ShadesByTheTurnedNormal) {
  ItemModel model = one_box({0, 0, 0, 16, 16, 16});
  kv_render::dynamic::Batch batch;
  const kv_render::dynamic::Material material{1, 1, 0};
  const kv_render::dynamic::Style style{{kv_render::dynamic::TextureKind::sheet, 3}, Color::rgba(255, 255, 255, 200), 20, 7, 4};
  model.emit_as(batch, material, kv_render::paint::translation({1, 2, 3}), style);
  // A quarter turn about y swaps the x and z shades.
  model.emit_as(batch, material, kv_render::paint::rotation_y(90), style);
  // Only face 0 of the third emit skips shading, so quad 12 stays white.
  model.quads[0].unshaded = 1;
  model.emit_as(batch, material, glm::mat4(1), style);
  const auto quads = batch_quads(batch);
  // Three emits of six faces each.
  ASSERT_EQ(quads.size(), 18u);
  // Down, up, north, south, west, east.
  const std::uint8_t plain[] = {127, 255, 204, 204, 153, 153}, turned[] = {127, 255, 153, 153, 204, 204};
  for (std::size_t f = 0; f < 6; ++f) {
    EXPECT_EQ(quads[f].colors[0], Color::rgba(plain[f], plain[f], plain[f], 200)) << f;
    EXPECT_EQ(quads[6 + f].colors[0], Color::rgba(turned[f], turned[f], turned[f], 200)) << f;
  }
  EXPECT_EQ(quads[12].colors[0], Color::rgba(255, 255, 255, 200)) << "unshaded";
  EXPECT_EQ(quads[0].corners[0], glm::vec3(1, 2, 4));
  EXPECT_EQ(quads[0].material, material);
  EXPECT_EQ(quads[0].texture, kv_render::dynamic::TextureKind::block_layer);
  EXPECT_EQ(quads[0].layer, 9);
  EXPECT_EQ(quads[0].sky, 15);
  EXPECT_EQ(quads[0].block, 7);
  EXPECT_EQ(quads[0].flags, 4);
}

}  // namespace
}  // namespace kv_render_test
