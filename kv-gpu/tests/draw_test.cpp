// Drawing and reading back: orientation, textures, blending, scissors,
// clears and winding come out as WebGPU has them, on both clip-space paths.

#include "gpu_test.hpp"
#include "kv_core/png.hpp"
#include "kv_test/temp_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;

// Holds only the vertex half of a textured program, passing each vertex's uv on to the fragment
// stage through v_uv. It is joined with picture_fragment, which samples at v_uv; attribute
// locations 0 and 1 match position_uv.
constexpr const char* textured_vertex = R"(
VARYING vec2 v_uv;
#ifdef VERTEX_SHADER
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
void vertex() { gl_Position = vec4(position, 0.0, 1.0); v_uv = uv; }
#endif
)";

// Each vertex is four floats (16 bytes): the position is at offset 0 and feeds location 0, and the
// uv is at offset 8 and feeds location 1. This is why the quad below lists x, y, u, v for each
// corner.
const VertexBufferLayout position_uv{16, VertexStepMode::vertex,
                                     {{VertexFormat::float32x2, 0, 0}, {VertexFormat::float32x2, 8, 1}}};

// Where the test pictures go: $KV_TEST_PICTURES when set, else a folder
// removed after the test.
std::filesystem::path picture_folder(const kv_test::TempDir& fallback) {
  // An empty value counts as unset, so the pictures then go to the temporary folder.
  const char* folder = std::getenv("KV_TEST_PICTURES");
  return folder && *folder ? std::filesystem::path(folder) : fallback.path();
}

using Draw = GpuTest;

// The 2 x 2 picture is stretched over a 64 x 64 target, so each texel covers a 32 x 32 block. The
// probes at 8 and 40 each fall well inside one block. The scissor keeps only x < 48 and y < 48, so
// only part of the blended block is drawn.
TEST_P(Draw, TexturedQuadWithAlphaBlendingAndScissorReadsBackFromTheTopLeft) {
  // A 2 x 2 picture, rows from the top: red, green / blue, half-transparent white.
  auto picture = gpu.device.create_texture({"picture", {2, 2, 1}, 1, TextureFormat::rgba8_unorm,
                                            TextureUsage::texture_binding | TextureUsage::copy_dst});
  // The texels are in row order, four bytes each. The last one is white with alpha 128, the only
  // texel that blending changes.
  const std::vector<std::uint8_t> texels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  // Offset 0, 8 bytes per row (two texels of four bytes) and 2 rows, matching the 2 x 2 x 1
  // extent.
  gpu.queue.write_texture({.texture = &picture}, bytes_of(texels), {0, 8, 2}, {2, 2, 1});
  auto crisp = gpu.device.create_sampler({"crisp"});
  // The sampler is named "crisp" so that the shader's picture__crisp uniform pairs the layout's
  // texture "picture" with this sampler.
  const auto binding = gpu.bind_picture(picture, crisp, "crisp");
  auto module = gpu.device.create_shader_module({"textured", std::string(textured_vertex) + picture_fragment});
  // No depth state and the default primitive state; the layout comes from the binding so the bind
  // group in slot 0 fits it.
  auto pipeline = gpu.pipeline(module, {position_uv}, {}, &binding.pipeline_layout, {}, alpha_blending);

  // The quad fills the target: top-left, top-right, bottom-right, bottom-left.
  const std::vector<float> quad{-1, 1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1};
  // Two triangles, 0-1-2 and 0-2-3, split the quad along the diagonal from top-left to
  // bottom-right.
  const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
  auto vertices = gpu.buffer(BufferUsage::vertex, bytes_of(quad));
  auto index_buffer = gpu.buffer(BufferUsage::index, bytes_of(indices));
  const auto result = gpu.draw(
      gpu.target(64, 64),
      [&](RenderPass& pass) {
        pass.set_pipeline(pipeline);
        pass.set_bind_group(0, binding.group);
        pass.set_vertex_buffer(0, vertices);
        pass.set_index_buffer(index_buffer);
        // Pixels from x = 48 or y = 48 on keep the clear colour, as the probes at 48 below check.
        pass.set_scissor_rect(0, 0, 48, 48);
        pass.draw_indexed(6);
      },
      {0.2, 0.2, 0.2, 1});

  // 0.2 * 255 = 51 for each colour channel of the clear.
  const Rgba clear{51, 51, 51, 255};
  // 255 * (128/255) + 51 * (1 - 128/255) ≈ 128.5 + 25.4 ≈ 153.
  const Rgba blended{153, 153, 153, 255};  // white at 128/255 over the clear grey
  EXPECT_EQ(result.at(8, 8), red);
  EXPECT_EQ(result.at(40, 8), green);
  EXPECT_EQ(result.at(8, 40), blue);
  EXPECT_EQ(result.at(40, 40), blended);
  EXPECT_EQ(result.at(47, 47), blended);
  // These are the first pixels just past the scissor edge, one across and one down.
  EXPECT_EQ(result.at(48, 47), clear);
  EXPECT_EQ(result.at(47, 48), clear);
  EXPECT_EQ(result.at(63, 0), clear);
  EXPECT_EQ(result.at(0, 63), clear);

  kv_test::TempDir temp;
  // Each clip path writes its own file, so the two runs do not overwrite each other's picture.
  const auto name = GetParam() == ClipPath::clip_control ? "textured-quad.png" : "textured-quad-vertex-stage.png";
  EXPECT_TRUE(kv_core::png::write(picture_folder(temp) / name, result.width, result.height, result.bytes));
}

// cover_source covers the whole target with a single triangle. Each pixel writes its integer
// fragment coordinate times 16 as bytes, so pixel (x, y) reads back as (16x, 16y, 0, 255) only
// when gl_FragCoord counts from the top-left.
TEST_P(Draw, FragmentPositionsCountFromTheTopLeft) {
  auto module = gpu.device.create_shader_module({"positions", std::string(cover_source) + R"(
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 color;
void fragment() { color = vec4(floor(gl_FragCoord.xy) * 16.0 / 255.0, 0.0, 1.0); }
#endif
)"});
  auto pipeline = gpu.pipeline(module, {});
  const auto result = gpu.draw(gpu.target(4, 3), [&](RenderPass& pass) {
    pass.set_pipeline(pipeline);
    pass.draw(3);
  });
  for (std::uint8_t y = 0; y < 3; ++y)
    for (std::uint8_t x = 0; x < 4; ++x)
      EXPECT_EQ(result.at(x, y), (Rgba{std::uint8_t(16 * x), std::uint8_t(16 * y), 0, 255})) << x << ", " << y;
}

// Every Draw test runs once with glClipControl and once with the clip-space change done in the
// vertex stage.
INSTANTIATE_TEST_SUITE_P(Paths, Draw, ::testing::Values(ClipPath::clip_control, ClipPath::vertex_stage));

struct BlendCase {
  const char* name;
  std::optional<BlendState> blend;
  ColorWrites writes;
  // none: (255, 128, 0, 64) is the source as written. alpha: 0.25 * 1 + 0.75 * 0.2 = 0.4 → 102,
  // 0.125 + 0.3 → 108, 0.45 → 115. additive: 0.25 + 0.2 → 115, 0.125 + 0.4 → 134, 0 + 0.6 → 153.
  // colour only keeps the loaded alpha of 255, and writes off keeps (51, 102, 153, 255).
  Rgba expected;  // (1, 0.5, 0, 0.25) drawn over (0.2, 0.4, 0.6, 1)
};

// Shows the case by its name in gtest's messages instead of as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

// log is declared before gpu, so the capture is made first and is destroyed after the device.
class Blending : public ::testing::TestWithParam<BlendCase> {
 protected:
  kv_core::log::Capture log;
  Gpu gpu;
};

TEST_P(Blending, CombinesWithTheLoadedColour) {
  const auto& c = GetParam();
  auto module = gpu.device.create_shader_module({"blend", std::string(cover_source) + R"(
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 color;
void fragment() { color = vec4(1.0, 0.5, 0.0, 0.25); }
#endif
)"});
  // The descriptor is built by hand because Gpu::pipeline always uses ColorWrites::all, and these
  // cases need c.writes.
  RenderPipelineDescriptor descriptor{.label = c.name,
                                      .layout = &gpu.empty_layout,
                                      .vertex = {&module, "vertex"},
                                      .fragment = {&module, "fragment", {TextureFormat::rgba8_unorm, c.blend, c.writes}}};
  auto pipeline = gpu.device.create_render_pipeline(descriptor);
  auto target = gpu.target(2, 2);
  auto view = target.create_view();
  auto encoder = gpu.device.create_command_encoder();
  // The first pass only clears to the destination colour and is ended at once.
  encoder.begin_render_pass({.label = "clear", .color = {.view = &view, .clear_value = {0.2, 0.4, 0.6, 1}}}).end();
  {
    // LoadOp::load keeps the cleared colour, so blending has it as its destination.
    auto pass = encoder.begin_render_pass({.label = "blend", .color = {.view = &view, .load = LoadOp::load}});
    pass.set_pipeline(pipeline);
    pass.draw(3);
  }
  gpu.queue.submit(encoder.finish());
  // Any pixel would do, because the cover triangle fills the 2 x 2 target.
  const auto result = gpu.read_back(target).at(1, 1);
  for (std::size_t channel = 0; channel < 4; ++channel)
    EXPECT_NEAR(result[channel], c.expected[channel], 1) << "channel " << channel;
  EXPECT_EQ(gpu_log(log), std::vector<std::string>{});
}

// The colour is src_alpha * source + 1 * destination, and the alpha part is taken unchanged from
// alpha_blending.
constexpr BlendState additive{{BlendFactor::src_alpha, BlendFactor::one}, alpha_blending.alpha};

INSTANTIATE_TEST_SUITE_P(States, Blending,
                         ::testing::Values(BlendCase{"none", std::nullopt, ColorWrites::all, {255, 128, 0, 64}},
                                           BlendCase{"alpha", alpha_blending, ColorWrites::all, {102, 108, 115, 255}},
                                           BlendCase{"additive", additive, ColorWrites::all, {115, 134, 153, 255}},
                                           BlendCase{"colour only", std::nullopt, ColorWrites::color, {255, 128, 0, 255}},
                                           BlendCase{"writes off", std::nullopt, ColorWrites::none, {51, 102, 153, 255}}));

// The first pass draws with every channel masked off and a 1 x 1 scissor. The second pass's clear
// must still turn the whole 4 x 4 target green, corners included.
TEST(Clears, IgnoreTheScissorAndWriteMaskOfTheDrawsBefore) {
  Gpu gpu;
  auto module = gpu.device.create_shader_module({"plain", plain_source()});
  RenderPipelineDescriptor descriptor{.label = "masked",
                                      .layout = &gpu.empty_layout,
                                      .vertex = {&module, "vertex", {position_only}},
                                      .fragment = {&module, "fragment", {TextureFormat::rgba8_unorm, {}, ColorWrites::none}}};
  auto masked = gpu.device.create_render_pipeline(descriptor);
  // (-1, -1), (3, -1), (-1, 3) is one triangle whose interior holds the whole clip square.
  const std::vector<float> triangle{-1, -1, 3, -1, -1, 3};
  auto vertices = gpu.buffer(BufferUsage::vertex, bytes_of(triangle));
  auto target = gpu.target(4, 4);
  auto view = target.create_view();
  auto encoder = gpu.device.create_command_encoder();
  {
    auto pass = encoder.begin_render_pass({.label = "masked", .color = {.view = &view}});
    pass.set_pipeline(masked);
    pass.set_vertex_buffer(0, vertices);
    pass.set_scissor_rect(0, 0, 1, 1);
    pass.draw(3);
  }
  encoder.begin_render_pass({.label = "clear", .color = {.view = &view, .clear_value = {0, 1, 0, 1}}}).end();
  gpu.queue.submit(encoder.finish());
  const auto result = gpu.read_back(target);
  EXPECT_EQ(result.at(0, 0), green);
  EXPECT_EQ(result.at(3, 3), green);
}

struct WindingCase {
  FrontFace front_face;
  // Clip space has y pointing up, so the order given in clip coordinates is the order seen on
  // screen.
  bool left_drawn;  // the left triangle winds counter-clockwise on screen, the right one clockwise
};

void PrintTo(const WindingCase& c, std::ostream* out) { *out << (c.front_face == FrontFace::ccw ? "ccw" : "cw"); }

// The parameter pairs a clip path with a winding case, and gpu is built for the path. log is
// declared first so it outlives the device.
class Winding : public ::testing::TestWithParam<std::tuple<ClipPath, WindingCase>> {
 protected:
  kv_core::log::Capture log;
  Gpu gpu{std::get<0>(GetParam())};
};

TEST_P(Winding, BackFacesAreCulledByTheirWindingOnScreen) {
  const auto [front_face, left_drawn] = std::get<1>(GetParam());
  auto module = gpu.device.create_shader_module({"plain", plain_source()});
  // Culls back faces, so only the triangle whose winding matches front_face is drawn (green from
  // plain_source).
  auto pipeline = gpu.pipeline(module, {position_only}, {}, nullptr, {front_face, CullMode::back});
  // Left: top, bottom-left, bottom-right (counter-clockwise as seen); right: top, bottom-right, bottom-left.
  const std::vector<float> triangles{-0.5f, 1, -1, -1, 0, -1, 0.5f, 1, 1, -1, 0, -1};
  auto vertices = gpu.buffer(BufferUsage::vertex, bytes_of(triangles));
  const auto result = gpu.draw(
      gpu.target(8, 8),
      [&](RenderPass& pass) {
        pass.set_pipeline(pipeline);
        pass.set_vertex_buffer(0, vertices);
        pass.draw(6);
      },
      {0, 0, 0, 1});
  // On 8 x 8, pixel (2, 6) has its centre at clip (-0.375, -0.625), inside the left triangle,
  // which spans about -0.91 to -0.09 at that height. Pixel (5, 6) is its mirror image inside the
  // right triangle.
  EXPECT_EQ(result.at(2, 6), left_drawn ? green : black);
  EXPECT_EQ(result.at(5, 6), left_drawn ? black : green);
  EXPECT_EQ(gpu_log(log), std::vector<std::string>{});
}

// Four runs: each winding case on each clip path.
INSTANTIATE_TEST_SUITE_P(Paths, Winding,
                         ::testing::Combine(::testing::Values(ClipPath::clip_control, ClipPath::vertex_stage),
                                            ::testing::Values(WindingCase{FrontFace::ccw, true},
                                                              WindingCase{FrontFace::cw, false})));

}  // namespace
}  // namespace kv_gpu_test
