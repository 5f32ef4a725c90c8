// Instanced draws: the first instance picks the per-instance data, and the
// base vertex shifts the indices.

#include "gpu_test.hpp"

#include <functional>

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;

const std::vector<Rgba> instance_colors{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

// Two triangles over x0..x1, the full height.
void add_quad(std::vector<float>& out, float x0, float x1) {
  // One RGBA colour per instance, in instance order: instance i reads the four bytes at i * 4, so
  // with first_instance 3 the single instance drawn takes the fourth entry.
  out.insert(out.end(), {x0, 1, x1, 1, x1, -1, x0, 1, x1, -1, x0, -1});
}

struct Scene {
  explicit Scene(const Gpu& gpu) : gpu(gpu) {
    // The left quad is vertices 0 to 5 and covers pixel columns 0 and 1 of the 4-wide target; the
    // right quad is vertices 6 to 11 and covers columns 2 and 3.
    add_quad(positions, -1, 0);
    add_quad(positions, 0, 1);
  }

  // Positions per vertex, colours per instance; records one draw and reads
  // back the 4 x 2 target.
  Picture draw(const std::function<void(RenderPass&)>& record) {
    auto module = gpu.device.create_shader_module({"colored", colored_source});
    // The second layout steps per instance with a stride of 4 bytes, so each instance advances
    // exactly one Rgba of instance_colors and feeds it to location 1 as unorm8x4.
    auto pipeline = gpu.pipeline(module, {position_only, {4, VertexStepMode::instance, {{VertexFormat::unorm8x4, 0, 1}}}});
    auto vertices = gpu.buffer(BufferUsage::vertex, bytes_of(positions));
    auto instances = gpu.buffer(BufferUsage::vertex, bytes_of(instance_colors));
    const std::vector<std::uint32_t> indices{0, 1, 2, 3, 4, 5};
    auto index_buffer = gpu.buffer(BufferUsage::index, bytes_of(indices));
    // Clearing to opaque black makes every pixel the draw leaves alone read as {0, 0, 0, 255}.
    return gpu.draw(
        gpu.target(4, 2),
        [&](RenderPass& pass) {
          pass.set_pipeline(pipeline);
          pass.set_vertex_buffer(0, vertices);
          pass.set_vertex_buffer(1, instances);
          pass.set_index_buffer(index_buffer);
          record(pass);
        },
        {0, 0, 0, 1});
  }

  // Only a reference is held, so a Scene must not outlive the Gpu it was built from.
  const Gpu& gpu;
  std::vector<float> positions;
};

struct InstanceCase {
  bool indexed;
  std::uint32_t first_instance;
  std::uint32_t instance_count;
  std::size_t shown;  // the instance whose colour ends on top
};

void PrintTo(const InstanceCase& c, std::ostream* out) {
  *out << (c.indexed ? "indexed" : "plain") << " first " << c.first_instance << " count " << c.instance_count;
}

class FirstInstance : public ::testing::TestWithParam<InstanceCase> {
 protected:
  kv_core::log::Capture log;
  Gpu gpu;
};

TEST_P(FirstInstance, PicksThePerInstanceData) {
  const auto c = GetParam();
  // Six vertices or indices from the start reach only the left quad, so column 3 must stay the
  // clear colour whatever the instances do.
  const auto picture = Scene(gpu).draw([&](RenderPass& pass) {
    if (c.indexed)
      pass.draw_indexed(6, c.instance_count, 0, 0, c.first_instance);
    else
      pass.draw(6, c.instance_count, 0, c.first_instance);
  });
  EXPECT_EQ(picture.at(1, 1), instance_colors[c.shown]);
  EXPECT_EQ(picture.at(3, 1), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(gpu_log(log), std::vector<std::string>{});
}

// Instances overlap exactly and the later one is expected on top: {true, 2, 2, 3} draws instances
// 2 and 3 and expects entry 3.
INSTANTIATE_TEST_SUITE_P(Draws, FirstInstance,
                         ::testing::Values(InstanceCase{false, 0, 1, 0}, InstanceCase{false, 3, 1, 3},
                                           InstanceCase{false, 1, 2, 2}, InstanceCase{true, 0, 1, 0},
                                           InstanceCase{true, 2, 1, 2}, InstanceCase{true, 2, 2, 3}));

TEST(BaseVertex, ShiftsTheIndices) {
  Gpu gpu;
  // draw_indexed(6, 1, 0, 6, 1): base vertex 6 turns indices 0..5 into vertices 6..11, the right
  // quad, and first instance 1 picks the second colour, so the left half stays black.
  const auto picture = Scene(gpu).draw([](RenderPass& pass) { pass.draw_indexed(6, 1, 0, 6, 1); });
  EXPECT_EQ(picture.at(1, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(picture.at(3, 0), instance_colors[1]);
}

}  // namespace
}  // namespace kv_gpu_test
