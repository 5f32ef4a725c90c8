// Depth: clip-space z runs from 0 to 1 as in WebGPU, reversed depth (cleared
// to 0, tested Greater) and the interface's LessEqual both work, and every
// compare function and the write flag reach GL.

#include "gpu_test.hpp"

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;

// Three position floats are followed by the color; bytes_of uploads the vector exactly as it is
// laid out.
struct Vertex {
  float x, y, z;
  Rgba color;
};

// Two triangles covering x0..x1, y0..y1 in clip space at depth z.
void add_quad(std::vector<Vertex>& vertices, float x0, float y0, float x1, float y1, float z, Rgba color) {
  // Six vertices form two triangles that share the diagonal from x0,y0 to x1,y1.
  for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}})
    vertices.push_back({x, y, z, color});
}

// Draws the quads one by one, in order, into an 8 x 8 target and its depth.
struct DepthScene {
  explicit DepthScene(const Gpu& gpu) : gpu(gpu) {}

  // Each call builds a fresh pipeline and vertex buffer, and clears color to opaque black and
  // depth to clear_depth.
  void draw(const std::vector<Vertex>& vertices, DepthStencilState state, float clear_depth) {
    auto module = gpu.device.create_shader_module({"colored", colored_source});
    auto pipeline = gpu.pipeline(module, {colored_vertex}, state);
    auto buffer = gpu.buffer(BufferUsage::vertex, bytes_of(vertices));
    auto color_view = color.create_view();
    auto depth_view = depth.create_view();
    auto encoder = gpu.device.create_command_encoder();
    {
      auto pass = encoder.begin_render_pass({.label = "depth",
                                             .color = {.view = &color_view, .clear_value = {0, 0, 0, 1}},
                                             .depth = RenderPassDepthAttachment{.view = &depth_view, .clear_value = clear_depth}});
      pass.set_pipeline(pipeline);
      pass.set_vertex_buffer(0, buffer);
      // One draw per six vertices means each quad is depth-tested against the ones drawn before
      // it; four quads draw from 0, 6, 12 and 18.
      for (std::uint32_t first = 0; first < vertices.size(); first += 6) pass.draw(6, 1, first);
    }
    gpu.queue.submit(encoder.finish());
  }

  const Gpu& gpu;
  // These initializers use gpu, so gpu must stay declared above them.
  Texture color = gpu.target(8, 8);
  Texture depth = gpu.depth_target(8, 8);
};

using Depth = GpuTest;

// With clear depth 0 and greater, a larger z counts as nearer, so 0.75 wins the overlap whichever
// quad is drawn first.
TEST_P(Depth, ReversedDepthKeepsTheNearerQuadWhateverTheOrder) {
  std::vector<Vertex> quads;
  add_quad(quads, -1, 0, 0.5f, 1, 0.75f, red);    // top half: near first,
  add_quad(quads, -0.5f, 0, 1, 1, 0.25f, green);  // then far
  add_quad(quads, -0.5f, -1, 1, 0, 0.25f, green);  // bottom half: far first,
  add_quad(quads, -1, -1, 0.5f, 0, 0.75f, red);    // then near
  DepthScene scene(gpu);
  scene.draw(quads, {TextureFormat::depth32_float, true, CompareFunction::greater}, 0);

  const auto picture = gpu.read_back(scene.color);
  // Red spans clip x -1..0.5, which is pixels 0 to 5, and green spans -0.5..1, which is pixels 2
  // to 7, so pixel 4 lies in both; rows 1 and 6 check the top and bottom halves.
  for (std::uint32_t y : {1u, 6u}) {
    EXPECT_EQ(picture.at(0, y), red);
    EXPECT_EQ(picture.at(4, y), red) << "the overlap belongs to the nearer quad";
    EXPECT_EQ(picture.at(7, y), green);
  }
  const auto depths = gpu.read_depth(scene.depth);
  // depths is row-major from the top row, so indices 0 and 7 are the two ends of the first row.
  EXPECT_EQ(depths[0], 0.75f);
  EXPECT_EQ(depths[7], 0.25f);
}

// A z of -0.25 lies inside GL's -1..1 range but outside WebGPU's 0..1, so the blue quad would
// appear only if the depth range were GL's.
TEST_P(Depth, ClipSpaceDepthRunsFromZeroToOne) {
  std::vector<Vertex> quads;
  add_quad(quads, -1, -1, 0, 1, -0.25f, blue);  // in front of the near plane: clipped
  add_quad(quads, 0, -1, 1, 1, 0.05f, red);
  DepthScene scene(gpu);
  scene.draw(quads, {TextureFormat::depth32_float, true, CompareFunction::always}, 1);

  const auto picture = gpu.read_back(scene.color);
  EXPECT_EQ(picture.at(1, 1), black);
  EXPECT_EQ(picture.at(6, 1), red);
  const auto depths = gpu.read_depth(scene.depth);
  // Pixel 1 keeps the cleared 1 because nothing was drawn there.
  EXPECT_EQ(depths[1], 1.0f);
  // The tolerance allows for rounding of 0.05 on its way to the depth buffer.
  EXPECT_NEAR(depths[6], 0.05f, 1e-6);
}

TEST_P(Depth, InterfaceDepthPassesEqualAndNearerWithLessEqual) {
  std::vector<Vertex> quads;
  add_quad(quads, -1, -1, 1, 1, 0.5f, red);
  add_quad(quads, -1, -1, 1, 1, 0.5f, green);   // same depth: drawn
  add_quad(quads, -1, -1, 1, 1, 0.75f, blue);   // farther: not
  DepthScene scene(gpu);
  scene.draw(quads, {TextureFormat::depth32_float, true, CompareFunction::less_equal}, 1);
  EXPECT_EQ(gpu.read_back(scene.color).at(3, 3), green);
  // Index 27 is row 3, column 3, the same pixel read above.
  EXPECT_EQ(gpu.read_depth(scene.depth)[27], 0.5f);
}

// Every Depth test runs once for each clip path.
INSTANTIATE_TEST_SUITE_P(Paths, Depth, ::testing::Values(ClipPath::clip_control, ClipPath::vertex_stage));

struct CompareCase {
  CompareFunction function;
  const char* name;
  bool passes[3];  // a quad nearer to 0, equal to, and farther from 0 than the cleared 0.5
};

void PrintTo(const CompareCase& c, std::ostream* out) { *out << c.name; }

// Compare owns its own Gpu and is parameterized by compare case only, not by clip path.
class Compare : public ::testing::TestWithParam<CompareCase> {
 protected:
  Gpu gpu;
};

// Writes are off, so each quad is tested against the cleared 0.5 rather than against earlier
// quads. The quads cover pixels 0-1, 2-3 and 4-5, which are sampled at columns 0, 2 and 4 of row
// 4.
TEST_P(Compare, DrawsWhereTheFunctionPassesAgainstTheClearedDepth) {
  const auto& c = GetParam();
  std::vector<Vertex> quads;
  add_quad(quads, -1, -1, -0.5f, 1, 0.25f, red);
  add_quad(quads, -0.5f, -1, 0, 1, 0.5f, red);
  add_quad(quads, 0, -1, 0.5f, 1, 0.75f, red);
  DepthScene scene(gpu);
  scene.draw(quads, {TextureFormat::depth32_float, false, c.function}, 0.5f);
  const auto picture = gpu.read_back(scene.color);
  for (std::uint32_t quad = 0; quad < 3; ++quad)
    EXPECT_EQ(picture.at(quad * 2, 4), c.passes[quad] ? red : black) << "quad " << quad;
  // Index 36 is row 4, column 4, inside the third quad.
  EXPECT_EQ(gpu.read_depth(scene.depth)[36], 0.5f) << "writes were off";
}

INSTANTIATE_TEST_SUITE_P(Functions, Compare,
                         ::testing::Values(CompareCase{CompareFunction::never, "never", {false, false, false}},
                                           CompareCase{CompareFunction::less, "less", {true, false, false}},
                                           CompareCase{CompareFunction::equal, "equal", {false, true, false}},
                                           CompareCase{CompareFunction::less_equal, "less_equal", {true, true, false}},
                                           CompareCase{CompareFunction::greater, "greater", {false, false, true}},
                                           CompareCase{CompareFunction::not_equal, "not_equal", {true, false, true}},
                                           CompareCase{CompareFunction::greater_equal, "greater_equal", {false, true, true}},
                                           CompareCase{CompareFunction::always, "always", {true, true, true}}));

// With always, the quad always draws, so the depth shows only whether it was written: 0.75 if it
// was, the cleared 0.5 if not.
TEST(DepthWrites, FollowTheWriteFlag) {
  Gpu gpu;
  for (const bool write : {false, true}) {
    std::vector<Vertex> quad;
    add_quad(quad, -1, -1, 1, 1, 0.75f, red);
    // A new scene for each flag keeps the two runs apart.
    DepthScene scene(gpu);
    scene.draw(quad, {TextureFormat::depth32_float, write, CompareFunction::always}, 0.5f);
    EXPECT_EQ(gpu.read_depth(scene.depth)[0], write ? 0.75f : 0.5f);
  }
}

}  // namespace
}  // namespace kv_gpu_test
