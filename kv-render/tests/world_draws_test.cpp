/*
 * Tests for uploading a section Mesh to GPU buffers and for the opaque and translucent draws of
 * WorldMeshes, checked through kv_gpu's recording test hooks. The quads helper builds vertex lists
 * whose positions are known. The upload tests cover empty meshes, translucent quad centres and
 * starting index order, and the growth of the shared quad index buffer. DrawTest places uploaded
 * meshes in sections, sets the visible lists by hand and records one render pass. It then turns
 * each recorded command into a readable line, naming each buffer after the section it belongs to.
 * The expected lines pin the order of pipeline, buffer and draw commands and the instance each
 * section draws as.
 */
#include "kv_gpu/test_hooks.hpp"
#include "kv_render/world/gpu_mesh.hpp"
#include "world_fixture.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using kv_core::math::BlockPos;
using kv_gpu::test_hooks::Recorded;
using kv_render::mesh::Mesh;
using kv_render::mesh::vertex::BlockVertex;
using kv_render::world::gpu_mesh::upload;
using kv_render_test::WorldMeshesTest;

// `quads` quads, quad q with its first corner at (q, 2, 3) and its third one
// block further on each axis.
std::vector<BlockVertex> quads(std::uint32_t count) {
  // Each quad adds four vertices, two at the first corner and two one block further on, so a
  // quad's centre is the midpoint of its first and third corners.
  std::vector<BlockVertex> list;
  for (std::uint32_t q = 0; q < count; ++q) {
    const auto at = [&](int offset) {
      BlockVertex vertex;
      // 1024 units per block, so quad q's first corner x is q·1024.
      const auto fixed = [](int blocks) { return static_cast<std::int16_t>(blocks * 1024); };
      vertex.pos_layer = {fixed(static_cast<int>(q) + offset), fixed(2 + offset), fixed(3 + offset), 0};
      return vertex;
    };
    list.insert(list.end(), {at(0), at(0), at(1), at(1)});
  }
  return list;
}

template <class T>
std::vector<std::byte> bytes_of(const std::vector<T>& values) {
  // The list's raw bytes, to compare with what a GPU buffer holds.
  const auto bytes = std::as_bytes(std::span(values));
  return {bytes.begin(), bytes.end()};
}

using UploadTest = WorldMeshesTest;

TEST_F(UploadTest, AnEmptyMeshHasNoBuffersAndItsMask) {
  Mesh mesh;
  mesh.visibility = 0x123456789;
  // The mesh is empty, so no pass gets a buffer, yet the visibility mask is still carried over.
  const auto gpu = upload(probe.device, *quad_indices, std::move(mesh));
  EXPECT_EQ(gpu.visibility, 0x123456789u);
  EXPECT_FALSE(gpu.solid);
  EXPECT_FALSE(gpu.cutout);
  EXPECT_FALSE(gpu.translucent);
  EXPECT_TRUE(gpu.extras.emitters.empty() && gpu.extras.flames.empty() && gpu.extras.signs.empty());
  // Nothing opaque was uploaded, so the shared quad index buffer keeps capacity 1.
  EXPECT_EQ(quad_indices->capacity, 1u);
}

TEST_F(UploadTest, TranslucentQuadsKeepTheirCentresAndStartInListOrder) {
  Mesh mesh;
  mesh.translucent = quads(3);
  // Quad 2's first corner moves from x 2 to 0.5 while its third stays at 3, so its centre x is
  // (0.5 + 3) / 2 = 1.75, as the third expected centre shows.
  mesh.translucent[8].pos_layer[0] = 512;  // quad 2's first corner at x 0.5
  // A copy is uploaded so that mesh.translucent stays here for the byte comparison.
  const auto gpu = upload(probe.device, *quad_indices, Mesh(mesh));
  ASSERT_TRUE(gpu.translucent);
  const auto& translucent = *gpu.translucent;
  EXPECT_EQ(translucent.quads, 3u);
  EXPECT_EQ(translucent.centres, (std::vector<glm::vec3>{{0.5f, 2.5f, 3.5f}, {1.5f, 2.5f, 3.5f}, {1.75f, 2.5f, 3.5f}}));
  // Unsorted at first: the order buffer holds the plain quad_indices(3) pattern, so quads start in
  // list order.
  EXPECT_FALSE(translucent.sorted);
  EXPECT_EQ(kv_gpu::test_hooks::buffer_bytes(translucent.vertices), bytes_of(mesh.translucent));
  EXPECT_EQ(kv_gpu::test_hooks::buffer_bytes(translucent.order), bytes_of(kv_render::buffers::quad_indices(3)));
  // The order buffer can also be a copy destination, so new index data can be written into it
  // later.
  EXPECT_EQ(translucent.order.usage(), kv_gpu::BufferUsage::index | kv_gpu::BufferUsage::copy_dst);
  EXPECT_FALSE(gpu.solid);
  EXPECT_EQ(quad_indices->capacity, 1u);  // translucent quads have their own indices
}

TEST_F(UploadTest, TheSharedIndicesGrowForTheSolidAndCutoutLists) {
  Mesh mesh;
  mesh.solid = quads(3);
  mesh.cutout = quads(9);
  mesh.translucent = quads(40);
  const auto gpu = upload(probe.device, *quad_indices, Mesh(mesh));
  // Three solid and nine cutout quads take the shared indices to capacity 16. The 40 translucent
  // quads have no effect on it.
  EXPECT_EQ(quad_indices->capacity, 16u);
  ASSERT_TRUE(gpu.solid && gpu.cutout);
  EXPECT_EQ(gpu.solid->quads, 3u);
  EXPECT_EQ(gpu.cutout->quads, 9u);
  EXPECT_EQ(kv_gpu::test_hooks::buffer_bytes(gpu.solid->vertices), bytes_of(mesh.solid));
  EXPECT_EQ(kv_gpu::test_hooks::buffer_bytes(gpu.cutout->vertices), bytes_of(mesh.cutout));
}

// The draws of sections set up by hand, as the visibility walk will leave them.
class DrawTest : public WorldMeshesTest {
 protected:
  void SetUp() override {
    WorldMeshesTest::SetUp();
    // Every DrawTest starts WorldMeshes with four hardware threads.
    start(4);
  }

  void put(BlockPos position, std::uint32_t solid, std::uint32_t cutout, std::uint32_t translucent) {
    Mesh mesh;
    mesh.solid = quads(solid);
    mesh.cutout = quads(cutout);
    mesh.translucent = quads(translucent);
    // The uploaded mesh goes into the section at `position`, as a finished mesh job would leave
    // it.
    meshes->sections[position].mesh = upload(probe.device, *quad_indices, std::move(mesh));
  }

  // Both draws in one pass: their commands past the frame's bind groups, and
  // the quads each gave.
  std::vector<Recorded> draw(std::uint32_t& opaque, std::uint32_t& translucent) {
    // The pass draws into the probe's colour and depth targets. Groups 0 and 1 are bound as a
    // frame would bind them before either draw.
    const kv_gpu::TextureView view = probe.target.create_view();
    const kv_gpu::TextureView depth = probe.depth_target.create_view();
    auto encoder = probe.device.create_command_encoder("test");
    {
      auto pass = encoder.begin_render_pass(
          {.label = "world", .color = {.view = &view}, .depth = kv_gpu::RenderPassDepthAttachment{.view = &depth}});
      pass.set_bind_group(0, probe.binds.world_frame);
      pass.set_bind_group(1, probe.binds.textures);
      opaque = meshes->draw_opaque(pass, *probe.pipelines, *quad_indices);
      translucent = meshes->draw_translucent(pass, *probe.pipelines);
    }
    std::vector<Recorded> commands = kv_gpu::test_hooks::recorded(encoder.finish());
    // A recorded pass holds at least its start, the two bind groups and its end. Fewer commands
    // means nothing of it was recorded.
    if (commands.size() < 4) {
      ADD_FAILURE() << "the pass was not recorded";
      return {};
    }
    // Only the commands from draw_opaque and draw_translucent are left.
    return {commands.begin() + 3, commands.end() - 1};  // past the pass's start and groups, before its end
  }

  // What a test checks of a command: the pipeline's label, the buffer's
  // slot, or a draw's index count and first instance.
  static std::string summary(const Recorded& command, const std::map<const void*, std::string>& names) {
    // Buffers made by put are named after their section. Anything else falls back to the label it
    // was created with, such as "quad indices" or "section origins".
    const std::string& name = names.contains(command.object) ? names.at(command.object) : command.label;
    switch (command.kind) {
      case Recorded::Kind::pipeline:
        // A pipeline is known by its label alone, such as "terrain solid".
        return command.label;
      case Recorded::Kind::vertex_buffer:
        return fmt::format("slot {} {}", command.slot, name);
      case Recorded::Kind::index_buffer:
        return fmt::format("indices {}", name);
      case Recorded::Kind::draw:
        return fmt::format("draw {} from {} at instance {}", command.count, command.first, command.first_instance);
      default:
        return "other";
    }
  }

  std::vector<std::string> summaries(const std::vector<Recorded>& commands) const {
    // Each section buffer's shared state pointer is mapped to a readable name, so a recorded bind
    // shows which section and which list it came from.
    std::map<const void*, std::string> names;
    for (const auto& [position, section] : meshes->sections) {
      const auto name = fmt::format("({},{},{})", position.x, position.y, position.z);
      if (section.mesh.solid) names[section.mesh.solid->vertices.state().get()] = name + " solid";
      if (section.mesh.cutout) names[section.mesh.cutout->vertices.state().get()] = name + " cutout";
      if (section.mesh.translucent) {
        names[section.mesh.translucent->vertices.state().get()] = name + " translucent";
        names[section.mesh.translucent->order.state().get()] = name + " order";
      }
    }
    std::vector<std::string> lines;
    for (const Recorded& command : commands) lines.push_back(summary(command, names));
    return lines;
  }
};

TEST_F(DrawTest, SectionsDrawAsInstancesOfTheirPlaceInTheVisibleList) {
  // Section sizes are solid, cutout and translucent quads. At six indices per quad, (0,0,0) draws
  // 12, 6 and 18 indices.
  put({0, 0, 0}, 2, 1, 3);
  put({1, 0, 0}, 0, 0, 4);  // translucent only
  put({2, 0, 0}, 5, 0, 0);
  put({3, 0, 0}, 0, 0, 0);  // empty
  // The gone section and the empty one draw nothing, yet each still holds a place in the list.
  // That is why (2,0,0) draws as instance 3, its index in `visible`.
  meshes->visible = {{0, 0, 0}, {1, 0, 0}, {9, 9, 9}, {2, 0, 0}, {3, 0, 0}};  // (9, 9, 9) is gone
  std::uint32_t opaque = 0, translucent = 0;
  const auto commands = draw(opaque, translucent);
  // Per pass, the expected order is: shared indices and section origins; solid, then cutout, then
  // the solid pipeline again (the far regions' pass, which has none here). The translucent
  // sections then draw in reverse list order, each with its own order buffer.
  EXPECT_EQ(summaries(commands), (std::vector<std::string>{
                                     "indices quad indices",
                                     "slot 1 section origins",
                                     "terrain solid",
                                     "slot 0 (0,0,0) solid",
                                     "draw 12 from 0 at instance 0",
                                     "slot 0 (2,0,0) solid",
                                     "draw 30 from 0 at instance 3",
                                     "terrain cutout",
                                     "slot 0 (0,0,0) cutout",
                                     "draw 6 from 0 at instance 0",
                                     "terrain solid",
                                     "terrain translucent",
                                     "slot 1 section origins",
                                     "slot 0 (1,0,0) translucent",
                                     "indices (1,0,0) order",
                                     "draw 24 from 0 at instance 1",
                                     "slot 0 (0,0,0) translucent",
                                     "indices (0,0,0) order",
                                     "draw 18 from 0 at instance 0",
                                 }));
  // Opaque counts quads, not indices: 2 + 5 solid plus 1 cutout.
  EXPECT_EQ(opaque, 2u + 5 + 1);
  EXPECT_EQ(translucent, 4u + 3);
}

TEST_F(DrawTest, FarRegionsAloneStartAtInstanceZero) {
  const std::vector<BlockVertex> vertices = quads(7);
  // One far region of seven quads, with its buffer labelled "section". That label is what the
  // summary shows, since put never named it.
  meshes->far.regions[{1, -2}] = {probe.device.create_buffer_init(
                                      {"section", std::as_bytes(std::span(vertices)), kv_gpu::BufferUsage::vertex}),
                                  7, false};
  // Far regions draw with the shared indices, so these must cover their seven quads.
  quad_indices->ensure(probe.device, 7);
  meshes->far.visible = {{1, -2}, {5, 5}};  // (5, 5) is not built
  std::uint32_t opaque = 0, translucent = 0;
  const auto commands = draw(opaque, translucent);
  // The near passes set their pipelines but draw nothing. The far region draws 7 × 6 = 42 indices
  // under the third pipeline, at instance 0.
  EXPECT_EQ(summaries(commands), (std::vector<std::string>{"indices quad indices", "slot 1 section origins",
                                                           "terrain solid", "terrain cutout", "terrain solid",
                                                           "slot 0 section", "draw 42 from 0 at instance 0"}));
  EXPECT_EQ(opaque, 7u);
  EXPECT_EQ(translucent, 0u);
}

TEST_F(DrawTest, NothingVisibleDrawsNothing) {
  put({0, 0, 0}, 2, 1, 3);
  // Both counts start at 1 to show that the draws set them to 0 rather than leaving them
  // untouched.
  std::uint32_t opaque = 1, translucent = 1;
  EXPECT_TRUE(draw(opaque, translucent).empty());
  EXPECT_EQ(opaque, 0u);
  EXPECT_EQ(translucent, 0u);
}

}  // namespace
