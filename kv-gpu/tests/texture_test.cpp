// Textures: array layers and mip levels, uploads from the top, zeros at
// creation, complete one-level textures and the BGRA byte order.

#include "gpu_test.hpp"

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;

// Draws the fragment text after the covering vertex stage over an RGBA8
// target and reads it back.
Picture draw_over(const Gpu& gpu, const std::string& fragment, const PipelineLayout& layout, const BindGroup& group,
                  std::uint32_t width = 4, std::uint32_t height = 4) {
  // The module text is cover_source followed by the fragment text, so the fragment stage can read
  // v_uv from the covering vertex stage.
  auto module = gpu.device.create_shader_module({"sampling", cover_source + fragment});
  // No vertex buffers: the covering vertex stage places its triangle by itself, and draw(3) is the
  // whole triangle.
  auto pipeline = gpu.pipeline(module, {}, {}, &layout);
  return gpu.draw(gpu.target(width, height), [&](RenderPass& pass) {
    pass.set_pipeline(pipeline);
    pass.set_bind_group(0, group);
    pass.draw(3);
  });
}

using Textures = GpuTest;

TEST_P(Textures, ArrayLayersAndMipLevelsAreSampledWhereAsked) {
  // Each layer and level gets its own colour, for example layer 1, level 2 gives {90, 200, 14,
  // 255}.
  auto color = [](std::uint32_t layer, std::uint32_t level) {
    return Rgba{std::uint8_t(40 * level + 10), std::uint8_t(layer ? 200 : 50), std::uint8_t(7 * level), 255};
  };
  // Five levels are the full chain of a 16-texel side: 16, 8, 4, 2, 1.
  auto pages = gpu.device.create_texture({"pages", {16, 16, 2}, 5, TextureFormat::rgba8_unorm,
                                          TextureUsage::texture_binding | TextureUsage::copy_dst});
  for (std::uint32_t level = 0; level < 5; ++level) {
    const std::uint32_t side = 16 >> level;
    std::vector<std::uint8_t> texels;
    // Both layers of a level are written in one call, layer 0 first; with rows_per_image set to
    // side, layer 1 starts side * side * 4 bytes in.
    for (std::uint32_t layer = 0; layer < 2; ++layer) {
      const auto texel = color(layer, level);
      for (std::uint32_t i = 0; i < side * side; ++i) texels.insert(texels.end(), texel.begin(), texel.end());
    }
    gpu.queue.write_texture({.texture = &pages, .mip_level = level}, bytes_of(texels), {0, 4 * side, side},
                            {side, side, 2});
  }
  // 16 bytes hold the one std140 vec4 of the `pick` block: x is the layer, y the level.
  auto pick = gpu.device.create_buffer({"pick", 16, BufferUsage::uniform | BufferUsage::copy_dst});
  auto tiled = gpu.device.create_sampler({.label = "tiled", .address_mode_u = AddressMode::repeat,
                                          .address_mode_v = AddressMode::repeat, .mipmap_filter = FilterMode::linear});
  auto layout = gpu.device.create_bind_group_layout({"textures",
                                                     {{0, "pick", BindingType::uniform_buffer},
                                                      {1, "pages", BindingType::texture_2d_array},
                                                      {2, "tiled", BindingType::sampler}}});
  // The view must be a 2D array to match the sampler2DArray in the shader.
  auto view = pages.create_view({.dimension = TextureViewDimension::d2_array});
  auto group = gpu.device.create_bind_group({"textures", &layout, {{0, &pick}, {1, &view}, {2, &tiled}}});
  auto pipeline_layout = gpu.device.create_pipeline_layout({"textures", {&layout}});
  // The GLSL name pages__tiled joins the texture binding "pages" and the sampler binding "tiled".
  const std::string fragment = R"(
#ifdef FRAGMENT_SHADER
layout(std140) uniform pick { vec4 layer_level; };
uniform sampler2DArray pages__tiled;
layout(location = 0) out vec4 color;
void fragment() { color = textureLod(pages__tiled, vec3(v_uv, layer_level.x), layer_level.y); }
#endif
)";
  for (std::uint32_t layer = 0; layer < 2; ++layer) {
    for (std::uint32_t level = 0; level < 5; ++level) {
      const std::vector<float> choice{float(layer), float(level), 0, 0};
      // The write is queued before the draw below is submitted, so each draw samples with its own
      // layer and level.
      gpu.queue.write_buffer(pick, 0, bytes_of(choice));
      // Every level is one flat colour, so any pixel shows the chosen level and layer exactly.
      EXPECT_EQ(draw_over(gpu, fragment, pipeline_layout, group).at(1, 2), color(layer, level)) << layer << ", " << level;
    }
  }
}

// v_uv * 16 on a 2 x 2 target asks for far smaller levels than exist; with only level 0 present,
// sampling must still return its colour.
TEST_P(Textures, OneLevelTextureWithAMipFilteringSamplerIsNotBlack) {
  auto picture = gpu.device.create_texture({"picture", {8, 8, 1}, 1, TextureFormat::rgba8_unorm,
                                            TextureUsage::texture_binding | TextureUsage::copy_dst});
  std::vector<std::uint8_t> texels;
  for (int i = 0; i < 64; ++i) texels.insert(texels.end(), {200, 100, 50, 255});
  // A row pitch of 32 bytes is 8 texels at 4 bytes each.
  gpu.queue.write_texture({.texture = &picture}, bytes_of(texels), {0, 32, 8}, {8, 8, 1});
  auto smooth = gpu.device.create_sampler({.label = "smooth", .mag_filter = FilterMode::linear,
                                           .min_filter = FilterMode::linear, .mipmap_filter = FilterMode::linear});
  const auto binding = gpu.bind_picture(picture, smooth, "smooth");
  const std::string fragment = R"(
#ifdef FRAGMENT_SHADER
uniform sampler2D picture__smooth;
layout(location = 0) out vec4 color;
void fragment() { color = texture(picture__smooth, v_uv * 16.0); }
#endif
)";
  EXPECT_EQ(draw_over(gpu, fragment, binding.pipeline_layout, binding.group, 2, 2).at(0, 0), (Rgba{200, 100, 50, 255}));
}

INSTANTIATE_TEST_SUITE_P(Paths, Textures, ::testing::Values(ClipPath::clip_control, ClipPath::vertex_stage));

TEST(Texture, StartsAsZeros) {
  Gpu gpu;
  auto texture = gpu.target(5, 3);
  const auto picture = gpu.read_back(texture);
  // A 5 x 3 RGBA8 texture is 60 bytes, all expected to be zero.
  EXPECT_EQ(picture.bytes, std::vector<std::uint8_t>(5 * 3 * 4, 0));
}

TEST(Texture, WritesLandInTheRegionCountedFromTheTop) {
  Gpu gpu;
  auto texture = gpu.device.create_texture({"picture", {4, 4, 1}, 1, TextureFormat::rgba8_unorm,
                                            TextureUsage::copy_dst | TextureUsage::copy_src});
  // 4 bytes to skip, then one row of two texels in a row pitch of 256.
  std::vector<std::uint8_t> data(4 + 256, 0xEE);
  const std::uint8_t texels[] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::copy(std::begin(texels), std::end(texels), data.begin() + 4);
  // The copy skips the first 4 bytes, then writes two texels starting at column 1, row 2; the 0xEE
  // filler after them is never read.
  gpu.queue.write_texture({.texture = &texture, .origin = {1, 2, 0}}, bytes_of(data), {4, 256, 1}, {2, 1, 1});
  const auto picture = gpu.read_back(texture);
  EXPECT_EQ(picture.at(1, 2), (Rgba{1, 2, 3, 4}));
  EXPECT_EQ(picture.at(2, 2), (Rgba{5, 6, 7, 8}));
  // Only the 8 bytes just written are non-zero; any stray byte written elsewhere raises this
  // count.
  int written = 0;
  for (auto byte : picture.bytes) written += byte != 0;
  EXPECT_EQ(written, 8);
}

TEST(Texture, BgraKeepsItsByteOrderAndSamplesAsColours) {
  Gpu gpu;
  auto texture = gpu.device.create_texture({"bgra", {1, 1, 1}, 1, TextureFormat::bgra8_unorm,
                                            TextureUsage::copy_dst | TextureUsage::copy_src | TextureUsage::texture_binding});
  // The bytes are in memory order: blue 10, green 20, red 30, alpha 255.
  const std::vector<std::uint8_t> bgra{10, 20, 30, 255};
  gpu.queue.write_texture({.texture = &texture}, bytes_of(bgra), {0, 4, 1}, {1, 1, 1});
  EXPECT_EQ(gpu.read_back(texture).bytes, bgra);

  auto crisp = gpu.device.create_sampler({"crisp"});
  const auto binding = gpu.bind_picture(texture, crisp, "crisp");
  // Sampling converts the BGRA bytes to a colour, so the RGBA8 target receives red 30, green 20,
  // blue 10.
  EXPECT_EQ(draw_over(gpu, picture_fragment, binding.pipeline_layout, binding.group).at(0, 0), (Rgba{30, 20, 10, 255}));

  // Drawn into, it stores blue, green, red, alpha.
  const auto cleared = gpu.draw(gpu.target(1, 1, TextureFormat::bgra8_unorm), [](RenderPass&) {}, {1, 0, 0, 1});
  EXPECT_EQ(cleared.bytes, (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

}  // namespace
}  // namespace kv_gpu_test
