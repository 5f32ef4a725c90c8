/*
 * Renders one skinned half-block cube and its shadow offscreen, then checks colours at chosen
 * world points in the picture. Each of the cube's six faces maps to a 4 × 4 single-colour square
 * inserted into the skins atlas. The cube is drawn full bright and without fog, so only face
 * shading changes the colours. draw_shadow then adds a shadow under the feet. probe projects a
 * world point through the eye and reads the pixel there.
 */
#include "kv_render/entity/model.hpp"

#include "kv_render/entity/shadow.hpp"
#include "kv_render/paint_math.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace kv_render_test {
namespace {

using kv_core::Color;

bool close_colour(Color a, Color b) {
  // Compares red, green and blue, each within 2, and ignores alpha.
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// A half-block cube on the grass, each face a square of its own colour in
// the creature skins atlas, and its shadow, seen from above its front
// right (+x, -z) corner; the terrain itself is not drawn.
TEST(FigurePicture, FacesShowTheirSquaresShadedAndTheShadowDarkensTheGround) {
  OffscreenScene offscreen(96, 72);
  ASSERT_TRUE(offscreen.renderer);
  kv_render::renderer::Renderer& renderer = *offscreen.renderer;

  // +z, -z, +x, -x, +y, -y
  const Color squares[6] = {Color::rgba(255, 255, 0), Color::rgba(255, 0, 0),   Color::rgba(0, 0, 255),
                            Color::rgba(255, 0, 255), Color::rgba(0, 255, 0),   Color::rgba(0, 255, 255)};
  kv_render::entity::skins::Skin skin;
  // One face set, index 0, whose six slots follow the order listed above.
  skin.faces.emplace_back();
  for (std::size_t face = 0; face < 6; ++face) {
    const std::vector<Color> pixels(4 * 4, squares[face]);
    // Each insert gives the square's place in the atlas; the ASSERT stops the test if the atlas
    // refused it.
    skin.faces[0][face] = renderer.skins->atlas().insert(renderer.queue, 4, 4, pixels);
    ASSERT_TRUE(skin.faces[0][face]);
  }
  kv_core::mobdef::MobPart cube;
  // 8 pixels a side from (-4, 0, -4): centred on x and z and standing on its base. At model scale
  // 1 a pixel is 1/16 block, so the cube is half a block and its top is at 65.5.
  cube.size = {8, 8, 8};
  cube.at = {-4, 0, -4};

  const glm::dvec3 feet(4.5, 65, -3.5);  // on the grass
  kv_render::camera::Look look;
  look.position = {6.0, 66.5, -6.0};
  look.yaw = 31;    // toward the figure
  look.pitch = 23;  // down
  kv_render::paint::SceneView scene;
  scene.eye = eye_of(look, offscreen.aspect());
  const Color clear = Color::rgba(128, 160, 192);
  // Sky and horizon share the clear colour, so any uncovered pixel reads exactly as clear. Fog
  // starts at 100 blocks, far beyond the figure about 3.3 blocks from the eye.
  scene.sky.sky = scene.sky.horizon = {128 / 255.0f, 160 / 255.0f, 192 / 255.0f};
  scene.sky.fog_start = 100;
  scene.sky.fog_end = 200;

  kv_render::paint::Painter painter = offscreen.painter(scene.eye);
  const kv_render::dynamic::Style style{
      .texture = {kv_render::dynamic::TextureKind::skins},
      .flags = kv_render::dynamic::FLAG_FULL_BRIGHT | kv_render::dynamic::FLAG_NO_FOG};
  // Feet taken relative to the eye, yaw 0, identity parent, scale 1.
  const glm::mat4 root =
      kv_render::entity::model_matrix(kv_render::paint::relative(feet, scene.eye.position), 0, glm::mat4(1), 1);
  // Identity root pose and a single identity part matrix for the one cube.
  kv_render::entity::living::draw_parts(*painter.things, std::span(&cube, 1), skin, {glm::mat4(1), {glm::mat4(1)}},
                                        root, style, {});
  kv_render::entity::living::draw_shadow(painter, feet, 0.8f);

  const Picture picture = offscreen.draw(scene, "entity_figure_shadow").picture;
  // Expected colours are the squares times their face shade: the top unshaded, the front 255 ×
  // 0.84 ≈ 214 and the right 255 × 0.68 ≈ 173, as in the cube tests. Each point is a face centre,
  // a quarter block from the middle.
  const struct {
    const char* name;
    glm::dvec3 at;
    Color expected;
  } faces[] = {
      {"top", {4.5, 65.5, -3.5}, Color::rgba(0, 255, 0)},
      {"front (-z)", {4.5, 65.25, -3.75}, Color::rgba(214, 0, 0)},
      {"right (+x)", {4.75, 65.25, -3.5}, Color::rgba(0, 0, 173)},
  };
  for (const auto& face : faces) {
    const std::optional<Color> seen = probe(picture, scene.eye, face.at);
    ASSERT_TRUE(seen) << face.name;
    EXPECT_TRUE(close_colour(*seen, face.expected))
        << face.name << ": " << int(seen->r) << ", " << int(seen->g) << ", " << int(seen->b);
  }
  // Offset (0.6, -0.4) from the feet, about 0.72 away and so inside the 0.8 radius; y sits just
  // above 65 so the point lands on the shadowed ground.
  const std::optional<Color> ground = probe(picture, scene.eye, {5.1, 65.004, -3.9});
  ASSERT_TRUE(ground);
  EXPECT_LT(ground->r, clear.r - 10) << "the shadow darkens the ground beside the feet";
  EXPECT_LT(ground->b, clear.b - 10);
  // This point is 1.5 blocks from the feet, past 0.8. With the terrain not drawn, the pixel must
  // be the untouched clear colour.
  EXPECT_EQ(probe(picture, scene.eye, {4.5, 65.004, -5.0}), clear) << "beyond its radius";
}

}  // namespace
}  // namespace kv_render_test
