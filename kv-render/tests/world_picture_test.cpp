// The whole terrain path on the GL layer: meshed sections and a far region,
// chosen by the visibility walk, drawn through the terrain pipelines of a
// headless renderer and read back.

#include "kv_core/dimension.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_render/renderer.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"
#include "renderer_fixture.hpp"

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::math::BlockPos;
using kv_render::renderer::Renderer;

constexpr std::uint32_t side = 128;

// A colour times a shade, as the mesher packs it, then through an 8-bit texel.
Color lit(Color texel, Color tint, float shade) {
  const auto channel = [&](std::uint8_t t, std::uint8_t c) {
    const float vertex = std::round(c * shade);
    return static_cast<std::uint8_t>(std::lround(t / 255.0 * vertex));
  };
  return Color::rgba(channel(texel.r, tint.r), channel(texel.g, tint.g), channel(texel.b, tint.b));
}

// `top` blended over `under` with the alpha of the water texture.
Color over(Color top, Color under) {
  constexpr double alpha = 128 / 255.0;
  const auto channel = [](std::uint8_t t, std::uint8_t u) {
    return static_cast<std::uint8_t>(std::lround(t * alpha + u * (1 - alpha)));
  };
  return Color::rgba(channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b));
}

class WorldPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    write_test_font(assets.path());
    auto made = Renderer::headless(side, side, registry, assets.path());
    ASSERT_TRUE(made) << made.error().text();
    renderer.emplace(std::move(*made));
    depth = kv_render::gpu::depth_texture(renderer->device, side, side);
  }
  void TearDown() override { EXPECT_EQ(log.messages("kv_gpu"), std::vector<std::string>{}); }

  void put(BlockPos pos, std::string_view block) { kv_test::put(world, pos, registry->state(block), 0xF0); }

  // Every section of the world meshed on this thread, with flat light, and
  // the far terrain built until it settles.
  void mesh_all() {
    kv_render::world::WorldMeshes& meshes = renderer->world;
    for (const auto& [column, chunk] : world.chunks) {
      meshes.columns[column] = 0;
      for (std::int32_t y = 0; y < 16; ++y) {
        const BlockPos section{column.x, y, column.z};
        const auto snapshot = kv_render::mesh::snapshot::Snapshot::capture(world, *registry, section);
        if (!snapshot) continue;
        meshes.sections[section].mesh = kv_render::world::gpu_mesh::upload(
            renderer->device, renderer->quad_indices, renderer->mesher->mesh(*snapshot, false));
      }
    }
    for (int i = 0; i < 8; ++i)
      meshes.far.build(renderer->device, renderer->quad_indices, world, *registry, 6, 8, 8);
  }

  // One world frame: the world globals for the camera (no fog, a full-bright
  // light table), the walk, then a world pass of only the two world draws.
  Picture draw(const glm::mat4& view, const std::array<double, 3>& camera) {
    // Infinite, reversed depth, a 90 degree field of view, near plane 0.05.
    const glm::mat4 projection(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 0, -1),
                               glm::vec4(0, 0, 0.05f, 0));
    const glm::mat4 view_proj = projection * view;
    kv_render::pipelines::Globals globals;
    std::memcpy(globals.view_proj.data(), glm::value_ptr(view_proj), sizeof(globals.view_proj));
    const glm::mat4 inverse = glm::inverse(view_proj);
    std::memcpy(globals.inv_view_proj.data(), glm::value_ptr(inverse), sizeof(globals.inv_view_proj));
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double block = std::floor(camera[axis]);
      globals.camera_block[axis] = static_cast<std::int32_t>(block);
      globals.camera_frac[axis] = static_cast<float>(camera[axis] - block);
    }
    globals.fog = {1000000, 2000000, 0, 0};
    globals.screen = {side, side, 1, 0};
    const kv_gpu::Queue& queue = renderer->queue;
    queue.write_buffer(renderer->binds.world_globals, 0, std::as_bytes(std::span(&globals, 1)));
    const std::vector<std::uint8_t> full_bright(1024, 255);
    queue.write_texture({.texture = &renderer->binds.lightmap}, std::as_bytes(std::span(full_bright)), {0, 64, 16},
                        {16, 16, 1});

    renderer->world.find_visible(renderer->device, queue, kv_render::world::frustum::Frustum(view_proj), camera, 8);

    const kv_gpu::Texture& target = std::get<kv_render::renderer::OffscreenTarget>(renderer->target).texture;
    const kv_gpu::TextureView view_of_target = target.create_view();
    auto encoder = renderer->device.create_command_encoder("frame");
    {
      auto pass = encoder.begin_render_pass(
          {.label = "world",
           .color = {.view = &view_of_target, .clear_value = {0, 0, 0, 1}},
           .depth = kv_gpu::RenderPassDepthAttachment{.view = &depth, .store = kv_gpu::StoreOp::discard}});
      pass.set_bind_group(0, renderer->binds.world_frame);
      pass.set_bind_group(1, renderer->binds.textures);
      renderer->world.draw_opaque(pass, renderer->pipelines, renderer->quad_indices);
      renderer->world.draw_translucent(pass, renderer->pipelines);
    }
    queue.submit(encoder.finish());
    return read_back(renderer->device, queue, target);
  }

  kv_core::log::Capture log;
  kv_test::TempDir assets;
  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  std::optional<Renderer> renderer;
  kv_gpu::TextureView depth;
  kv_core::world::World world;
};

TEST_F(WorldPicture, SectionsAndFarTerrainDrawnThroughTheTerrainPipelines) {
  // Camera A stands inside a stone block looking north (−z); camera B looks
  // south through the two water blocks from the other side.
  const std::array<double, 3> camera_a{8.5, 72.5, 14.5}, camera_b{1.5, 72.5, 0.5};
  put({8, 72, 14}, "stone");
  put({8, 72, 9}, "stone");  // in front of a dirt wall in the next section north
  for (int y = 69; y <= 76; ++y)
    for (int x = 4; x <= 12; ++x) put({x, y, -8}, "dirt");
  put({11, 72, 9}, "grass");
  put({11, 73, 9}, "glass");
  put({6, 72, 10}, "water");  // desert water, near from A
  put({3, 72, 4}, "water");   // meadow water, near from B
  for (int z = 0; z < 16; ++z)
    for (int x = 0; x < 16; ++x) kv_test::put_biome(world, x, z, z >= 7 ? 10 : 0);
  // A stone summary far to the north-east, 90 blocks high.
  kv_core::far::FarChunk summary;
  summary.fill({registry->state("stone"), 90, 0});
  world.far_chunks[{4, -5}] = summary;
  mesh_all();
  ASSERT_TRUE(renderer->world.far.regions.contains({0, -1}));

  const Picture a = draw(glm::mat4(1), camera_a);
  keep(a, "world-north.png");
  EXPECT_EQ(renderer->world.visible, (std::vector<BlockPos>{{0, 4, 0}, {0, 4, -1}}));
  EXPECT_EQ(renderer->world.far.visible, (std::vector<kv_core::world::ChunkPos>{{0, -1}}));

  const Color black = Color::rgba(0, 0, 0), white = Color::rgba(255, 255, 255);
  const Color stone = Color::rgba(128, 128, 128), dirt = Color::rgba(128, 96, 64);
  const kv_core::dimension::Biome &meadow = kv_core::dimension::biome(0), &desert = kv_core::dimension::biome(10);
  const auto expect_at = [](const Picture& picture, std::uint32_t x, std::uint32_t y, Color expected) {
    EXPECT_TRUE(near(picture.at(x, y), expected)) << "(" << x << ", " << y << "): " << +picture.at(x, y).r << " "
                                                  << +picture.at(x, y).g << " " << +picture.at(x, y).b;
  };
  // The stone around the camera is seen only from behind: culled.
  expect_at(a, 64, 10, black);
  expect_at(a, 64, 120, black);
  // The nearer stone wins over the dirt wall drawn after it; the wall stands
  // in its own section's place, no nearer.
  expect_at(a, 64, 64, lit(stone, white, 0.8f));
  expect_at(a, 54, 60, lit(dirt, white, 0.8f));
  expect_at(a, 45, 64, black);
  // The grass side under its overlay in the same plane, tinted.
  expect_at(a, 106, 66, lit(white, desert.grass, 0.8f));
  expect_at(a, 96, 66, lit(white, desert.grass, 0.6f));
  // Glass, and the far region's southern skirt beside it at its own place.
  expect_at(a, 104, 50, lit(white, white, 0.8f));
  expect_at(a, 118, 52, lit(stone, white, 0.8f));
  // The far water shows through the near one.
  expect_at(a, 30, 64, over(lit(white, desert.water, 0.8f), over(lit(white, meadow.water, 0.8f), black)));

  // From the other side the list order would draw the near water first.
  const Picture b = draw(glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, -1, 0),
                                   glm::vec4(0, 0, 0, 1)),
                         camera_b);
  keep(b, "world-south.png");
  EXPECT_EQ(renderer->world.visible, (std::vector<BlockPos>{{0, 4, 0}}));
  expect_at(b, 32, 64,
            over(lit(white, meadow.water, 0.8f), over(lit(white, desert.water, 0.8f), lit(stone, white, 0.8f))));
}

}  // namespace
}  // namespace kv_render_test
