/*
 * Tests name_tag, which adds a tag's quads to the painter's name_tags batch: a plain plate, then
 * one sheet quad per glyph for each drawing pass. A helper places a camera, draws one tag at a
 * given distance straight ahead and returns the batch's quads in world space. The cases check
 * opacity against distance, field of view and frame height, and which passes a sneaking player
 * gets. They also check where the plate and letters sit around the anchor and how narrow the plate
 * can be.
 */
#include "kv_render/entity/name_tag.hpp"

#include "batch_quads.hpp"
#include "offscreen_scene.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv_render_test {
namespace {

using kv_render::dynamic::Material;
using kv_render::dynamic::TextureKind;

// The two pass materials the cases expect; a sneaking player's plate and letters use only
// behind_walls.
constexpr Material through_walls{0, 1, 2};
constexpr Material behind_walls{0, 1, 1};

// The field of view whose focal scale is twice that of a 70° view.
const float zoomed_fov = 2 * std::atan(1 / (2 * 1.428f)) * 57.29578f;

// Tags drawn by a camera at (0.5, 70, 0.5) looking toward +z, its frame 1080
// pixels high unless a case says otherwise.
class NameTags : public ::testing::Test {
 protected:
  // Without a renderer the fixture stops each test here rather than use it.
  void SetUp() override { ASSERT_TRUE(offscreen.renderer); }

  std::vector<BatchQuad> tag(double distance, std::string_view name, bool sneaking, bool player, float fov = 70,
                             float height = 1080) {
    kv_render::camera::Look look;
    look.position = {0.5, 70, 0.5};
    look.fov = fov;
    // The eye is kept so tests can build expected corners along its right and up vectors.
    eye = eye_of(look, 16.0f / 9);
    kv_render::paint::Painter painter = offscreen.painter(eye);
    painter.height = height;
    // Clearing the batch first means the returned quads come only from this tag.
    painter.name_tags->clear();
    kv_render::entity::name_tag(painter, look.position + glm::dvec3(0, 0, distance), name, sneaking, player);
    return world_quads(*painter.name_tags, look.position);
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
};

TEST_F(NameTags, OpacityByDistanceZoomAndSize) {
  // Players show at 47 blocks but not at 48.01, and creatures at 10 but not at 20. zoomed_fov,
  // about 38.6°, lets a creature show at 33 but not at 40. Opacity falls as distance grows.
  const struct {
    const char* name;
    double distance;
    bool sneaking, player;
    float fov;
    std::optional<std::uint8_t> plate;  // none: nothing drawn
    std::vector<std::pair<Material, std::uint8_t>> passes;
  } cases[] = {
      {"player at 47", 47, false, true, 70, 12, {{through_walls, 9}, {behind_walls, 43}}},
      {"player at 48.01", 48.01, false, true, 70, std::nullopt, {}},
      {"creature at 10", 10, false, false, 70, 72, {{through_walls, 56}, {behind_walls, 255}}},
      {"creature at 20", 20, false, false, 70, std::nullopt, {}},
      {"creature zoomed at 33", 33, false, false, zoomed_fov, 42, {{through_walls, 33}, {behind_walls, 149}}},
      {"creature zoomed at 40", 40, false, false, zoomed_fov, std::nullopt, {}},
      {"sneaking player at 5", 5, true, true, 70, 72, {{behind_walls, 150}}},
  };
  for (const auto& c : cases) {
    // "A!A" has three glyphs, so each pass adds three letter quads after the plate.
    const std::vector<BatchQuad> quads = tag(c.distance, "A!A", c.sneaking, c.player, c.fov);
    if (!c.plate) {
      EXPECT_TRUE(quads.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(quads.size(), 1 + 3 * c.passes.size()) << c.name;
    const BatchQuad& plate = quads[0];
    EXPECT_EQ(plate.texture, TextureKind::plain) << c.name;
    EXPECT_EQ(plate.colors[0], kv_core::Color::rgba(0, 0, 0, *c.plate)) << c.name;
    EXPECT_EQ(plate.material, c.sneaking ? behind_walls : through_walls) << c.name;
    EXPECT_EQ(plate.sky, 15) << c.name;
    EXPECT_EQ(plate.flags, kv_render::dynamic::FLAG_NO_FOG | kv_render::dynamic::FLAG_FULL_BRIGHT) << c.name;
    for (std::size_t pass = 0; pass < c.passes.size(); ++pass) {
      for (std::size_t letter = 0; letter < 3; ++letter) {
        const BatchQuad& quad = quads[1 + 3 * pass + letter];
        EXPECT_EQ(quad.texture, TextureKind::sheet) << c.name;
        EXPECT_EQ(quad.material, c.passes[pass].first) << c.name << " pass " << pass;
        EXPECT_EQ(quad.colors[0], kv_core::Color::rgba(255, 255, 255, c.passes[pass].second))
            << c.name << " pass " << pass;
      }
    }
  }
}

TEST_F(NameTags, APlayerTagKeepsAPixelPerTextUnit) {
  // 100 pixels high at 47 blocks: a block covers about 1.5 pixels, so the
  // plate's 11 units are 11 pixels high.
  const std::vector<BatchQuad> quads = tag(47, "A", false, true, 70, 100);
  ASSERT_FALSE(quads.empty());
  // focal = 1 / tan(35°) ≈ 1.428, so 100 × 1.428 × 0.5 / 47 ≈ 1.52 pixels per block.
  const float focal = 1 / std::tan(35 * 0.017453292f);
  const float pixels_per_block = 100 * focal * 0.5f / 47;
  // corners[3] lies below corners[0], so their y difference is the plate's height in blocks.
  const float plate_height = quads[0].corners[0].y - quads[0].corners[3].y;
  EXPECT_NEAR(plate_height * pixels_per_block, 11, 1e-3f);
  // A creature's tag there is far too small to read.
  EXPECT_TRUE(tag(10, "A", false, false, 70, 100).empty());
}

TEST_F(NameTags, PlateAndLettersSitAroundTheAnchor) {
  const std::vector<BatchQuad> quads = tag(10, "A", false, false);
  ASSERT_EQ(quads.size(), 3u);
  const BatchQuad& plate = quads[0];
  const float scale = 0.025f;  // blocks per text unit at 10 blocks
  const glm::vec3 anchor(0.5f, 70, 10.5f);  // in the world
  const float half = static_cast<float>(offscreen.renderer->font.width("A")) / 2;
  // Across from 2 units left of the text to 1 right of it, up from -0.5 to 10.5.
  EXPECT_NEAR(glm::distance(plate.corners[0], anchor + (-half - 2) * scale * eye.right + 10.5f * scale * eye.up), 0,
              1e-5f);
  EXPECT_NEAR(glm::distance(plate.corners[2], anchor + (half + 1) * scale * eye.right - 0.5f * scale * eye.up), 0,
              1e-5f);
  // The letters hang 0.004 in front of it, toward the camera.
  for (const BatchQuad& letter : {quads[1], quads[2]}) {
    // The camera sits at z 0.5 looking toward +z, so a smaller z is nearer to it.
    for (const glm::vec3& corner : letter.corners) EXPECT_NEAR(corner.z, anchor.z - 0.004f, 1e-5f);
  }
}

TEST_F(NameTags, ANameWithoutWidthStillHasAPlateThreeUnitsWide) {
  // The font gives this name no width, yet the plate keeps its 2 + 1 margin units.
  const std::vector<BatchQuad> quads = tag(10, "\u00a7r", false, false);
  ASSERT_FALSE(quads.empty());
  const BatchQuad& plate = quads[0];
  const float width = glm::distance(plate.corners[0], plate.corners[1]);
  const float height = glm::distance(plate.corners[0], plate.corners[3]);
  // Width over height is 3 / 11 text units, whatever the distance scale.
  EXPECT_NEAR(width / height, 3.0f / 11, 1e-5f);
}

}  // namespace
}  // namespace kv_render_test
