/*
 * Tests the drawing of non-living entities through draw_things on an offscreen scene. Each test
 * draws entries into the painter's world-things batch, then reads the quads back in world
 * coordinates. The Things fixture builds entities by kind, draws one at spot or a list of entries,
 * and passes the whole list to every call so an entity can look at the others. Balloons adds
 * loose, tied and held balloons, and finds the end of the string from the last quad drawn. The
 * expectations pin down copy counts, bobbing phase, swelling and flashing, orientation and
 * clamping, tags and colour ramps.
 */
#include "batch_quads.hpp"
#include "kv_core/entity.hpp"
#include "kv_render/entity/held.hpp"
#include "kv_render/entity/hit_box.hpp"
#include "kv_render/entity/things.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "scene_front.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::entity::Entity;
using kv_render::dynamic::TextureKind;
using kv_render::paint::EntityEntry;

// Every single entity in draw_one stands here; balloon holders are placed by offsets from it.
constexpr glm::dvec3 spot{0.5, 66, 4.5};

struct QuadExtent {
  glm::vec3 min{INFINITY};
  glm::vec3 max{-INFINITY};
  glm::vec3 centre() const { return (min + max) / 2.0f; }
};

QuadExtent quad_extent(const std::vector<BatchQuad>& quads) {
  QuadExtent extent;
  for (const BatchQuad& quad : quads) {
    for (const glm::vec3& corner : quad.corners) {
      extent.min = glm::min(extent.min, corner);
      extent.max = glm::max(extent.max, corner);
    }
  }
  return extent;
}

// Compares axis by axis, so the tolerance bounds each coordinate, not the distance.
bool same_point(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}

// Non-living entities drawn one frame at a time.
class Things : public SceneFront {
 protected:

  // What the entries drew into the world-things batch, in world coordinates.
  std::vector<BatchQuad> draw(const std::vector<EntityEntry>& entries, double clock = 0, double time = 0,
                              kv_render::entity::motion::State state = {}) {
    // Time, clock and a frame length are passed in, so tests can replay a moment or move one of
    // them.
    kv_render::paint::Painter painter = offscreen.painter(eye, time, clock, 0.05f);
    // Cleared first so the batch holds only what these entries draw.
    painter.things->clear();
    // Each entry gets the full list, which a balloon searches for its holder.
    for (const EntityEntry& entry : entries) kv_render::entity::draw_things(painter, entry, state, entries);
    return world_quads(*painter.things, eye.position);
  }
  std::vector<BatchQuad> draw_one(const Entity& entity, double clock = 0, float yaw = 0, float pitch = 0) {
    // One entry at spot with the given yaw and pitch; the clock is passed and time stays 0.
    return draw({{&entity, spot, yaw, 0, pitch}}, clock);
  }

  // The id feeds the bobbing and spin phase (see the spin and bob tests), so two drops differ by
  // id alone.
  Entity dropped(const char* item, std::uint8_t count, std::uint32_t id = 5) const {
    Entity entity;
    entity.kind = 2;
    entity.id = id;
    entity.held = kv_core::item::ItemStack{*registry->item_id(item), count, {}};
    return entity;
  }
  std::uint16_t texture(const char* name) const { return *registry->textures.id(name); }
  // The model the renderer builds for a single item, used for per-copy quad counts and
  // untransformed faces.
  kv_render::items::ModelRef model_of(const char* item) {
    return offscreen.renderer->items.stack(*offscreen.renderer->mesher,
                                           kv_core::item::ItemStack{*registry->item_id(item), 1, {}});
  }

};

// Stacks of 1, 16, 17, 33 and 64 give 1, 2, 3, 4 and 4 copies, so the counts step above 1, above
// 16 and above 32, up to a cap of 4.
TEST_F(Things, DroppedStacksShowOneToFourCopies) {
  const std::size_t per_copy = model_of("stick")->quads.size();
  ASSERT_GT(per_copy, 0u);
  for (const auto& [count, copies] : {std::pair{1, 1}, {16, 2}, {17, 3}, {33, 4}, {64, 4}}) {
    EXPECT_EQ(draw_one(dropped("stick", static_cast<std::uint8_t>(count))).size(), copies * per_copy) << count;
  }
}

TEST_F(Things, AFlatCopyStepsAlongTheSpinFramesFirstAxis) {
  const double clock = 37;
  const std::vector<BatchQuad> quads = draw_one(dropped("stick", 2, 9), clock);
  const std::size_t per_copy = quads.size() / 2;
  ASSERT_EQ(quads.size(), 2 * per_copy);
  // The phase is clock + 17 id: 37 + 153 = 190. θ = fmod(190 / 20, 2π) = fmod(9.5, 6.283) ≈ 3.217
  // rad.
  const double w = clock + 17 * 9;
  const float theta = static_cast<float>(std::fmod(w / 20, 2 * std::numbers::pi));
  const glm::vec3 first_axis(std::sin(theta), 0, std::cos(theta)), third_axis(std::cos(theta), 0, -std::sin(theta));
  const glm::vec3 step = quads[per_copy].corners[0] - quads[0].corners[0];
  // The second copy sits 0.04 further along (sin θ, 0, cos θ), drifting at most 0.03 on the other
  // two axes.
  EXPECT_NEAR(glm::dot(step, first_axis), 0.04f, 1e-4f);
  EXPECT_LE(std::abs(step.y), 0.03f);
  EXPECT_LE(std::abs(glm::dot(step, third_axis)), 0.03f);
}

TEST_F(Things, DroppedItemsOfNeighbouringIdsBobSeventeenUnitsApart) {
  // The phase is clock + 17 id, so id 1 at clock 100 matches id 0 at clock 117: 100 + 17 = 117 +
  // 0.
  const std::vector<BatchQuad> ahead = draw_one(dropped("stick", 1, 1), 100);
  const std::vector<BatchQuad> behind = draw_one(dropped("stick", 1, 0), 117);
  ASSERT_EQ(ahead.size(), behind.size());
  for (std::size_t i = 0; i < ahead.size(); ++i)
    for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(same_point(ahead[i].corners[k], behind[i].corners[k], 1e-3f));
}

// The spin frame mirrors: an upward face comes out wound as a downward one
// would under the plain turn, and a blended model is still culled.
TEST_F(Things, TheSpinFrameIsAMirror) {
  const std::vector<BatchQuad> quads = draw_one(dropped("tnt", 1), 21);
  ASSERT_FALSE(quads.empty());
  // The highest face drawn, found by its centre's height.
  const auto top = std::ranges::max_element(quads, {}, [](const BatchQuad& quad) { return quad.centre().y; });
  const glm::vec3 wound = glm::cross(top->corners[1] - top->corners[0], top->corners[2] - top->corners[0]);
  const kv_render::items::ModelRef model = model_of("tnt");
  // The model's top face, found by the sum of its corner heights.
  const auto model_top = std::ranges::max_element(model->quads, {}, [](const auto& quad) {
    return quad.corners[0][1] + quad.corners[1][1] + quad.corners[2][1] + quad.corners[3][1];
  });
  const auto corner = [&](int k) {
    return glm::vec3(model_top->corners[k][0], model_top->corners[k][1], model_top->corners[k][2]);
  };
  const glm::vec3 unturned = glm::cross(corner(1) - corner(0), corner(2) - corner(0));
  // Opposite signs of the normals' y show the drawn face is wound the other way from the model's.
  EXPECT_LT(wound.y * unturned.y, 0) << "the plain turn keeps an upward face's winding";

  const Entity blended = dropped("glass", 1);  // a block with see-through corners
  const kv_render::items::ModelRef glass = model_of("glass");
  ASSERT_TRUE(glass && glass->blended);
  // A blended model's quads carry this material rather than the opaque one.
  for (const BatchQuad& quad : draw_one(blended)) EXPECT_EQ(quad.material, (kv_render::dynamic::Material{1, 1, 0}));
}

TEST_F(Things, PrimedBlocksSwellAndFlash) {
  Entity primed;
  primed.kind = 7;
  const auto width_at = [&](std::uint16_t fuse) {
    primed.fuse = fuse;
    const QuadExtent extent = quad_extent(draw_one(primed));
    return extent.max.x - extent.min.x;
  };
  const float plain = width_at(40);
  ASSERT_GT(plain, 0);
  // The widths at fuse 10, 5 and 0 fit 1 + 0.3 t⁴ with t = 1 - fuse / 10. For fuse 5 that gives 1
  // + 0.3 × 0.0625 = 1.01875.
  for (const auto& [fuse, scale] : {std::pair{10, 1.0f}, {5, 1.01875f}, {0, 1.3f}})
    EXPECT_NEAR(width_at(static_cast<std::uint16_t>(fuse)) / plain, scale, 1e-4f) << fuse;
  // The flash is on for fuses 0–4 and 10–14 and off for 5–9, which fits fuse / 5 being even.
  for (const auto& [fuse, flash] : {std::pair{0, true}, {4, true}, {5, false}, {9, false}, {10, true}, {14, true}}) {
    primed.fuse = static_cast<std::uint16_t>(fuse);
    const std::vector<BatchQuad> quads = draw_one(primed);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ((quads[0].flags & kv_render::dynamic::FLAG_FLASH) != 0, flash) << fuse;
  }
}

TEST_F(Things, ALevelArrowFliesAsTwoDiamondsBehindItsPosition) {
  Entity arrow;
  arrow.kind = 3;
  const std::vector<BatchQuad> quads = draw_one(arrow);
  ASSERT_EQ(quads.size(), 2u);
  // Both diamonds are centred 0.15 above and 0.2 behind the position in z when yaw and pitch are
  // 0.
  const glm::vec3 centre = glm::vec3(spot) + glm::vec3(0, 0.15f, -0.2f);
  for (const BatchQuad& quad : quads) {
    EXPECT_TRUE(same_point(quad.centre(), centre));
    EXPECT_EQ(quad.layer, registry->items[*registry->item_id("arrow")].icon);
  }
  // The first diamond stands in the plane x = centre and the second lies in y = centre.
  for (const glm::vec3& corner : quads[0].corners) EXPECT_NEAR(corner.x, centre.x, 1e-4f);  // upright
  for (const glm::vec3& corner : quads[1].corners) EXPECT_NEAR(corner.y, centre.y, 1e-4f);  // flat
}

TEST_F(Things, FireworksSparkEveryFrameAtLongFramesAndSometimesAtShortOnes) {
  int short_sparks = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    const double clock = frame / 64.0;
    // At a frame length of 0.05 every frame sparks.
    EXPECT_TRUE(kv_render::entity::firework_sparks(3, clock, 0.05f));
    const bool sparks = kv_render::entity::firework_sparks(3, clock, 0.01f);
    short_sparks += sparks;
    if (sparks) {
      // Whenever the 0.01 frame sparks, the 0.02 frame at that clock sparks too.
      EXPECT_TRUE(kv_render::entity::firework_sparks(3, clock, 0.02f));
    }
  }
  // Over 2000 clocks, 1/64 apart, about two in five short frames spark.
  EXPECT_NEAR(short_sparks / 2000.0, 0.4, 0.05);
  // The same inputs give the same answer.
  EXPECT_EQ(kv_render::entity::firework_sparks(3, 1.5, 0.01f), kv_render::entity::firework_sparks(3, 1.5, 0.01f));
}

TEST_F(Things, AFallingBlockPastTheStateTableDrawsNothing) {
  Entity falling;
  falling.kind = 6;
  // One past the end of the state table.
  falling.index = static_cast<std::uint16_t>(registry->state_block.size());
  EXPECT_TRUE(draw_one(falling).empty());
  falling.index = registry->state("tnt");
  EXPECT_FALSE(draw_one(falling).empty());
}

// The falling block's index is past the table, so the block itself draws nothing. The flames still
// match what draw_burning makes at spot from the hit box's width and height, quad for quad.
TEST_F(Things, ThingsBurnEvenWhenTheirDrawingStopsEarly) {
  Entity falling;
  falling.kind = 6;
  falling.index = static_cast<std::uint16_t>(registry->state_block.size());
  falling.flags = kv_core::entity::burning_flag;
  const kv_render::entity::HitBox box = kv_render::entity::hit_box(*registry, falling);
  kv_render::paint::Painter painter = offscreen.painter(eye, 0, 0, 0.05f);
  painter.things->clear();
  kv_render::entity::living::draw_burning(painter, spot, box.width, box.height);
  const std::vector<BatchQuad> flames = world_quads(*painter.things, eye.position);
  ASSERT_FALSE(flames.empty());
  const std::vector<BatchQuad> quads = draw_one(falling);
  ASSERT_EQ(quads.size(), flames.size());
  for (std::size_t i = 0; i < quads.size(); ++i) EXPECT_TRUE(same_point(quads[i].corners[0], flames[i].corners[0]));
}

// Facing angles that are no number count as 0.
TEST_F(Things, AnglesThatAreNoNumberCountAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Entity arrow, cart, painting;
  arrow.kind = 3;
  cart.kind = 8;
  painting.kind = 14;
  painting.variant = 5;
  for (const Entity* entity : {&arrow, &cart, &painting}) {
    // NaN yaw and pitch must draw the same corners as 0 and 0.
    const std::vector<BatchQuad> level = draw_one(*entity), lost = draw_one(*entity, 0, nan, nan);
    ASSERT_FALSE(level.empty());
    ASSERT_EQ(level.size(), lost.size());
    for (std::size_t i = 0; i < level.size(); ++i) EXPECT_TRUE(same_point(level[i].corners[1], lost[i].corners[1]));
  }
}

TEST_F(Things, BoatsTakeTheirTaggedWoodOrOak) {
  const std::uint16_t oak = texture("block/oak_planks"), birch = texture("block/birch_planks");
  // Only a known wood after "wood:" changes the planks; an unknown wood, an empty name or no tag
  // gives oak.
  for (const auto& [tag, planks] : {std::pair{"wood:birch", birch}, {"wood:teak", oak}, {"wood:", oak}, {"", oak}}) {
    Entity boat;
    boat.kind = 9;
    if (*tag) boat.tags = {tag};
    const std::vector<BatchQuad> quads = draw_one(boat);
    ASSERT_FALSE(quads.empty()) << tag;
    for (const BatchQuad& quad : quads) EXPECT_EQ(quad.layer, planks) << tag;
  }
}

TEST_F(Things, PaddlesAtRestLieLevelAndDroop) {
  Entity boat;
  boat.kind = 9;
  const std::vector<BatchQuad> quads = draw_one(boat);
  // Hull 5 boxes, seat 1, then two paddles of two boxes each.
  ASSERT_EQ(quads.size(), (5 + 1 + 2 + 2) * 6u);
  for (const bool left : {true, false}) {
    const std::vector<BatchQuad> shaft(quads.begin() + (left ? 36 : 48), quads.begin() + (left ? 42 : 54));
    const QuadExtent extent = quad_extent(shaft);
    EXPECT_NEAR(extent.max.z - extent.min.z, 1 / 16.0f, 1e-4f);  // not swung out of the boat's width
    const float reach = extent.max.x - extent.min.x, drop = extent.max.y - extent.min.y;
    // The extent is that of a 13/16 × 1/16 box tilted 0.35 rad: 0.8125 cos 0.35 + 0.0625 sin 0.35
    // ≈ 0.785 across, and 0.8125 sin 0.35 + 0.0625 cos 0.35 ≈ 0.332 down.
    EXPECT_NEAR(reach, 13 / 16.0f * std::cos(0.35f) + 1 / 16.0f * std::sin(0.35f), 1e-4f);
    EXPECT_NEAR(drop, 13 / 16.0f * std::sin(0.35f) + 1 / 16.0f * std::cos(0.35f), 1e-4f);
    // The left paddle lies on the low-x side of the boat at yaw 0.
    EXPECT_EQ(extent.centre().x < spot.x, left);
  }
}

TEST_F(Things, AMinecartPitchedPastSixtyIsDrawnAtSixty) {
  Entity cart;
  cart.kind = 8;
  // A pitch of 80 must match 60 corner for corner, while 50 must differ, so the clamp is at 60 and
  // not lower.
  const std::vector<BatchQuad> steep = draw_one(cart, 0, 30, 80), limit = draw_one(cart, 0, 30, 60);
  const std::vector<BatchQuad> less = draw_one(cart, 0, 30, 50);
  ASSERT_EQ(steep.size(), (5 + 4) * 6u);
  ASSERT_EQ(steep.size(), limit.size());
  for (std::size_t i = 0; i < steep.size(); ++i) EXPECT_TRUE(same_point(steep[i].corners[2], limit[i].corners[2]));
  EXPECT_FALSE(same_point(steep[0].corners[2], less[0].corners[2]));
}

class Balloons : public Things {
 protected:
  static Entity balloon(std::vector<std::string> tags = {}) {
    Entity entity;
    entity.kind = 13;
    entity.id = 40;
    entity.tags = std::move(tags);
    return entity;
  }
  static Entity holder(std::uint32_t id) {
    Entity entity;
    // Holds_balloon marks it as a candidate holder for a balloon.
    entity.kind = 1;  // no creature of that index: a 0.6 × 1.0 box
    entity.index = 999;
    entity.id = id;
    entity.holds_balloon = true;
    return entity;
  }
  // Where the string ends: the middle of the last quad's far edge.
  glm::vec3 string_end(const std::vector<EntityEntry>& entries) {
    kv_render::paint::Painter painter = offscreen.painter(eye, 2.0, 0, 0.05f);
    painter.things->clear();
    kv_render::entity::draw_things(painter, entries.front(), {}, entries);
    const std::vector<BatchQuad> quads = world_quads(*painter.things, eye.position);
    // NaN makes every same_point check fail when nothing was drawn.
    if (quads.empty()) return glm::vec3(NAN);
    return (quads.back().corners[2] + quads.back().corners[3]) / 2.0f;
  }
  glm::vec3 loose_end() const {
    // The loose string hangs 0.7 below the balloon and sways 0.07 sin(1.3 time + id). At time 2
    // and id 40, sin(42.6) ≈ -0.98, so the end is about 0.77 below spot.
    const float sway = 0.07f * std::sin(static_cast<float>(2.0 * 1.3) + 40.0f);
    return glm::vec3(spot) + glm::vec3(0, -0.7f + sway, 0);
  }
};

TEST_F(Balloons, ATiedBalloonFollowsItsEntityOrHangsLoose) {
  const Entity tied = balloon({"tied:12"}), below = holder(7), far = holder(12);
  const glm::dvec3 far_place{10, 60, 3};
  // "tied:12" follows entity 12 anywhere and ignores the nearer holder; the string ends 0.7 above
  // that entity.
  EXPECT_TRUE(same_point(string_end({{&tied, spot}, {&below, spot - glm::dvec3(0, 3, 0)}, {&far, far_place}}),
                   glm::vec3(far_place) + glm::vec3(0, 0.7f, 0), 1e-3f));
  // Without entity 12 among the entries, the tied balloon hangs loose even with a holder just
  // below.
  EXPECT_TRUE(same_point(string_end({{&tied, spot}, {&below, spot - glm::dvec3(0, 3, 0)}}), loose_end(), 1e-3f));
  // Malformed tags are ignored, so the balloon is loose and the holder 3 below takes it.
  for (const char* tag : {"tied:-3", "tied:x", "tied:", "tied:+"}) {
    const Entity ignored = balloon({tag});
    EXPECT_TRUE(same_point(string_end({{&ignored, spot}, {&below, spot - glm::dvec3(0, 3, 0)}}),
                     glm::vec3(spot) + glm::vec3(0, -3 + 0.7f, 0), 1e-3f))
        << tag;
  }
  // A leading plus still reads as id 12.
  const Entity plus = balloon({"tied:+12"});
  EXPECT_TRUE(same_point(string_end({{&plus, spot}, {&far, far_place}}), glm::vec3(far_place) + glm::vec3(0, 0.7f, 0), 1e-3f));
}

TEST_F(Balloons, HoldersStandJustBelowAndTheEarlierOfEqualsHolds) {
  const Entity loose = balloon(), first = holder(1), second = holder(2), aside = holder(3), above = holder(4);
  const glm::dvec3 left = spot + glm::dvec3(-1, -2, 0), right = spot + glm::dvec3(1, -2, 0);
  // The two holders stand equally far, 2 below on either side, and the first in the list holds.
  EXPECT_TRUE(same_point(string_end({{&loose, spot}, {&first, left}, {&second, right}}), glm::vec3(left) + glm::vec3(0, 0.7f, 0),
                   1e-3f));
  // One holder is 1.5 aside and one is 0.1 above; neither holds, so the balloon hangs loose.
  EXPECT_TRUE(same_point(string_end({{&loose, spot}, {&aside, spot + glm::dvec3(1.5, -1, 0)},
                               {&above, spot + glm::dvec3(0, 0.1, 0)}}),
                   loose_end(), 1e-3f));
}

TEST_F(Balloons, ColoursComeFromTheDyeRamps) {
  using kv_render::entity::balloon_colour;
  kv_core::pixel::Palette palette = registry->palette;
  // The scene's red ramp has three shades, and both no dye and an out-of-range 16 give its last.
  const kv_core::Color red = palette.dyes.find("red")->second.back();  // 3 shades: shade 2
  EXPECT_EQ(balloon_colour(palette, std::nullopt), red);
  EXPECT_EQ(balloon_colour(palette, 16), red);
  EXPECT_EQ(balloon_colour(palette, 8), palette.dyes.find("lime")->second.back());
  const kv_core::Color shades[] = {kv_core::Color::rgba(1, 0, 0), kv_core::Color::rgba(2, 0, 0),
                                   kv_core::Color::rgba(3, 0, 0), kv_core::Color::rgba(4, 0, 0),
                                   kv_core::Color::rgba(5, 0, 0)};
  // A ramp of 5 picks shade 3, a ramp of 2 picks shade 1, and an empty ramp falls back to a fixed
  // red.
  palette.dyes.insert_or_assign("red", kv_core::pixel::Ramp(shades, shades + 5));
  EXPECT_EQ(balloon_colour(palette, std::nullopt), shades[3]);
  palette.dyes.insert_or_assign("red", kv_core::pixel::Ramp(shades, shades + 2));
  EXPECT_EQ(balloon_colour(palette, std::nullopt), shades[1]);
  palette.dyes.insert_or_assign("red", kv_core::pixel::Ramp{});
  EXPECT_EQ(balloon_colour(palette, std::nullopt), kv_core::Color::rgba(220, 70, 70));
}

TEST_F(Balloons, TheHighlightIsThreeFifthsToWhite) {
  const Entity loose = balloon();
  kv_render::paint::Painter painter = offscreen.painter(eye, 0, 0, 0.05f);
  painter.things->clear();
  const std::vector<EntityEntry> entries{{&loose, spot}};
  kv_render::entity::draw_things(painter, entries[0], {}, entries);
  const std::vector<BatchQuad> quads = world_quads(*painter.things, eye.position);
  // 6 boxes of 6 faces, plus 1 quad for the string.
  ASSERT_EQ(quads.size(), 6 * 6 + 1u);
  // The highlight's faces are the last six before the string; take its brightest.
  const auto brightest = [](auto first, auto last) {
    return std::ranges::max_element(first, last, {}, [](const BatchQuad& q) { return q.colors[0].r + q.colors[0].g; })
        ->colors[0];
  };
  // The balloon leans a little, so its top is shaded a hair below 1.
  const kv_core::Color body = brightest(quads.begin(), quads.begin() + 6);
  const kv_core::Color shine = brightest(quads.begin() + 30, quads.begin() + 36);
  EXPECT_NEAR(body.r, 0xe0, 1);  // the red ramp's top shade
  EXPECT_EQ(body.g, 0);
  // Three fifths toward white: red 224 + 0.6 × 31 ≈ 242, green and blue 0 + 0.6 × 255 = 153.
  EXPECT_NEAR(shine.r, 0xe0 + 18, 1);
  EXPECT_NEAR(shine.g, 153, 1);
  EXPECT_NEAR(shine.b, 153, 1);
}

TEST_F(Things, ABoltIsTheSameEveryFrameAndRisesFortyEightBlocks) {
  Entity bolt;
  bolt.kind = 12;
  bolt.id = 1;
  bolt.bolt_seed = 77;
  const std::vector<EntityEntry> entries{{&bolt, spot}};
  const std::vector<BatchQuad> now = draw(entries, 0, 0), later = draw(entries, 500, 9);
  // 24 × 2 + 4 × 4 = 64 quads, identical at clock 500 and time 9, so the shape depends on neither.
  ASSERT_EQ(now.size(), 24 * 2 + 4 * 4u);
  for (std::size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(same_point(now[i].corners[0], later[i].corners[0], 1e-3f));
  const BatchQuad& top = now.back();
  // The last quad's bottom edge sits 48 blocks above the position.
  EXPECT_NEAR((top.corners[0].y + top.corners[1].y) / 2, spot.y + 48, 1e-3f);
  // Changing only bit 24 of the id changes the shape, so the id's high bits also shape the bolt.
  bolt.id = 1 | 1u << 24;
  EXPECT_FALSE(same_point(draw(entries).front().corners[0], now.front().corners[0], 1e-3f));
}

TEST_F(Things, FramesOnFloorsLieFlatAndHoldItemsBySize) {
  Entity frame;
  frame.kind = 14;
  frame.tags = {"frame"};
  frame.pitch = -90;
  // The frame's 5 boxes give 30 quads; any quads after these belong to the held item.
  const std::size_t frame_quads = (1 + 4) * 6;
  for (const float pitch : {-90.0f, 90.0f}) {
    frame.pitch = pitch;
    const QuadExtent flat = quad_extent(draw_one(frame));
    // Pitched ±90 the frame lies flat, so its height is its 1.5/16 depth.
    EXPECT_NEAR(flat.max.y - flat.min.y, 1.5f / 16, 1e-4f) << pitch;
  }

  frame.pitch = 0;
  // A block item shows 0.32 tall and 0.165 out from the wall; a flat item shows 0.55 tall and 0.02
  // out. Both are centred 0.5 up.
  for (const auto& [item, size, depth] : {std::tuple{"tnt", 0.32f, 0.165f}, {"stick", 0.55f, 0.02f}}) {
    frame.held = kv_core::item::ItemStack{*registry->item_id(item), 1, {}};
    const std::vector<BatchQuad> quads = draw_one(frame);
    ASSERT_GT(quads.size(), frame_quads);
    const QuadExtent held = quad_extent({quads.begin() + frame_quads, quads.end()});
    EXPECT_NEAR(held.max.y - held.min.y, size, 1e-3f) << item;
    EXPECT_TRUE(same_point(held.centre(), glm::vec3(spot) + glm::vec3(0, 0.5f, depth), 1e-3f)) << item;
  }
}

TEST_F(Things, APaintingShowsItsItemsPictureShadedByItsWall) {
  Entity painting;
  painting.kind = 14;
  painting.variant = 2;
  painting.held = kv_core::item::ItemStack{*registry->item_id("painting_fox"), 1, {}};
  // The picture, the last of 7 quads, is shaded 204 grey at yaw 0 and 153 at yaw 90.
  for (const auto& [yaw, grey] : {std::pair{0.0f, 204}, {90.0f, 153}}) {
    const std::vector<BatchQuad> quads = draw_one(painting, 0, yaw);
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_EQ(quads.back().texture, TextureKind::block_layer);
    EXPECT_EQ(quads.back().layer, texture("block/h_painting_fox"));
    EXPECT_EQ(quads.back().colors[0], kv_core::Color::rgba(grey, grey, grey)) << yaw;
  }
  painting.held.reset();
  // Without an item this painting draws nothing in this scene.
  EXPECT_TRUE(draw_one(painting).empty());  // no "boat" picture in the scene
}

}  // namespace
}  // namespace kv_render_test
