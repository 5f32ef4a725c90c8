/*
 * Checks the dynamic Batch: each textured quad becomes four vertices, and consecutive quads are
 * grouped into runs by material. A Style is packed into every vertex. Through the Materials
 * fixture, which renders on a Probe, the tests show how each material's blend kind, cull bit and
 * depth mode behave on the GPU. They also cover a run whose pipeline was never built.
 */
#include "kv_render/dynamic.hpp"

#include "renderer_fixture.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_render::dynamic::Batch;
using kv_render::dynamic::Corners;
using kv_render::dynamic::DynamicVertex;
using kv_render::dynamic::Material;
using BatchRun = kv_render::dynamic::Run;
using kv_render::dynamic::Style;
using kv_render::dynamic::TextureKind;

// Corners are at depth 0.5, wound top-left, top-right, bottom-right, bottom-left; the fixture's
// identity view-projection puts them straight into clip space.
constexpr Corners whole{{{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}}};
constexpr Corners left_half{{{-1, 1, 0.5f}, {0, 1, 0.5f}, {0, -1, 0.5f}, {-1, -1, 0.5f}}};
constexpr Corners right_half{{{0, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {0, -1, 0.5f}}};
// The same square wound the other way round: its back faces the eye.
constexpr Corners whole_back{{{-1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}}};

// A run is {material, first quad, end quad}. A new run starts whenever the material changes, even
// back to a material used before.
TEST(Batch, RunsJoinOnlyConsecutiveQuadsOfOneMaterial) {
  const Material a{0, 0, 0}, b{1, 1, 1};
  Batch batch;
  batch.textured(a, whole, {}, {});
  batch.textured(a, whole, {}, {});
  EXPECT_EQ(batch.runs, (std::vector<BatchRun>{{a, 0, 2}}));
  batch.textured(b, whole, {}, {});
  batch.textured(a, whole, {}, {});
  EXPECT_EQ(batch.runs, (std::vector<BatchRun>{{a, 0, 2}, {b, 2, 3}, {a, 3, 4}}));
  // Four vertices per quad, so 4 quads give 16.
  EXPECT_EQ(batch.vertices.size(), 16u);
  batch.clear();
  EXPECT_TRUE(batch.vertices.empty() && batch.runs.empty());
}

TEST(Batch, TexturedQuadsCarryTheStyle) {
  Batch batch;
  const Style style{{TextureKind::block_layer, 7}, Color::rgba(1, 2, 3, 4), 20, 3, kv_render::dynamic::FLAG_NO_FOG};
  batch.textured({}, whole, {0.25f, 0.5f, 0.75f, 1}, style);
  // The uv rectangle is (u0, v0, u1, v1), spread over the corners in the same order as the
  // positions.
  const std::array<std::array<float, 2>, 4> uvs{{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1}, {0.25f, 1}}};
  for (std::size_t k = 0; k < 4; ++k) {
    const DynamicVertex& vertex = batch.vertices[k];
    EXPECT_EQ(vertex.pos, whole[k]);
    EXPECT_EQ(vertex.uv, uvs[k]);
    EXPECT_EQ(vertex.color, Color::rgba(1, 2, 3, 4));
    // Sky 20 clamps to 15 and is stored as 15 × 16 = 240, block 3 is stored as 48, and the third
    // byte holds the flags.
    EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{240, 48, 4, 0})) << "a level past 15 counts as 15";
    EXPECT_EQ(vertex.tex, 7u);
  }
  // A texture word holds the kind in the high 16 bits and the index in the low 16. The block_layer
  // quad above stored just 7, so that kind packs as 0; an unknown kind 9 comes out as kind 5 with
  // the index dropped.
  EXPECT_EQ((kv_render::dynamic::TextureSource{TextureKind::sheet, 3}.word()), (1u << 16) | 3);
  EXPECT_EQ((kv_render::dynamic::TextureSource{TextureKind{9}, 3}.word()), 5u << 16);
}

// Draws the batch over a background half clear blue, depth cleared to 0, as
// the world passes do.
class Materials : public ::testing::Test {
 protected:
  void SetUp() override { probe.set_globals({.view_proj = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}); }

  // With build false no pipelines are made here, so only those the test built itself exist.
  Picture draw(const Batch& batch, bool build = true) {
    for (const BatchRun& run : batch.runs)
      if (build) probe.pipelines->dynamic(probe.device, run.material);
    kv_render::buffers::GrowBuffer buffer(probe.device, "batch");
    buffer.write(probe.device, probe.queue, std::as_bytes(std::span(batch.vertices)));
    // The target is cleared to blue with alpha 128/255 before the batch draws.
    return probe.draw([&](kv_gpu::RenderPass& pass) { batch.draw(pass, *probe.pipelines, indices, buffer); },
                      {0, 0, 1, 128.0 / 255});
  }

  Probe probe;
  // An index buffer sized for 16 quads.
  kv_render::buffers::QuadIndices indices{probe.device, 16};
};

// Plain quads unlit and unfogged.
Style plain(Color colour) { return {{}, colour, 15, 0, kv_render::dynamic::FLAG_FULL_BRIGHT | kv_render::dynamic::FLAG_NO_FOG}; }

TEST_F(Materials, BlendKindsOverAKnownBackground) {
  const Color background = Color::rgba(0, 0, 255, 128);
  // Blend 1 at alpha 128 over the background gives red 128 and blue 127, which is ordinary alpha
  // blending. Blend 2 adds, turning red over blue into magenta. Alpha 20, about 0.08, falls under
  // the 0.1 cut and leaves the background.
  const struct {
    Material material;
    Color colour;
    Color expected;
  } cases[] = {
      {{0, 0, 0}, Color::rgba(255, 0, 0, 255), Color::rgba(255, 0, 0, 128)},  // the target keeps its alpha
      {{0, 0, 0}, Color::rgba(255, 0, 0, 20), background},                    // below 0.1: discarded
      {{0, 1, 0}, Color::rgba(255, 0, 0, 128), Color::rgba(128, 0, 127, 128)},
      {{0, 2, 1}, Color::rgba(255, 0, 0, 255), Color::rgba(255, 0, 255, 128)},
      {{0, 3, 0}, Color::rgba(255, 0, 0, 255), background},  // depth only
  };
  for (const auto& [material, colour, expected] : cases) {
    Batch batch;
    batch.textured(material, whole, {}, plain(colour));
    EXPECT_TRUE(near(draw(batch).at(4, 4), expected))
        << int(material.blend) << ", alpha " << int(colour.a);
  }
}

TEST_F(Materials, DepthOnlyMarksWhereALaterEqualDrawLands) {
  Batch batch;
  // The depth-only left half leaves depth that the whole green quad, drawn with depth mode 3,
  // matches only there. So the left pixel turns green and the right one keeps the background.
  batch.textured({0, 3, 0}, left_half, {}, plain(Color::rgba(255, 0, 0)));
  batch.textured({0, 0, 3}, whole, {}, plain(Color::rgba(0, 255, 0)));
  const Picture picture = draw(batch);
  EXPECT_EQ(picture.at(1, 4), Color::rgba(0, 255, 0, 128));
  EXPECT_EQ(picture.at(6, 4), Color::rgba(0, 0, 255, 128));
}

TEST_F(Materials, TheCullBitDropsBackFaces) {
  const Color red = Color::rgba(255, 0, 0);
  // Cull 1 draws the front-wound square and drops whole_back, while cull 0 draws whole_back as
  // well.
  for (const auto& [material, corners, drawn] :
       {std::tuple{Material{1, 0, 0}, whole, true}, {Material{1, 0, 0}, whole_back, false},
        {Material{0, 0, 0}, whole_back, true}}) {
    Batch batch;
    batch.textured(material, corners, {}, plain(red));
    EXPECT_EQ(draw(batch).at(4, 4).r == 255, drawn) << int(material.cull) << (corners == whole ? " front" : " back");
  }
}

TEST_F(Materials, ARunWithoutAPipelineIsSkippedAndTheNextDrawn) {
  Batch batch;
  batch.textured({1, 1, 2}, left_half, {}, plain(Color::rgba(255, 0, 0)));
  batch.textured({0, 0, 0}, right_half, {}, plain(Color::rgba(0, 255, 0)));
  // Only the second run's pipeline exists. The first run, {1, 1, 2}, is skipped without stopping
  // the second.
  probe.pipelines->dynamic(probe.device, {0, 0, 0});
  const Picture picture = draw(batch, false);
  EXPECT_EQ(picture.at(1, 4), Color::rgba(0, 0, 255, 128));
  EXPECT_EQ(picture.at(6, 4), Color::rgba(0, 255, 0, 128));
}

}  // namespace
}  // namespace kv_render_test
