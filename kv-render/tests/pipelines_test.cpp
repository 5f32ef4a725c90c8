/*
 * Tests the render pipelines through the Probe GPU fixture. It checks the page prelude rewrite,
 * that every fixed pipeline and all 40 dynamic materials build, and that a post-effect compile
 * error is reported. It also checks that dynamic pipelines are made once per material. Pixel tests
 * draw with the GUI and sky shaders into the probe's target.
 */
#include "kv_render/pipelines.hpp"

#include "renderer_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_render::dynamic::DynamicVertex;
using kv_render::dynamic::Material;
using kv_render::pipelines::Globals;

// The identity matrix; in column order it is the same, so the sky test's clip space passes through
// unchanged.
constexpr std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Only lines that begin exactly with the PAGE declaration are rewritten; the indented copy and
// other uses stay as they are. In these cases the page is capped at 2048 and is at least 2: 4096
// gives 2048 and 1 gives 2.
TEST(PagePrelude, SetsEveryPageLineToTheDevicesLayersAndNothingElse) {
  const std::string prelude =
      "const uint PAGE = 2048u;\nuint a = PAGE;\n  const uint PAGE = 2048u;\nconst uint PAGE = 2048u;";
  const struct {
    std::uint32_t layers;
    std::string page;
  } cases[] = {{256, "256u"}, {4096, "2048u"}, {1, "2u"}, {2048, "2048u"}};
  for (const auto& [layers, page] : cases) {
    EXPECT_EQ(kv_render::pipelines::page_prelude(prelude, layers),
              "const uint PAGE = " + page + ";\nuint a = PAGE;\n  const uint PAGE = 2048u;\nconst uint PAGE = " + page +
                  ";")
        << layers;
  }
}

TEST(Pipelines, EveryPipelineBuildsWithoutAnError) {
  Probe probe;
  auto& pipelines = *probe.pipelines;
  for (const kv_gpu::RenderPipeline* fixed : {&pipelines.sky, &pipelines.terrain_solid, &pipelines.terrain_cutout,
                                              &pipelines.terrain_translucent, &pipelines.gui, &pipelines.outlines,
                                              &pipelines.hidden_outlines})
    EXPECT_TRUE(*fixed);
  // 2 cull × 5 blend × 4 depth values make 40 materials, each built once.
  for (std::uint8_t cull = 0; cull < 2; ++cull)
    for (std::uint8_t blend = 0; blend < 5; ++blend)
      for (std::uint8_t depth = 0; depth < 4; ++depth) pipelines.dynamic(probe.device, {cull, blend, depth});
  EXPECT_EQ(pipelines.dynamic_count(), 40u);

  // Returns a pipeline or an error message, which is printed on failure.
  auto glitch =
      kv_render::pipelines::post_pipeline(probe.device, kv_gpu::TextureFormat::rgba8_unorm,
                                          kv_render::pipelines::glitch_effect());
  EXPECT_TRUE(glitch) << glitch.error();
  // The probe's destructor fails the test on any GPU error logged.
}

// The effect uses an undeclared name. The error says it does not compile and names the symbol.
TEST(Pipelines, ABrokenEffectGivesTheCompileError) {
  Probe probe;
  auto broken = kv_render::pipelines::post_pipeline(probe.device, kv_gpu::TextureFormat::rgba8_unorm,
                                                    "vec3 effect(vec2 uv) { return scene(uv) * nothing; }");
  ASSERT_FALSE(broken);
  EXPECT_THAT(broken.error(), ::testing::HasSubstr("does not compile"));
  EXPECT_THAT(broken.error(), ::testing::HasSubstr("nothing"));
}

// find never creates a pipeline, and returns null until dynamic has made one. dynamic caches by
// material, so a repeat returns the same object without adding to the count. Materials that differ
// only in cull are separate pipelines.
TEST(Pipelines, MaterialsArePipelinesMadeOnce) {
  Probe probe;
  auto& pipelines = *probe.pipelines;
  EXPECT_EQ(pipelines.find({1, 1, 0}), nullptr);
  const kv_gpu::RenderPipeline* culled = &pipelines.dynamic(probe.device, {1, 1, 0});
  pipelines.dynamic(probe.device, {0, 1, 0});
  EXPECT_EQ(pipelines.dynamic_count(), 2u);
  EXPECT_EQ(&pipelines.dynamic(probe.device, {1, 1, 0}), culled);
  EXPECT_EQ(pipelines.find({1, 1, 0}), culled);
  EXPECT_EQ(pipelines.dynamic_count(), 2u);
}

// Interface quads: x, y in GUI pixels, the given tex word.
std::vector<DynamicVertex> gui_quad(float x0, float y0, float x1, float y1, Color colour, std::uint32_t tex,
                                    kv_render::dynamic::UvRect uv = {}) {
  // In these tests the tex word carries a shader kind in its upper 16 bits or a texture layer in
  // its low bits.
  return {{{x0, y0, 0.5f}, {uv.left, uv.top}, colour, {240, 0, 0, 0}, tex},
          {{x1, y0, 0.5f}, {uv.right, uv.top}, colour, {240, 0, 0, 0}, tex},
          {{x1, y1, 0.5f}, {uv.right, uv.bottom}, colour, {240, 0, 0, 0}, tex},
          {{x0, y1, 0.5f}, {uv.left, uv.bottom}, colour, {240, 0, 0, 0}, tex}};
}

Picture draw_gui(const Probe& probe, const std::vector<DynamicVertex>& quad, float scale) {
  // scale sets how many physical pixels one GUI pixel covers.
  probe.set_globals({}, scale);
  const kv_gpu::Buffer vertices = probe.vertices(quad);
  const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
  const kv_gpu::Buffer index = probe.device.create_buffer_init(
      {"indices", std::as_bytes(std::span(indices)), kv_gpu::BufferUsage::index});
  // The quad is drawn as two triangles over a blue clear, {0, 0, 1, 1}.
  return probe.draw(
      [&](kv_gpu::RenderPass& pass) {
        pass.set_pipeline(probe.pipelines->gui);
        pass.set_vertex_buffer(0, vertices);
        pass.set_index_buffer(index);
        pass.draw_indexed(6);
      },
      {0, 0, 1, 1}, 1);
}

TEST(GuiShader, AFillLightsExactlyItsPhysicalPixelsInItsVertexColour) {
  Probe probe;
  const Color red = Color::rgba(255, 0, 0), blue = Color::rgba(0, 0, 255);
  // Kind 5 is plain; kinds past it are plain too.
  for (const std::uint32_t kind : {5u, 7u}) {
    // A 1 × 1 GUI-pixel quad at scale 2 covers exactly the top-left 2 × 2 physical pixels. The
    // rest keep the blue clear.
    const Picture picture = draw_gui(probe, gui_quad(0, 0, 1, 1, red, kind << 16), 2);
    for (std::uint32_t y = 0; y < 4; ++y)
      for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(picture.at(x, y), x < 2 && y < 2 ? red : blue) << x << ", " << y;
  }
}

TEST(GuiShader, LayersPastThePageReadTheSecondPage) {
  // A page size of 256 with 257 layers, so layer 256 is the first one on the second page.
  Probe probe(256, 257);
  ASSERT_EQ(probe.pages.page_size, 256u);
  const Color white = Color::rgba(255, 255, 255);
  const Picture past = draw_gui(probe, gui_quad(0, 0, 8, 8, white, 256, {0, 0, 1, 1}), 1);
  // Each layer has its own test colour, so the sampled colour shows which page and layer were
  // read.
  EXPECT_EQ(past.at(4, 4), Probe::texture_colour(256));
  const Picture first = draw_gui(probe, gui_quad(0, 0, 8, 8, white, 255, {0, 0, 1, 1}), 1);
  EXPECT_EQ(first.at(4, 4), Probe::texture_colour(255));
}

// With sky and horizon equal, every pixel gets that colour. 0.2, 0.4 and 0.6 × 255 give 51, 102
// and 153, and near allows for rounding.
TEST(SkyShader, EqualSkyAndHorizonWithoutSunsetCoverEveryPixel) {
  Probe probe;
  Globals globals;
  globals.view_proj = globals.inv_view_proj = identity;
  globals.sky_color = globals.horizon_color = {0.2f, 0.4f, 0.6f, 1};
  probe.set_globals(globals);
  const Picture picture = probe.draw(
      [&](kv_gpu::RenderPass& pass) {
        pass.set_pipeline(probe.pipelines->sky);
        // Three vertices drawn with no vertex buffer.
        pass.draw(3);
      },
      {1, 0, 1, 1});
  for (std::uint32_t y = 0; y < probe_side; ++y)
    for (std::uint32_t x = 0; x < probe_side; ++x)
      EXPECT_TRUE(near(picture.at(x, y), Color::rgba(51, 102, 153))) << x << ", " << y;
}

}  // namespace
}  // namespace kv_render_test
