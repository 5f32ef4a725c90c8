/*
 * Checks how draw_gui turns a DrawList, preceded by the scene's paints, into GuiBatch quads, clip
 * runs and a final scissor. Every paint and every clip change takes one depth slot. With n
 * entries, entry k is drawn at z = 1 − k/(n + 2) and owns a slot 1/(n + 2) deep. Positions stay in
 * GUI units, while scissors are in the 100 × 50 physical frame at scale 2. The fixture covers
 * fills, clips, text, sprites, items, woven banners and mob figures with garments and held items.
 */
#include "kv_render/gui.hpp"

#include "item_mesher.hpp"
#include "kv_core/garment.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/weave.hpp"
#include "kv_render/entity/held.hpp"
#include "kv_render/entity/pose.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/items/models.hpp"
#include "kv_test/scene_registry.hpp"
#include "sheet_fixture.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;
using kv_render::gui::ClipRun;
using kv_render::gui::GuiBatch;
using kv_render::gui::Scissor;

class DrawGui : public SheetTest {
 protected:
  // A 100 × 50 frame at GUI scale 2.
  GuiBatch draw(const DrawList& list, std::span<const Paint> scene = {}) {
    GuiBatch batch;
    // The frame is 100 × 50 physical pixels at GUI scale 2, i.e. 50 × 25 GUI units.
    kv_render::gui::draw_gui({make_sheet(), font, *mesher, items, queue, skin_store(), 0, 100, 50, 2}, scene, list, batch);
    return batch;
  }
  // Dereferences the lookup, so only names the scene registry defines may be used.
  kv_core::item::ItemId item(std::string_view name) const { return *mesher->registry().item_id(name); }

  std::unique_ptr<kv_render::mesh::Mesher> mesher = scene_mesher();
  kv_render::items::ItemModels items;
  // Made once the device is.
  kv_render::entity::skins::SkinStore& skin_store() {
    if (!skins) skins.emplace(device);
    return *skins;
  }
  std::optional<kv_render::entity::skins::SkinStore> skins;

  const Color red = Color::rgba(255, 0, 0);
};

TEST_F(DrawGui, EveryPaintTakesItsOwnDepthSlot) {
  DrawList one;
  one.fill({1, 2, 3, 4}, red);
  const GuiBatch single = draw(one);
  ASSERT_EQ(single.vertices.size(), 4u);
  // One paint: z = 1 − 1/(1 + 2). The corner opposite the origin is (1 + 3, 2 + 4); vertices stay
  // in GUI units.
  EXPECT_FLOAT_EQ(single.vertices[0].pos[2], 1 - 1.0f / 3);
  EXPECT_EQ(single.vertices[2].pos, (std::array<float, 3>{4, 6, 1 - 1.0f / 3}));

  // The scene's paints come first.
  const std::vector<Paint> scene{Paint::Fill{{0, 0, 1, 1}, red}};
  const GuiBatch two = draw(one, scene);
  ASSERT_EQ(two.vertices.size(), 8u);
  // Two paints: the scene's fill takes slot 1 at 1 − 1/4, the list's fill slot 2 at 1 − 2/4.
  EXPECT_FLOAT_EQ(two.vertices[0].pos[2], 1 - 1.0f / 4);
  EXPECT_FLOAT_EQ(two.vertices[4].pos[2], 1 - 2.0f / 4);
  EXPECT_EQ(two.vertices[4].light, (std::array<std::uint8_t, 4>{240, 0, 0, 0}));
  // The upper 16 bits of `tex` hold the texture kind, as quads_showing reads it.
  EXPECT_EQ(two.vertices[4].tex, 5u << 16);
}

TEST_F(DrawGui, AClipWithoutAreaDropsQuadsButNotTheirSlots) {
  DrawList list;
  list.clip(Rect{10, 10, 0, 5});
  list.fill({1, 1, 1, 1}, red);
  list.fill({1, 1, 1, 1}, red);
  list.clip(std::nullopt);
  list.fill({1, 1, 1, 1}, red);
  const GuiBatch batch = draw(list);
  ASSERT_EQ(batch.vertices.size(), 4u);
  // Both clip commands take slots too, so the last fill is entry 5 of 7.
  EXPECT_FLOAT_EQ(batch.vertices[0].pos[2], 1 - 5.0f / 7);
  // Each run holds a scissor and a range of quad indices. Quads dropped by the empty clip add no
  // run.
  EXPECT_EQ(batch.runs, (std::vector<ClipRun>{{std::nullopt, 0, 1}}));
}

TEST_F(DrawGui, RunsChangeOnlyWithTheClip) {
  DrawList list;
  for (const auto& clip : {std::optional<Rect>{{1, 2, 3, 4}}, std::optional<Rect>{{1, 2, 3, 4}},
                           std::optional<Rect>{{1, 2, 3, 5}}, std::optional<Rect>{}}) {
    list.clip(clip);
    list.fill({0, 0, 9, 9}, red);
  }
  const Scissor a{2, 4, 6, 8}, b{2, 4, 6, 10};
  // A repeated identical clip keeps the run open. The rects map to physical pixels at scale 2, so
  // {1, 2, 3, 4} becomes {2, 4, 6, 8}.
  EXPECT_EQ(draw(list).runs, (std::vector<ClipRun>{{a, 0, 2}, {b, 2, 3}, {std::nullopt, 3, 4}}));
}

TEST_F(DrawGui, ClipsAreRoundedAndHeldToTheFrame) {
  const struct {
    Rect rect;
    Scissor scissor;
  } cases[] = {
      {{-5, 10.25f, 20, 100}, {0, 21, 30, 29}},  // halves away from zero; cut to 100 × 50
      {{-30, 0, 10, 10}, {0, 0, 0, 20}},         // wholly left of the frame
      {{60, 3, 5, 1}, {100, 6, 0, 2}},           // wholly right of it
  };
  for (const auto& [rect, scissor] : cases) {
    DrawList list;
    list.clip(rect);
    EXPECT_EQ(draw(list).clip, scissor) << rect.x;
  }
}

TEST_F(DrawGui, TextStartsOnAWholePhysicalPixel) {
  DrawList list;
  list.push(Paint::Text{"a", {10.3f, 5.0f}, red, 1, false});
  const GuiBatch batch = draw(list);
  ASSERT_EQ(batch.vertices.size(), 4u);
  // 10.3 × 2 = 20.6 physical, rounded to 21, which is 10.5 in GUI units.
  EXPECT_FLOAT_EQ(batch.vertices[3].pos[0], 10.5f);
  EXPECT_EQ(batch.vertices[0].tex, 1u << 16);
}

TEST_F(DrawGui, AnUnknownSpriteDrawsNothing) {
  DrawList list;
  list.push(Paint::Image{std::string_view("nowhere"), {0, 0, 4, 4}, std::nullopt});
  const GuiBatch batch = draw(list);
  EXPECT_TRUE(batch.vertices.empty());
  EXPECT_TRUE(batch.runs.empty());
}

TEST_F(DrawGui, AnItemPastTheRegistryDrawsNothingButKeepsItsSlot) {
  DrawList list;
  // An id equal to the item count is one past the last item.
  list.push(Paint::Item{std::nullopt, {0, 0, 4, 4}, static_cast<kv_core::item::ItemId>(mesher->registry().items.size())});
  list.fill({1, 1, 1, 1}, red);
  const GuiBatch batch = draw(list);
  ASSERT_EQ(batch.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(batch.vertices[0].pos[2], 1 - 2.0f / 4);
}

// A woven item's data text with every cell empty but those of `cells` (row, column) in dye 3.
std::string weave_data(std::initializer_list<std::pair<int, int>> cells) {
  // A row-major 16 × 16 grid: cell (7, 9) is character 121, '.' is empty and '3' is dye 3.
  std::string grid(256, '.');
  for (const auto& [row, column] : cells) grid[static_cast<std::size_t>(row * 16 + column)] = '3';
  return "weave:" + grid;
}

TEST_F(DrawGui, WovenIconsAreRowRunsUnderTheRod) {
  const auto& registry = mesher->registry();
  const kv_core::block::Block& banner = registry.block_of(registry.state("banner"));
  // The alpha byte is forced to opaque.
  const auto cloth = [&](std::uint8_t dye) { return Color::from_abgr(kv_core::weave::cloth_color(registry.palette, dye) | 0xFF000000u); };
  const auto dim = [](Color c) {
    // Scales a channel by 52432/65536, so 255 becomes 204.
    const auto d = [](std::uint8_t v) { return static_cast<std::uint8_t>((v * 52432u) >> 16); };
    return Color::rgba(d(c.r), d(c.g), d(c.b));
  };
  const struct {
    const char* what;
    std::optional<std::string> data;
    // Each run: row, first column, end column, whether darkened.
    std::vector<std::array<int, 4>> runs;
    std::uint8_t dye;
  } cases[] = {
      {"the plain fallback", std::nullopt,
       {{0, 0, 16, 1}, {1, 0, 16, 0}, {2, 0, 16, 0}, {3, 0, 16, 0}, {4, 0, 16, 0}, {5, 0, 16, 0}, {6, 0, 16, 0},
        {7, 0, 16, 0}, {8, 0, 16, 0}, {9, 0, 16, 0}, {10, 0, 16, 0}, {11, 0, 16, 0}, {12, 0, 16, 0}, {13, 0, 16, 0},
        {14, 0, 16, 0}, {15, 0, 2, 1}, {15, 3, 5, 1}, {15, 6, 10, 1}, {15, 11, 13, 1}, {15, 14, 16, 1}},
       0},
      {"a fringe gap", weave_data({{15, 5}}), {}, 3},
      {"runs of one dye", weave_data({{0, 4}, {0, 5}, {7, 9}}), {{0, 4, 6, 1}, {7, 9, 10, 0}}, 3},
  };
  for (const auto& c : cases) {
    DrawList list;
    list.push(Paint::Item{c.data, {10, 20, 32, 48}, item("banner")});
    const GuiBatch batch = draw(list);
    // One quad per run, plus the rod quad after them.
    ASSERT_EQ(batch.vertices.size(), 4 * (c.runs.size() + 1)) << c.what;
    const float p = 2, left = 10, top = 20 + 24 - 16, z = 1 - 1.0f / 3;  // p = 32 / 16; the grid centred
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      const auto [row, a, b, darker] = c.runs[i];
      const auto* v = &batch.vertices[4 * i];
      EXPECT_EQ(v[0].pos, (std::array<float, 3>{left + a * p, top + row * p, z})) << c.what << " run " << i;
      EXPECT_EQ(v[2].pos, (std::array<float, 3>{left + b * p, top + (row + 1) * p, z})) << c.what << " run " << i;
      // The u coordinate follows the run's end column, so a run ending at 16 reaches u 1.
      EXPECT_FLOAT_EQ(v[2].uv[0], b / 16.0f);
      EXPECT_EQ(v[0].color, darker ? dim(cloth(c.dye)) : cloth(c.dye)) << c.what << " run " << i;
      EXPECT_EQ(v[0].tex, banner.face_textures[0]);
    }
    // The rod spans one cell above the grid, from one cell left of it to one cell right of it.
    const auto* rod = &batch.vertices[4 * c.runs.size()];
    EXPECT_EQ(rod[0].pos, (std::array<float, 3>{left - p, top - p, z})) << c.what;
    EXPECT_EQ(rod[2].pos, (std::array<float, 3>{left + 17 * p, top, z})) << c.what;
    EXPECT_EQ(rod[0].tex, banner.face_textures[2]);
    EXPECT_EQ(rod[0].color, Color::rgba(255, 255, 255));
  }
}

TEST_F(DrawGui, ACubeItemShowsThreeFacesInsideItsSlot) {
  DrawList list;
  list.fill({0, 0, 1, 1}, red);
  list.push(Paint::Item{std::nullopt, {10, 10, 16, 16}, item("stone")});
  const GuiBatch batch = draw(list);
  ASSERT_EQ(batch.vertices.size(), 4 * (1 + 3u));
  // The item is entry 2 of 2.
  const float z = 1 - 2.0f / 4, slot = 1.0f / 4;
  std::vector<std::uint8_t> shades;
  for (std::size_t v = 4; v < batch.vertices.size(); ++v) {
    const auto& vertex = batch.vertices[v];
    EXPECT_LE(vertex.pos[2], z);
    // The cube stays inside its own slot, no deeper than 0.9 of it.
    EXPECT_GT(vertex.pos[2], z - 0.9f * slot);
    EXPECT_GE(vertex.pos[0], 10);
    EXPECT_LE(vertex.pos[0], 26);
    EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{240, 0, 0, 0}));
    if (v % 4 == 0) shades.push_back(vertex.color.r);
  }
  std::sort(shades.begin(), shades.end());
  // One quad per visible face, each shaded differently.
  EXPECT_EQ(shades, (std::vector<std::uint8_t>{153, 204, 255})) << "an x side, a z side and the top";
}

TEST_F(DrawGui, FlatIconsKeepTheirBlocksTint) {
  const auto& registry = mesher->registry();
  DrawList list;
  list.push(Paint::Item{std::nullopt, {0, 0, 16, 16}, item("lantern")});  // a block item drawn as its block
  list.push(Paint::Item{std::nullopt, {0, 0, 16, 16}, item("stick")});
  list.push(Paint::Item{std::nullopt, {0, 0, 16, 16}, item("flower")});
  list.push(Paint::Item{std::nullopt, {0, 0, 16, 16}, item("fern")});
  const GuiBatch batch = draw(list);
  ASSERT_GT(batch.vertices.size(), 4u * 3) << "the lantern drawn as a model first";
  // The last three paints are flat icons, one quad each, so they occupy the final 12 vertices.
  const auto* stick = &batch.vertices[batch.vertices.size() - 12];
  EXPECT_EQ(stick[0].tex, registry.items[item("stick")].icon);
  EXPECT_EQ(stick[0].color, Color::rgba(255, 255, 255));
  EXPECT_EQ(stick[4].color, Color::rgba(255, 255, 255)) << "the flower has no tint";
  EXPECT_EQ(stick[8].color, Color::rgba(134, 184, 84)) << "the fern is grass-tinted";
  // The fern is entry 4 of 4, hence 1 − 4/6.
  EXPECT_EQ(stick[8].pos, (std::array<float, 3>{0, 0, 1 - 4.0f / 6}));
  EXPECT_EQ(stick[10].pos, (std::array<float, 3>{16, 16, 1 - 4.0f / 6}));
}

Paint::Figure figure_paint(std::optional<std::uint16_t> creature, Rect rect, std::uint8_t skin = 0) {
  Paint::Figure figure;
  figure.creature = creature;
  figure.rect = rect;
  figure.skin = skin;
  return figure;
}

TEST_F(DrawGui, AFigureOfNoCreatureKeepsItsSlot) {
  // An id equal to the mob count names no creature.
  const auto creatures = static_cast<std::uint16_t>(mesher->registry().mobs.size());
  DrawList list;
  list.push(figure_paint(creatures, {0, 0, 20, 20}));
  list.fill({0, 0, 1, 1}, red);
  const GuiBatch batch = draw(list);
  ASSERT_EQ(batch.vertices.size(), 4u);
  // The fill is still entry 2 of 2, so the figure kept its slot.
  EXPECT_FLOAT_EQ(batch.vertices[0].pos[2], 1 - 2.0f / 4);
}

TEST_F(DrawGui, PlayerSelectorsWithoutTheirOwnSkinFallBackToBuiltInOnes) {
  const kv_core::registry::Registry& registry = mesher->registry();
  const std::uint16_t player = *registry.mob_id("player");
  // Selector 255 is expected to fall back to skin 255, and selector 254 to skin 0.
  for (const auto& [selector, fallback] : {std::pair<std::uint8_t, std::uint8_t>{255, 255}, {254, 0}}) {
    // A fresh store means the figure's skin is packed first, so finding the fallback at {0, 0, 8,
    // 8} proves it was the one drawn.
    skins.reset();
    DrawList list;
    list.push(figure_paint(std::nullopt, {0, 0, 20, 20}, selector));
    EXPECT_FALSE(draw(list).vertices.empty());
    // The skin the figure asked for was packed first, at the atlas's corner.
    const auto skin = skin_store().get(queue, registry, {player, fallback, std::nullopt, false});
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->faces[0][0], (kv_render::textures::atlas::AtlasRect{0, 0, 8, 8})) << int(selector);
  }
}

TEST_F(DrawGui, AFigureFitsItsRectangleAndDepthSlot) {
  struct Row {
    std::string_view creature;
    Rect rect;
    float scale;  // 0.92 × min(h / height, w / across)
    float across;
  };
  // The across values are the horizontal diagonal of each figure. The player's is √(16² + 8²) ≈
  // 17.9, so its 40 × 40 rect is bound by height: 0.92 × 40/32 = 1.15.
  const float player_across = std::sqrt(16.0f * 16 + 8 * 8), zombie_across = std::sqrt(8.0f * 8 + 8 * 8);
  for (const Row& row : {Row{"player", {10, 4, 40, 40}, 0.92f * 40 / 32, player_across},
                         Row{"zombie", {10, 4, 10, 100}, 0.92f * 10 / zombie_across, zombie_across}}) {
    DrawList list;
    list.push(figure_paint(*mesher->registry().mob_id(row.creature), row.rect));
    const GuiBatch batch = draw(list);
    ASSERT_FALSE(batch.vertices.empty()) << row.creature;
    float top = INFINITY, bottom = -INFINITY, nearest = INFINITY, farthest = -INFINITY;
    for (const auto& vertex : batch.vertices) {
      top = std::min(top, vertex.pos[1]);
      bottom = std::max(bottom, vertex.pos[1]);
      nearest = std::min(nearest, vertex.pos[2]);
      farthest = std::max(farthest, vertex.pos[2]);
    }
    // The figure is centred vertically and spans scale × 32. For the player, the middle is 24 and
    // half is 18.4, so it runs from 5.6 to 42.4.
    const float middle = row.rect.y + row.rect.h / 2, half = row.scale * 32 / 2;
    EXPECT_NEAR(top, middle - half, 0.1f) << row.creature;
    EXPECT_NEAR(bottom, middle + half, 0.1f) << row.creature;
    // The head's front (z 4) is nearest, its back (z -4) farthest, within
    // 0.9 of the slot (z 1 - 1/3, slot 1/3).
    const float z = 1 - 1.0f / 3, slot = 1.0f / 3, extent = std::max(32.0f, row.across);
    // For the player, the extent is 32, so nearest ≈ 0.667 − 0.333 × 0.9 × 0.625 ≈ 0.479.
    EXPECT_NEAR(nearest, z - slot * 0.9f * (4 / extent + 0.5f), 1e-4f) << row.creature;
    EXPECT_NEAR(farthest, z - slot * 0.9f * (0.5f - 4 / extent), 1e-4f) << row.creature;
  }
}

// How many of the figure's skin quads show a face from `rects`.
std::size_t quads_showing(const GuiBatch& batch, const kv_render::entity::skins::FaceRects& rects) {
  std::size_t count = 0;
  for (std::size_t first = 0; first + 4 <= batch.vertices.size(); first += 4) {
    // Only skins quads count; the texture kind sits in the upper 16 bits.
    if (batch.vertices[first].tex >> 16 != static_cast<std::uint32_t>(kv_render::dynamic::TextureKind::skins)) continue;
    glm::vec2 uv(0);
    for (std::size_t k = 0; k < 4; ++k) {
      uv += glm::vec2(batch.vertices[first + k].uv[0], batch.vertices[first + k].uv[1]);
    }
    // The quad's mean uv scaled to atlas pixels, assuming a 1024-pixel atlas. A strictly interior
    // centre avoids matching a neighbouring rect that shares an edge.
    uv *= 1024.0f / 4;
    count += std::ranges::any_of(rects, [&](const auto& rect) {
      return rect && uv.x > rect->x && uv.x < rect->x + rect->width && uv.y > rect->y && uv.y < rect->y + rect->height;
    });
  }
  return count;
}

TEST_F(DrawGui, AFigureWearsItsHelmetOverAHiddenHeadAndHoldsItsItemAloft) {
  // The scene's helmet, here hiding the head.
  auto hooded = std::make_shared<kv_core::registry::Registry>(*kv_test::scene_registry());
  const kv_core::item::ItemId helmet = *hooded->item_id("helmet");
  kv_core::garment::Garment garment = *hooded->garment(helmet);
  garment.hides = {"head"};
  hooded->garments.insert_or_assign(helmet, std::make_shared<const kv_core::garment::Garment>(std::move(garment)));
  mesher = mesher_of(hooded);
  const kv_core::registry::Registry& registry = *hooded;
  const std::uint16_t player = *registry.mob_id("player");
  const kv_core::mobdef::Mob& model = registry.mobs[player];

  for (const bool worn : {false, true}) {
    Paint::Figure figure = figure_paint(std::nullopt, {10, 4, 40, 40});
    figure.worn = worn ? helmet : 0;
    figure.held = item("stick");
    DrawList list;
    list.push(figure);
    const GuiBatch batch = draw(list);
    const auto skin = skin_store().get(queue, registry, {player, 0, std::nullopt, false});
    const auto helmet_skin = skin_store().garment(queue, registry, helmet);
    ASSERT_TRUE(skin && helmet_skin);
    // Worn, the head's six faces disappear and the helmet's six show instead; unworn, the reverse.
    EXPECT_EQ(quads_showing(batch, skin->faces[0]), worn ? 0u : 6u) << worn;
    EXPECT_EQ(quads_showing(batch, helmet_skin->faces[0]), worn ? 6u : 0u) << worn;
  }

  // The stick (the block-layer quads) sits where the raised hand holds it.
  const kv_render::items::ModelRef stick = items.get(*mesher, item("stick"), 0);
  const auto hand = kv_render::entity::held_item_at(model, *stick);
  ASSERT_TRUE(hand);
  // The same pose the figure is expected to use while holding an item.
  const auto pose = kv_render::entity::pose::part_poses(model, {.holding = 1});
  const float scale = 0.92f * 40 / 32;  // bound by the height
  const auto on_screen = [&](const glm::mat4& place) {
    const glm::vec4 at = glm::scale(glm::mat4(1), glm::vec3(scale)) * place * glm::vec4(0, 0, 0, 1);
    // The rect is centred at x 30, and y is flipped so the feet sit at 24 + 18.4.
    return glm::vec2(30 + at.x, 24 + scale * 32 / 2 - at.y);
  };
  Paint::Figure figure = figure_paint(std::nullopt, {10, 4, 40, 40});
  figure.held = item("stick");
  DrawList list;
  list.push(figure);
  const GuiBatch batch = draw(list);
  glm::vec2 centre(0);
  std::size_t count = 0;
  for (const auto& vertex : batch.vertices) {
    if (vertex.tex >> 16 != static_cast<std::uint32_t>(kv_render::dynamic::TextureKind::block_layer)) continue;
    centre += glm::vec2(vertex.pos[0], vertex.pos[1]);
    ++count;
  }
  ASSERT_GT(count, 0u);
  centre /= static_cast<float>(count);
  const glm::vec2 held = on_screen(pose.parts[hand->part] * hand->matrix), unposed = on_screen(hand->matrix);
  // The stick's centre follows the posed hand and sits away from where the unposed hand would put
  // it.
  EXPECT_LT(glm::distance(centre, held), 0.5f);
  EXPECT_GT(glm::distance(centre, unposed), 1.0f);
}

}  // namespace
}  // namespace kv_render_test
