/*
 * Tests paint_scene on a small offscreen renderer over the shared scene world. The covered areas
 * are camera bobbing, the render-distance range, being in water or lava, what the free camera
 * changes, hand and own-body visibility, rain and snow curtains, particle requests and emitters,
 * the order of the overlays batch, and screen paints for being in a block or burning. A final test
 * checks one whole picture by probing pixels. ScenePass keeps a WorldView that each test edits
 * before calling pass(). SceneEmitters first waits for meshing to settle, then replaces every
 * section's emitters with one emitter.
 */
#include "kv_core/entity.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/env/day.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/particle_kinds.hpp"
#include "kv_render/renderer.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"
#include "kv_test/scene_sky.hpp"
#include "item_mesher.hpp"
#include "matrices.hpp"
#include "offscreen_scene.hpp"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <thread>
#include <variant>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::ui2d::Paint;
using kv_render::env::DimensionSky;
using kv_render::paint::SceneView;
using kv_test::SceneWorld;

// A camera standing in the open meadow, looking level toward +x.
constexpr glm::dvec3 meadow_eye{9.5, 66.6, -10.5};

class ScenePass : public ::testing::Test {
 protected:
  // Every test starts at meadow_eye on the ground, at world time 6000, with yaw -90.
  ScenePass() {
    view.world = &offscreen.scene.world;
    view.dimension = &dimension;
    view.world_time = 6000;
    view.look.position = meadow_eye;
    view.look.yaw = -90;
    view.look.on_ground = 1;
  }

  kv_render::renderer::Renderer& renderer() { return *offscreen.renderer; }

  // One scene pass as the frame runs it: the batches emptied first.
  SceneView pass(double time = 1.0, double dt = 0.05) {
    kv_render::renderer::Renderer& r = renderer();
    // Each batch and both outline lists are emptied before the pass, so whatever they hold
    // afterwards came from this pass alone.
    for (kv_render::dynamic::Batch* batch : {&r.sky, &r.things, &r.overlays, &r.name_tags, &r.hand}) batch->clear();
    r.outlines.clear();
    r.hidden_outlines.clear();
    // The pass draws at the offscreen target's size, with `time` as the frame clock and `dt` as
    // the step used for bobbing and particles.
    return kv_render::paint::paint_scene(r, {&view, offscreen.options, offscreen.draw_list, time, 1}, dt,
                                         offscreen.width, offscreen.height);
  }

  // The day cycle as the pass should have asked for it, in open air.
  kv_render::env::DaySky plain_day(std::uint32_t distance) const {
    // The render distance is given in chunks and passed on in blocks, so a distance of 10 becomes
    // 160.
    return kv_render::env::day_cycle(
        {view.world_time, &dimension, 0, 0, 0, static_cast<float>(distance * 16), kv_render::env::Medium::air, {}});
  }

  OffscreenScene offscreen{64, 48};
  DimensionSky dimension = kv_test::scene_sky();
  kv_render::paint::WorldView view;
};

std::size_t quads_of_kind(const kv_render::dynamic::Batch& batch, kv_render::dynamic::TextureKind kind) {
  std::size_t quads = 0;
  // Quads are four vertices each. The top 16 bits of a quad's first vertex's `tex` give its
  // texture kind, so a batch of 40 vertices is read as 10 quads.
  for (std::size_t v = 0; v < batch.vertices.size(); v += 4)
    quads += batch.vertices[v].tex >> 16 == static_cast<std::uint32_t>(kind);
  return quads;
}

TEST_F(ScenePass, TheFirstFrameOnlyRecordsTheEye) {
  // A dt of 0 on the first frame leaves only the eye recorded.
  pass(1.0, 0);
  const auto& bob = renderer().scene_state.bob;
  EXPECT_EQ(bob.has_previous, 1u);
  EXPECT_EQ(bob.previous_position, meadow_eye);
  EXPECT_EQ(bob.walked, 0);
  EXPECT_EQ(bob.bob, 0);
}

TEST_F(ScenePass, WalkingATenthOfABlockAFrameBobsTowardATenth) {
  pass(1.0, 0);
  view.look.position.x += 0.1;
  const SceneView scene = pass(1.05, 0.05);
  const auto& bob = renderer().scene_state.bob;
  // Moving 0.1 in a 0.05-second frame adds 0.06 to `walked`. The bob closes the gap toward 0.1 by
  // 1 − e^(−0.6) ≈ 0.451, which gives about 0.0451.
  EXPECT_NEAR(bob.walked, 0.06, 1e-12);
  EXPECT_NEAR(bob.bob, 0.1 * (1 - std::exp(-0.6)), 1e-12);
  // A bobbed frame's view_proj differs from the plain eye's, so the bob really moves the camera.
  EXPECT_FALSE(near_matrix(scene.eye.view_proj, eye_of(view.look, offscreen.aspect()).view_proj));
}

TEST_F(ScenePass, ATeleportOrAFrameInTheAirWalksNothingAndTheBobDecays) {
  const struct {
    const char* name;
    double step;
    std::uint8_t on_ground;
  } cases[] = {{"teleport", 2.0, 1}, {"airborne", 0.1, 0}};
  for (const auto& c : cases) {
    // The bob is preset to walked 3 and bob 0.05 at meadow_eye. A 2-block step counts as a
    // teleport, and a 0.1 step with on_ground 0 is airborne. Both must leave `walked` at 3 and
    // decay the bob to 0.05·e^(−0.6) ≈ 0.0274.
    renderer().scene_state.bob = {1, meadow_eye, 3.0, 0.05};
    view.look.position = meadow_eye + glm::dvec3(c.step, 0, 0);
    view.look.on_ground = c.on_ground;
    pass(1.0, 0.05);
    EXPECT_EQ(renderer().scene_state.bob.walked, 3.0) << c.name;
    EXPECT_NEAR(renderer().scene_state.bob.bob, 0.05 * std::exp(-0.6), 1e-12) << c.name;
  }
}

TEST_F(ScenePass, ReducedMotionOrBobbingOffKeepsTheCameraStill) {
  // Both options are set to the same value, so the loop tries reduced motion on with bobbing on,
  // then bobbing off. Either way the view_proj stays unbobbed while the bob state stays above
  // 0.0001.
  for (const bool reduce : {true, false}) {
    offscreen.options.reduce_motion = reduce;
    offscreen.options.view_bobbing = reduce;
    renderer().scene_state.bob = {1, meadow_eye, 0.5, 0.1};
    const SceneView scene = pass();
    EXPECT_GT(renderer().scene_state.bob.bob, 0.0001);
    EXPECT_TRUE(near_matrix(scene.eye.view_proj, eye_of(view.look, offscreen.aspect()).view_proj)) << reduce;
  }
}

TEST_F(ScenePass, TheRenderDistanceIsRaisedToTwoAndCappedAtAHundred) {
  const struct {
    std::uint8_t option;
    std::uint32_t distance;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {12, 12}, {150, 100}};
  for (const auto& c : cases) {
    offscreen.options.render_distance = c.option;
    EXPECT_EQ(pass().sky, plain_day(c.distance)) << int(c.option);
  }
}

TEST_F(ScenePass, ACameraJustBelowAShallowWaterSurfaceIsInTheWater) {
  const kv_core::registry::Registry& registry = *offscreen.scene.registry;
  const kv_core::math::BlockPos cell{20, 90, 20};
  // A shallow water block, level 1, is placed high above the meadow at (20, 90, 20).
  kv_test::put(offscreen.scene.world, cell, *registry.parse_state("water[level=1]"), 0xf0);
  const struct {
    double fraction;
    bool above_too;
    bool inside;
  } cases[] = {{0.77, false, true}, {0.78, false, false}, {0.99, true, true}};
  for (const auto& c : cases) {
    kv_test::put(offscreen.scene.world, {cell.x, cell.y + 1, cell.z},
                 c.above_too ? registry.state("water") : kv_core::block::StateId{0}, 0xf0);
    view.look.position = {cell.x + 0.5, cell.y + c.fraction, cell.z + 0.5};
    const SceneView scene = pass();
    // Being in water shows as a first paint that is a fill with alpha 66.
    const bool filled = !scene.paints.empty() && std::holds_alternative<Paint::Fill>(scene.paints.front().kind) &&
                        std::get<Paint::Fill>(scene.paints.front().kind).color.a == 66;
    EXPECT_EQ(filled, c.inside) << c.fraction;
    EXPECT_EQ(renderer().sky.vertices.empty(), c.inside) << c.fraction;  // no sky under water
  }
}

TEST_F(ScenePass, InLavaTheScreenGlowsAndNoSkyCloudsOrRainAreDrawn) {
  // The eye sits 0.3 up inside the scene world's lava cell, with rain set and particles off.
  view.look.position = glm::dvec3(SceneWorld::lava) + glm::dvec3(0.5, 0.3, 0.5);
  view.rain = 0.8f;
  offscreen.options.particles = 0;
  for (const bool free : {false, true}) {
    view.free_camera = free;
    const SceneView scene = pass();
    ASSERT_FALSE(scene.paints.empty());
    const auto* fill = std::get_if<Paint::Fill>(&scene.paints.front().kind);
    ASSERT_TRUE(fill);
    // The glow fill covers the whole 64×48 screen at alpha 170, or 70 for the free camera.
    EXPECT_EQ(fill->color, Color::rgba(230, 90, 10, free ? 70 : 170));
    EXPECT_EQ(fill->rect, (kv_core::ui2d::Rect{0, 0, 64, 48}));
    EXPECT_TRUE(renderer().sky.vertices.empty());
    EXPECT_TRUE(renderer().overlays.vertices.empty()) << "no clouds, curtain or particles";
  }
}

TEST_F(ScenePass, OnlyTheFreeCameraInsideASolidBlockSeesAllAndDarkensTheCave) {
  // (4.5, 60.5, -3.5) is inside stone, and see_all is set only while the free camera is there.
  view.look.position = glm::dvec3(4.5, 60.5, -3.5);  // in the stone under the meadow
  view.free_camera = true;
  pass();
  EXPECT_TRUE(renderer().world.see_all);
  view.free_camera = false;
  pass();
  EXPECT_FALSE(renderer().world.see_all);

  // In the closed cave the sky dims only for the free camera.
  view.look.position = glm::dvec3(SceneWorld::cave) + glm::dvec3(0.5, 0.5, 0.5);
  // The test's default options make the pass ask for a distance of 10. In the cave, the normal
  // camera gets that plain sky unchanged.
  const auto plain = plain_day(10);
  EXPECT_EQ(pass().sky, plain);
  view.free_camera = true;
  const SceneView dark = pass();
  // The free camera in the closed cave gets less blue in the sky, lower celestial visibility and
  // no sky vertices.
  EXPECT_LT(dark.sky.sky[2], plain.sky[2]);
  EXPECT_LT(dark.sky.celestial_visibility, plain.celestial_visibility);
  EXPECT_TRUE(renderer().sky.vertices.empty()) << "a closed sky";
}

TEST_F(ScenePass, TheFreeCameraAndNightVisionLiftTheLightTable) {
  view.world_time = 18000;
  const kv_render::env::LightTable plain = pass().light_table;
  view.free_camera = true;
  const kv_render::env::LightTable free = pass().light_table;
  view.free_camera = false;
  view.night_vision = 3;  // counts as 1
  const kv_render::env::LightTable vision = pass().light_table;
  // The test samples entries 0, 17 and 255 of the table, each four bytes wide with colour in bytes
  // 0 to 2.
  for (const std::size_t entry : {0u, 17u, 255u}) {
    const std::size_t i = entry * 4;
    for (std::size_t c = 0; c < 3; ++c) {
      const int p = plain[i + c];
      // The free camera lifts each colour byte by trunc(0.45·(255 − p)). For example, p = 100
      // becomes 169.
      EXPECT_EQ(free[i + c], p + static_cast<int>(std::trunc(0.45 * (255 - p)))) << entry;
    }
    // Night vision lifts red by 0.72·0.78, green by 0.72 and blue by 0.72·0.9 of the gap to 255.
    // For p = 100, green becomes 211. The free camera leaves the fourth byte unchanged.
    EXPECT_EQ(vision[i], plain[i] + static_cast<int>(std::trunc((255 - plain[i]) * 0.72 * 0.78))) << entry;
    EXPECT_EQ(vision[i + 1], plain[i + 1] + static_cast<int>(std::trunc((255 - plain[i + 1]) * 0.72))) << entry;
    EXPECT_EQ(vision[i + 2], plain[i + 2] + static_cast<int>(std::trunc((255 - plain[i + 2]) * 0.72 * 0.9)))
        << entry;
    EXPECT_EQ(free[i + 3], plain[i + 3]);
  }
}

TEST_F(ScenePass, TheHandIsDrawnWithAHeldViewAndWithoutTheFreeCamera) {
  const kv_render::viewmodel::HandView held;
  // The hand is drawn only when view.held is set and the free camera is off.
  EXPECT_FALSE(pass().hand);
  view.held = &held;
  EXPECT_TRUE(pass().hand);
  view.free_camera = true;
  EXPECT_FALSE(pass().hand);
}

TEST_F(ScenePass, TheOwnBodyHidesInFirstPersonAndWhenTheCameraCannotBackAway) {
  const glm::dvec3 stone{4.5, 60.5, -3.5};
  const struct {
    std::uint8_t mode;
    glm::dvec3 eye;
    bool hidden;
  } cases[] = {{0, meadow_eye, true}, {3, meadow_eye, false}, {7, meadow_eye, false}, {1, meadow_eye, false},
               {2, meadow_eye, false}, {1, stone, true},        {2, stone, true}};
  // The body is a zombie with id 7. The case table says first-person mode 0 hides it anywhere,
  // while modes 1 and 2 hide it only with the eye in stone.
  kv_core::entity::Entity own;
  own.kind = 1;
  own.index = *offscreen.scene.registry->mob_id("zombie");
  own.id = 7;
  for (const auto& c : cases) {
    view.look.mode = c.mode;
    view.look.position = c.eye;
    const kv_render::paint::EntityEntry entries[] = {{&own, c.eye + glm::dvec3(3, -1.6, 0)}};
    view.entities = entries;
    // With own_entity 8 the zombie is someone else's, which gives the full vertex count. Switching
    // to 7 must lower that count only where the row says it is hidden.
    view.own_entity = 8;  // someone else's camera: always drawn
    pass();
    const std::size_t drawn = renderer().things.vertices.size();
    view.own_entity = 7;
    pass();
    EXPECT_EQ(renderer().things.vertices.size() < drawn, c.hidden) << int(c.mode) << " " << c.eye.y;
  }
}

TEST_F(ScenePass, RainAboveAHundredthDrawsTheCurtainOnlyWithWeather) {
  offscreen.options.clouds = false;
  offscreen.options.particles = 0;
  const struct {
    float rain;
    bool weather;
    bool curtain;
  } cases[] = {{0.01f, true, false}, {0.011f, true, true}, {0.5f, false, false}, {0.5f, true, true}};
  for (const auto& c : cases) {
    view.rain = c.rain;
    dimension.has_weather = c.weather;
    pass();
    EXPECT_EQ(quads_of_kind(renderer().overlays, kv_render::dynamic::TextureKind::rain) > 0, c.curtain) << c.rain;
  }
}

TEST_F(ScenePass, DryBiomesGetNoCurtainAndSnowFallsInTwoColumnsOfFive) {
  offscreen.options.clouds = false;
  offscreen.options.particles = 0;
  view.rain = 1;
  const kv_core::math::BlockPos cell = kv_render::paint::cell_of(meadow_eye);
  // Sets the biome of the 21×21 columns centred on the eye's cell.
  const auto biome_around = [&](std::uint8_t biome) {
    for (std::int32_t z = cell.z - 10; z <= cell.z + 10; ++z)
      for (std::int32_t x = cell.x - 10; x <= cell.x + 10; ++x) kv_test::put_biome(offscreen.scene.world, x, z, biome);
  };
  biome_around(10);  // desert
  pass();
  EXPECT_EQ(quads_of_kind(renderer().overlays, kv_render::dynamic::TextureKind::rain), 0u);

  biome_around(7);  // snow plains
  std::size_t snowy_columns = 0;
  // Recomputes the columns that should snow. A column qualifies when it is within 10 blocks of the
  // eye horizontally and the top 16 bits of its x/z hash, scaled to 0–1, are at most 0.4.
  for (std::int32_t z = cell.z - 10; z <= cell.z + 10; ++z)
    for (std::int32_t x = cell.x - 10; x <= cell.x + 10; ++x) {
      const double dx = x + 0.5 - meadow_eye.x, dz = z + 0.5 - meadow_eye.z;
      const std::uint32_t hash =
          (static_cast<std::uint32_t>(x) * 0x9E3779B9u) ^ (static_cast<std::uint32_t>(z) * 0xC2B2AE35u);
      snowy_columns += std::sqrt(dx * dx + dz * dz) < 10 && (hash >> 16) / 65535.0f <= 0.4f;
    }
  pass();
  EXPECT_GT(snowy_columns, 50u);
  // Each snowy column must give exactly one snow quad, and snow must bring no rain quads with it.
  EXPECT_EQ(quads_of_kind(renderer().overlays, kv_render::dynamic::TextureKind::snow), snowy_columns);
  EXPECT_EQ(quads_of_kind(renderer().overlays, kv_render::dynamic::TextureKind::rain), 0u);
}

TEST_F(ScenePass, ACameraOnAColumnCentreGivesThatColumnAZeroWidthStrip) {
  offscreen.options.clouds = false;
  offscreen.options.particles = 0;
  view.rain = 1;
  // The eye sits on the centre of its column. That column's strip must have x and z of 0 at all
  // four corners.
  view.look.position = {9.5, 66.6, -10.5};
  pass();
  const auto& vertices = renderer().overlays.vertices;
  const auto own = std::find_if(vertices.begin(), vertices.end(), [](const auto& v) {
    return v.pos[0] == 0 && v.pos[2] == 0;
  });
  ASSERT_NE(own, vertices.end());
  // Rounds the found vertex's index down to a multiple of 4 to reach the first vertex of its quad.
  const std::size_t first = static_cast<std::size_t>(own - vertices.begin()) / 4 * 4;
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(vertices[first + k].pos[0], 0);
    EXPECT_EQ(vertices[first + k].pos[2], 0);
  }
}

TEST_F(ScenePass, RequestedParticlesComeBeforeTheCurtainEvenWithParticlesAtNone) {
  view.rain = 0.5f;
  offscreen.options.particles = 0;
  renderer().particle_requests.push_back({"spark", meadow_eye + glm::dvec3(3, 0, 0), 4, 0});
  pass();
  EXPECT_TRUE(renderer().particle_requests.empty());
  // With particles at none, the request for 4 still spawns one particle, and the request list is
  // emptied.
  EXPECT_EQ(renderer().scene_state.particles.list.size(), 1u) << "a fraction of 4, at least one";
  const auto& vertices = renderer().overlays.vertices;
  ASSERT_FALSE(vertices.empty());
  const auto first_rain = std::find_if(vertices.begin(), vertices.end(), [](const auto& v) {
    return v.tex >> 16 == static_cast<std::uint32_t>(kv_render::dynamic::TextureKind::rain);
  });
  ASSERT_NE(first_rain, vertices.end());
  // The spark's quad takes vertices 0 to 3, and everything from the first rain vertex onward is
  // rain or snow.
  EXPECT_EQ(first_rain - vertices.begin(), 4) << "the spark first";
  EXPECT_TRUE(std::all_of(first_rain, vertices.end(), [](const auto& v) {
    const std::uint32_t kind = v.tex >> 16;
    return kind == static_cast<std::uint32_t>(kv_render::dynamic::TextureKind::rain) ||
           kind == static_cast<std::uint32_t>(kv_render::dynamic::TextureKind::snow);
  }));
}

TEST_F(ScenePass, FramesWithoutAWorldUseTheirRequestsUpToo) {
  offscreen.options.particles = 0;  // a request of 4 makes one particle, and no emitter runs
  const kv_render::paint::WorldView full = view;
  // Frames without a world must still consume their requests, so the later full frame spawns only
  // its own single spark.
  view.world = nullptr;
  for (int frame = 0; frame < 3; ++frame) {
    renderer().particle_requests.push_back({"spark", meadow_eye + glm::dvec3(3, 0, 0), 4, 0});
    pass();
    EXPECT_TRUE(renderer().particle_requests.empty()) << "empty frame " << frame;
  }
  view = full;
  renderer().particle_requests.push_back({"spark", meadow_eye + glm::dvec3(3, 0, 0), 4, 0});
  pass();
  EXPECT_TRUE(renderer().particle_requests.empty());
  EXPECT_EQ(renderer().scene_state.particles.list.size(), 1u) << "only the full frame's own request";
}

TEST_F(ScenePass, TheOverlaysBatchRunsFromTheCursorToTheCurtain) {
  const kv_core::registry::Registry& registry = *offscreen.scene.registry;
  offscreen.options.particles = 0;  // no emitters: the requested sparks alone
  offscreen.options.rain_splashes = false;
  offscreen.options.clouds = false;
  renderer().sheet->clouds.fill(1);  // a sky full of clouds
  const kv_render::arms::Streak streaks[] = {
      {meadow_eye + glm::dvec3(2, -0.5, 1), meadow_eye + glm::dvec3(6, -0.5, 1), 0.1f, {0, 0, 255, 255}, false}};
  const kv_render::overlays::SelectionBox boxes[] = {{{12, 65, -12}, {13, 66, -12}, {255, 0, 0, 255}}};
  const kv_render::overlays::BlockItem items[] = {{{15, 65, -10}, *registry.item_id("stone")}};
  const kv_render::particles::Particles unmoved = renderer().scene_state.particles;
  bool sparks = false;
  // Each adds the next part of the batch, in the batch's order.
  const std::function<void()> parts[] = {
      [&] { view.target = {{13, 64, -11}, 1, 3, 4}; },
      [&] { view.mining = kv_render::overlays::Mining{{14, 64, -10}, 0.5f}; },
      [&] { view.boxes = boxes; },
      [&] { view.block_items = items; },
      [&] { view.streaks = streaks; },
      [&] { sparks = true; },
      [&] { offscreen.options.clouds = true; },
      [&] { view.rain = 0.5f; },
  };
  // Where each quad is and what it shows: rain dims the clouds' colour only.
  const auto shapes = [](const std::vector<kv_render::dynamic::DynamicVertex>& vertices) {
    std::vector<std::pair<std::array<float, 3>, std::uint32_t>> shape;
    for (const auto& v : vertices) shape.emplace_back(v.pos, v.tex);
    return shape;
  };
  std::vector<std::pair<std::array<float, 3>, std::uint32_t>> before;
  // Each step enables one more source of overlay quads. The batch must then grow, and the previous
  // batch must remain its exact prefix, so the sources come in this order.
  for (std::size_t k = 0; k < std::size(parts); ++k) {
    parts[k]();
    // The particles are reset to their starting snapshot, and the spark request is made again, so
    // earlier frames' sparks do not shift the prefix.
    renderer().scene_state.particles = unmoved;
    if (sparks) renderer().particle_requests.push_back({"spark", meadow_eye + glm::dvec3(3, 0, 0), 4, 0});
    pass();
    const auto after = shapes(renderer().overlays.vertices);
    ASSERT_GT(after.size(), before.size()) << "part " << k << " drew nothing";
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "part " << k << " came too early";
    before = after;
  }
}

TEST_F(ScenePass, InsideABlockInFirstPersonTheScreenShowsItDarkened) {
  // Inside stone, the darkened texture with tint 46 shows in first-person mode 0. It does not show
  // with the free camera or in mode 3.
  view.look.position = glm::dvec3(4.5, 60.5, -3.5);
  const struct {
    std::uint8_t mode;
    bool free;
    bool shown;
  } cases[] = {{0, false, true}, {0, true, false}, {3, false, false}};
  for (const auto& c : cases) {
    view.look.mode = c.mode;
    view.free_camera = c.free;
    const SceneView scene = pass();
    const bool shown = std::any_of(scene.paints.begin(), scene.paints.end(), [](const Paint& paint) {
      const auto* texture = std::get_if<Paint::Texture>(&paint.kind);
      return texture && texture->tint == Color::rgba(46, 46, 46, 255);
    });
    EXPECT_EQ(shown, c.shown) << int(c.mode) << c.free;
  }
}

TEST_F(ScenePass, ABurningPlayerSeesFlamesInBothLowerCorners) {
  kv_core::entity::Entity player;
  player.id = 7;
  player.flags = kv_core::entity::burning_flag;
  // The burning player stands 1.6 below the eye and is marked as the camera's own entity.
  const kv_render::paint::EntityEntry entries[] = {{&player, meadow_eye - glm::dvec3(0, 1.6, 0)}};
  view.entities = entries;
  view.own_entity = 7;
  const SceneView scene = pass();
  std::vector<kv_core::ui2d::Rect> flames;
  for (const Paint& paint : scene.paints)
    if (const auto* texture = std::get_if<Paint::Texture>(&paint.kind)) flames.push_back(texture->rect);
  ASSERT_EQ(flames.size(), 2u);
  // The flame side is 0.55·64 = 35.2. The left flame starts at -7.68, partly off screen, and the
  // right one at 36.48. Both tops are at 48 − 19.36 = 28.64.
  const float side = 0.55f * 64;
  EXPECT_FLOAT_EQ(flames[0].x, -0.12f * 64);
  EXPECT_FLOAT_EQ(flames[1].x, 0.57f * 64);
  EXPECT_FLOAT_EQ(flames[0].y, 48 - 0.55f * side);
  EXPECT_FLOAT_EQ(flames[1].w, side);

  player.flags = 0;
  // Without the burning flag, and outside any block, the pass makes no screen paints.
  EXPECT_TRUE(pass().paints.empty());
}

TEST_F(ScenePass, TheScreenPaintsShowTheBlocksOwnTextures) {
  // Stone and fire whose own textures differ from their faces.
  auto changed = std::make_shared<kv_core::registry::Registry>(*offscreen.scene.registry);
  const auto own = [&](std::string_view block, std::string_view texture) {
    kv_core::block::Block& changing = changed->blocks[*changed->block_id(block)];
    changing.particle_texture = *changed->textures.id(texture);
    EXPECT_NE(changing.particle_texture, changing.face_textures[2]) << block;
    return changing.particle_texture;
  };
  const kv_core::block::TextureId stone = own("stone", "block/oak_planks"), fire = own("fire", "block/birch_planks");
  // Replacing the mesher with one built on the changed registry makes the pass read these
  // textures. The stone view uses stone's texture once, and the two flames use fire's.
  renderer().mesher = mesher_of(changed);

  kv_core::entity::Entity player;
  player.id = 7;
  player.flags = kv_core::entity::burning_flag;
  const kv_render::paint::EntityEntry entries[] = {{&player, glm::dvec3(4.5, 59, -3.5)}};
  view.entities = entries;
  view.own_entity = 7;
  view.look.position = glm::dvec3(4.5, 60.5, -3.5);  // inside the stone
  std::vector<kv_core::block::TextureId> shown;
  for (const Paint& paint : pass().paints)
    if (const auto* texture = std::get_if<Paint::Texture>(&paint.kind)) shown.push_back(texture->texture);
  EXPECT_EQ(shown, (std::vector<kv_core::block::TextureId>{stone, fire, fire}));
}

}  // namespace
}  // namespace kv_render_test

namespace kv_render_test {
namespace {

// A torch hung on the wall to its north: `face` wall, `facing` north.
kv_core::block::StateId north_wall_torch(const kv_core::registry::Registry& registry) {
  using kv_core::block::Prop;
  // Scans the torch's states for face 1, facing 2 and lit 1. If none matches, it records a failure
  // and returns state 0.
  const kv_core::block::Block& torch = registry.block_of(registry.state("torch"));
  for (kv_core::block::StateId state = torch.first_state; state < torch.first_state + torch.state_count; ++state)
    if (torch.get(state, Prop::face) == 1 && torch.get(state, Prop::facing) == 2 && torch.get(state, Prop::lit) == 1)
      return state;
  ADD_FAILURE() << "no lit north wall torch";
  return 0;
}

class SceneEmitters : public ScenePass {
 protected:
  // Meshing finished (bounded), so no section changes under the test.
  void SetUp() override {
    offscreen.options.render_distance = 2;  // fewer sections to wait for
    // Runs up to 2000 passes with 2 ms sleeps until no section is being meshed and none is dirty.
    for (int frame = 0; frame < 2000; ++frame) {
      pass(1.0, 0);
      if (renderer().world.in_flight == 0 && renderer().world.dirty.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(renderer().world.in_flight, 0u);
  }

  // The pass with one emitter of `kind` at `pos` and no other in the world.
  void pass_with_emitter(kv_core::math::BlockPos pos, std::uint8_t kind, kv_core::block::StateId state = 0) {
    auto& sections = renderer().world.sections;
    // Clears every section's emitters, then sets one emitter in the section holding `pos`. Each
    // coordinate is shifted right by 4, so (12, 66, -10) falls in section (0, 4, -1).
    for (auto it = sections.begin(); it != sections.end(); ++it) it.value().mesh.extras.emitters.clear();
    const kv_core::math::BlockPos section{pos.x >> 4, pos.y >> 4, pos.z >> 4};
    renderer().world.sections[section].mesh.extras.emitters = {{pos, state, kind}};
    pass(1.0, 0.1);
  }
};

TEST_F(SceneEmitters, ANorthWallTorchFlamesOutFromItsWall) {
  const kv_core::math::BlockPos torch{12, 66, -10};
  const kv_core::block::StateId state = north_wall_torch(*offscreen.scene.registry);
  const auto& list = renderer().scene_state.particles.list;
  const auto is_flame = [](const kv_render::particles::Particle& particle) {
    return &particle.kind() == kv_render::particles::find_kind("small_flame");
  };
  // Allows up to 200 frames for the torch to spawn its first small flame.
  for (int frame = 0; frame < 200 && std::none_of(list.begin(), list.end(), is_flame); ++frame)
    pass_with_emitter(torch, 0, state);
  const auto flame = std::find_if(list.begin(), list.end(), is_flame);
  ASSERT_NE(flame, list.end());
  const auto& first = *flame;
  // Spread 0.02 and one tenth of a second of drift.
  EXPECT_NEAR(first.position.x, torch.x + 0.5, 0.05);
  EXPECT_NEAR(first.position.z, torch.z + 0.7, 0.05);
  EXPECT_NEAR(first.position.y, torch.y + 0.80625, 0.1);
}

TEST_F(SceneEmitters, AKindTenEmitterSpawnsItsSmokeBeforeItsSpark) {
  const kv_render::particles::Kind* smoke = kv_render::particles::find_kind("smoke");
  const kv_render::particles::Kind* spark = kv_render::particles::find_kind("spark");
  auto& list = renderer().scene_state.particles.list;
  const auto first_of = [&](const kv_render::particles::Kind* kind) {
    return std::find_if(list.begin(), list.end(), [&](const auto& particle) { return &particle.kind() == kind; });
  };
  // Both rows fire in one frame about once in 280 frames.
  for (int frame = 0; frame < 20000; ++frame) {
    // The list is cleared each frame, so only one frame's spawns are compared, and iterator order
    // is spawn order.
    list.clear();
    pass_with_emitter({12, 66, -10}, 10);
    if (first_of(smoke) != list.end() && first_of(spark) != list.end()) break;
  }
  ASSERT_NE(first_of(spark), list.end());
  ASSERT_NE(first_of(smoke), list.end());
  EXPECT_LT(first_of(smoke), first_of(spark));
}

TEST_F(SceneEmitters, AFarEmitterOrNoEmittersTakeNoDraw) {
  const struct {
    const char* name;
    kv_core::math::BlockPos pos;
    std::uint8_t particles;
    bool draws;
  } cases[] = {{"near", {12, 66, -10}, 2, true},
               {"25 blocks away", {35, 66, -11}, 2, false},
               {"particles at none", {12, 66, -10}, 0, false}};
  for (const auto& c : cases) {
    offscreen.options.particles = c.particles;
    // Spawning draws from the particle rng, so a changed rng state means the emitter drew. An
    // emitter about 25 blocks away, or particles at none, must leave it unchanged.
    const std::uint64_t before = renderer().scene_state.particles.rng;
    pass_with_emitter(c.pos, 3);
    EXPECT_EQ(renderer().scene_state.particles.rng != before, c.draws) << c.name;
  }
}

}  // namespace
}  // namespace kv_render_test

namespace kv_render_test {
namespace {

// Where a point of the hand pass's view space shows in a picture `width` ×
// `height`: the hand's own projection, 70 degrees high.
glm::uvec2 hand_pixel(glm::vec3 point, std::uint32_t width, std::uint32_t height) {
  // f = 1/tan(35°) gives the 70-degree height. x is divided by the aspect, both axes by −z, and
  // then mapped to pixels with y flipped. For example, (0, 0, −1) lands at the picture's centre.
  const float f = 1 / std::tan(glm::radians(35.0f)), aspect = static_cast<float>(width) / static_cast<float>(height);
  const float x = f / aspect * point.x / -point.z, y = f * point.y / -point.z;
  return {static_cast<std::uint32_t>((x + 1) / 2 * static_cast<float>(width)),
          static_cast<std::uint32_t>((1 - y) / 2 * static_cast<float>(height))};
}

// Greyish means red is within 12 of green and green is within 12 of blue.
bool greyish(Color c) { return std::abs(c.r - c.g) <= 12 && std::abs(c.g - c.b) <= 12; }

TEST(ScenePicture, AMeadowMorningWithACreatureAnItemSparksAndTheBareArm) {
  OffscreenScene offscreen(160, 120);
  const DimensionSky dimension = kv_test::scene_sky();
  kv_render::paint::WorldView view;
  view.world = &offscreen.scene.world;
  view.dimension = &dimension;
  view.world_time = 1000;
  view.look.position = meadow_eye;
  view.look.yaw = -90;  // toward +x, the morning sun ahead
  offscreen.options.render_distance = 3;
  OffscreenScene::Drawn drawn;
  double time = 1.0;
  // Draws frames with the clock advancing 0.01 until meshing has stopped and some section is
  // visible, up to 2000 frames.
  for (int frame = 0; frame < 2000; ++frame) {
    drawn = offscreen.frame(view, time += 0.01);
    if (!drawn.stats.meshing && drawn.stats.visible_sections > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(drawn.stats.meshing);

  // A red crab and a grey stone block on the grass ahead, a burst of yellow
  // sparks in the air and the bare arm.
  const kv_core::registry::Registry& registry = *offscreen.scene.registry;
  kv_core::entity::Entity crab, stone;
  crab.id = 1;
  crab.kind = 1;
  crab.index = *registry.mob_id("hermit_crab");
  stone.id = 2;
  stone.kind = 2;
  stone.held = kv_core::item::ItemStack{*registry.item_id("stone"), 1, {}};
  // The crab stands 4 ahead and 1.5 toward +z, and the stone item 3 ahead and 1 toward −z, both on
  // the grass at y 65.
  const glm::dvec3 crab_feet{meadow_eye.x + 4, 65, meadow_eye.z + 1.5}, stone_at{meadow_eye.x + 3, 65, meadow_eye.z - 1};
  const kv_render::paint::EntityEntry entries[] = {{&crab, crab_feet, 90}, {&stone, stone_at}};
  view.entities = entries;
  const kv_render::viewmodel::HandView bare;
  view.held = &bare;
  offscreen.renderer->particle_requests.push_back({"spark", meadow_eye + glm::dvec3(2.5, 0.6, -0.6), 12, 0.2f});
  drawn = offscreen.frame(view, time += 0.01);
  keep(drawn.picture, "scene_pass_meadow.png");

  const kv_render::camera::Eye eye = eye_of(view.look, offscreen.aspect());
  const auto grass = probe(drawn.picture, eye, {20.5, 65.0, -8.5});
  ASSERT_TRUE(grass);
  EXPECT_GT(grass->g, grass->r);
  EXPECT_GT(grass->g, grass->b);
  // High in the sky, to the side away from the sun: between the day sky and
  // horizon colours.
  const auto sky = probe(drawn.picture, eye, meadow_eye + glm::dvec3(10, 6, -6));
  ASSERT_TRUE(sky);
  // A distance of 48 is the render distance of 3 chunks in blocks.
  const kv_render::env::DaySky day = kv_render::env::day_cycle({view.world_time, &dimension, 0, 0, 0, 48});
  const int seen[] = {sky->r, sky->g, sky->b};
  for (std::size_t c = 0; c < 3; ++c) {
    // Each sky channel must lie between the day sky and horizon colours, give or take 4.
    const float a = day.sky[c] * 255, b = day.horizon[c] * 255;
    EXPECT_GE(seen[c], std::min(a, b) - 4) << c;
    EXPECT_LE(seen[c], std::max(a, b) + 4) << c;
  }
  // The sun's disc, warm against the blue.
  const auto sun_dir = day.sun_dir;
  // The sun is probed at a point 100 blocks along the sun's direction.
  const auto sun = probe(drawn.picture, eye, meadow_eye + 100.0 * glm::dvec3(sun_dir[0], sun_dir[1], sun_dir[2]));
  ASSERT_TRUE(sun);
  EXPECT_GT(sun->r, sun->b);

  // The crab's body hides the grass behind it; the stone shows grey.
  const auto body = probe(drawn.picture, eye, crab_feet + glm::dvec3(0, 0.25, 0));
  ASSERT_TRUE(body);
  EXPECT_GT(body->r, 2 * body->g) << int(body->r) << " " << int(body->g) << " " << int(body->b);
  EXPECT_GT(body->r, 2 * body->b);
  const auto item = probe(drawn.picture, eye, stone_at + glm::dvec3(0, 0.2, 0));
  ASSERT_TRUE(item);
  EXPECT_TRUE(greyish(*item)) << int(item->r) << " " << int(item->g) << " " << int(item->b);

  // Most sparks show yellow at full brightness where they are.
  const auto& sparks = offscreen.renderer->scene_state.particles.list;
  ASSERT_FALSE(sparks.empty());
  std::size_t yellow = 0;
  for (const kv_render::particles::Particle& spark : sparks)
    if (const auto seen = probe(drawn.picture, eye, spark.position))
      yellow += seen->r > 200 && seen->g > 200 && seen->b < 100;
  // At least half of the live sparks must read bright yellow where they are.
  EXPECT_GE(2 * yellow, sparks.size());

  // The arm, skin-coloured, a little up from the hand toward the elbow.
  const glm::vec3 hand(0.4f, -0.31f, -0.8f);
  // The elbow is 12·15/256 ≈ 0.70 from the hand along (9, −13, 19). The probed spot is 15% of the
  // way there.
  const glm::vec3 elbow = hand + 12 * 15.0f / 256 * glm::normalize(glm::vec3(9, -13, 19));
  const glm::uvec2 spot = hand_pixel(hand + 0.15f * (elbow - hand), offscreen.width, offscreen.height);
  const Color arm = drawn.picture.at(spot.x, spot.y);
  EXPECT_GT(arm.r, arm.g) << int(arm.r) << " " << int(arm.g) << " " << int(arm.b);
  EXPECT_GT(arm.g, arm.b);
  // Green above half of red tells skin from the crab's strong red.
  EXPECT_GT(2 * arm.g, arm.r) << "the skin, not the crab's red";
}

}  // namespace
}  // namespace kv_render_test
