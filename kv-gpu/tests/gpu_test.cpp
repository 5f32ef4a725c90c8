/*
 * Shared helpers for the kv_gpu tests: shader sources, vertex layouts, and a Gpu fixture that goes
 * from instance to adapter, device and queue. Gpu can also force the vertex-stage clip path
 * through a test hook. Its methods make targets, buffers, bind groups and pipelines and record one
 * render pass. read_back and read_depth copy a texture into a staging buffer, map it with a poll,
 * and strip the row padding. GpuTest's TearDown fails a test that left any kv_gpu log message.
 */
#include "gpu_test.hpp"

#include "device_state.hpp"
#include "kv_gpu/test_hooks.hpp"

#include <cstring>

namespace kv_gpu_test {

using namespace kv_gpu;

// Sources hold both stages in one text, with VERTEX_SHADER and FRAGMENT_SHADER blocks. This one
// has only the vertex part, so a fragment part must be appended.
const char* const position_vertex = R"(
#ifdef VERTEX_SHADER
layout(location = 0) in vec2 position;
void vertex() { gl_Position = vec4(position, 0.0, 1.0); }
#endif
)";

// Solid green is the colour the winding and clear tests expect wherever plain_source draws.
std::string plain_source() {
  return std::string(position_vertex) + R"(
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 color;
void fragment() { color = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
)";
}

// The name picture__crisp pairs the layout's texture "picture" with its sampler "crisp", as
// bind_picture makes them. It needs a vertex part that provides v_uv.
const char* const picture_fragment = R"(
#ifdef FRAGMENT_SHADER
uniform sampler2D picture__crisp;
layout(location = 0) out vec4 color;
void fragment() { color = texture(picture__crisp, v_uv); }
#endif
)";

// Each vertex is 8 bytes: one float32x2 at offset 0, feeding location 0.
const VertexBufferLayout position_only{8, VertexStepMode::vertex, {{VertexFormat::float32x2, 0, 0}}};

const char* const colored_source = R"(
VARYING vec4 v_color;
#ifdef VERTEX_SHADER
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
void vertex() { gl_Position = vec4(position, 1.0); v_color = color; }
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 color;
void fragment() { color = v_color; }
#endif
)";

// Each vertex is 16 bytes: float32x3 (12 bytes) at offset 0 for location 0, then four normalized
// bytes at offset 12 for location 1.
const VertexBufferLayout colored_vertex{16, VertexStepMode::vertex,
                                        {{VertexFormat::float32x3, 0, 0}, {VertexFormat::unorm8x4, 12, 1}}};

// gl_VertexID 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one triangle that covers
// the clip square with no vertex buffer. v_uv flips y, so the top-left corner of the square gets
// uv (0, 0).
const char* const cover_source = R"(
VARYING vec2 v_uv;
#ifdef VERTEX_SHADER
void vertex() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;
  gl_Position = vec4(corner, 0.0, 1.0);
  v_uv = vec2(corner.x, -corner.y) * 0.5 + 0.5;
}
#endif
)";

Rgba Picture::at(std::uint32_t x, std::uint32_t y) const {
  // Rows are packed with 4 bytes a pixel, so pixel (x, y) starts at (y * width + x) * 4. bytes.at
  // throws when the index is out of range.
  const auto* pixel = &bytes.at((std::size_t{y} * width + x) * 4);
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void PrintTo(ClipPath path, std::ostream* out) {
  *out << (path == ClipPath::clip_control ? "clip_control" : "vertex_stage");
}

// A failed step is recorded with ADD_FAILURE and the constructor returns early, leaving the later
// members as they were default-made.
Gpu::Gpu(ClipPath path) {
  auto requested = instance.request_adapter();
  if (!requested) {
    ADD_FAILURE() << "no adapter: " << requested.error();
    return;
  }
  adapter = std::move(*requested);
  // The device asks for exactly the adapter's limits, so tests get the most the adapter allows.
  auto made = adapter.request_device({"test device", adapter.limits()});
  if (!made) {
    ADD_FAILURE() << "no device: " << made.error();
    return;
  }
  device = std::move(*made);
  queue = device.queue();
  // The hook makes the device act as if glClipControl were missing, so the vertex-stage path is
  // used. Otherwise the driver is expected to have glClipControl.
  if (path == ClipPath::vertex_stage)
    test_hooks::emulate_missing_clip_control(device);
  else
    EXPECT_TRUE(device.state()->clip_control) << "the driver lacks glClipControl";
  // Gpu::pipeline uses this layout when it is given none.
  empty_layout = device.create_pipeline_layout({"empty", {}});
}

Texture Gpu::target(std::uint32_t width, std::uint32_t height, TextureFormat format) const {
  // copy_src lets read_back copy the target out, and texture_binding lets it be sampled later.
  return device.create_texture({"target", {width, height, 1}, 1, format,
                                TextureUsage::render_attachment | TextureUsage::copy_src | TextureUsage::texture_binding});
}

Texture Gpu::depth_target(std::uint32_t width, std::uint32_t height) const {
  return device.create_texture({"depth", {width, height, 1}, 1, TextureFormat::depth32_float,
                                TextureUsage::render_attachment | TextureUsage::copy_src});
}

Buffer Gpu::buffer(BufferUsage usage, std::span<const std::byte> contents) const {
  return device.create_buffer_init({"test data", contents, usage});
}

// The pass is in its own scope so it is destroyed before finish. A pass still open at finish is an
// error, as the 'open pass' case shows.
Picture Gpu::draw(const Texture& target, const std::function<void(RenderPass&)>& record, Color clear) const {
  auto view = target.create_view();
  auto encoder = device.create_command_encoder("draw");
  {
    auto pass = encoder.begin_render_pass({.label = "draw", .color = {.view = &view, .clear_value = clear}});
    record(pass);
  }
  queue.submit(encoder.finish());
  return read_back(target);
}

PictureBinding Gpu::bind_picture(const Texture& texture, const Sampler& sampler, const std::string& sampler_name) const {
  auto layout = device.create_bind_group_layout(
      {"picture", {{0, "picture", BindingType::texture_2d}, {1, sampler_name, BindingType::sampler}}});
  auto pipeline_layout = device.create_pipeline_layout({"picture", {&layout}});
  auto view = texture.create_view();
  auto group = device.create_bind_group({"picture", &layout, {{0, &view}, {1, &sampler}}});
  // All four objects are returned so the caller can keep them for as long as the group is used.
  return {std::move(layout), std::move(pipeline_layout), std::move(view), std::move(group)};
}

namespace {

// The bytes of level 0, layer 0, four a texel, rows unpadded.
std::vector<std::uint8_t> copy_out(const Gpu& gpu, const Texture& texture) {
  const auto [width, height, layers] = texture.size();
  // Rows are rounded up to a multiple of 256 bytes for the copy. Width 4 gives 16 bytes, padded to
  // 256; width 65 gives 260, padded to 512.
  const std::uint32_t row = (width * 4 + 255) / 256 * 256;
  auto staging = gpu.device.create_buffer({"read back", std::uint64_t{row} * height,
                                           BufferUsage::map_read | BufferUsage::copy_dst});
  auto encoder = gpu.device.create_command_encoder("read back");
  encoder.copy_texture_to_buffer({.texture = &texture}, {&staging, {0, row, height}}, {width, height, 1});
  gpu.queue.submit(encoder.finish());
  bool mapped = false;
  staging.map_read([&](kv_core::Status status) { mapped = status.has_value(); });
  EXPECT_TRUE(gpu.device.poll());
  EXPECT_TRUE(mapped);
  std::vector<std::uint8_t> tight(std::size_t{width} * height * 4);
  const auto range = staging.mapped_range();
  // If the mapping failed or came up short, zeros of the tight size are returned instead of
  // reading past the range.
  if (range.size() < std::size_t{row} * height) return tight;
  // Each row is copied without its padding, into rows of width * 4 bytes.
  for (std::uint32_t y = 0; y < height; ++y) std::memcpy(&tight[std::size_t{y} * width * 4], &range[std::size_t{y} * row], width * 4);
  staging.unmap();
  return tight;
}

}  // namespace

Picture Gpu::read_back(const Texture& texture) const {
  return {texture.size().width, texture.size().height, copy_out(*this, texture)};
}

std::vector<float> Gpu::read_depth(const Texture& texture) const {
  const auto bytes = copy_out(*this, texture);
  // depth32_float texels are also 4 bytes, so the same copy gives one float per texel.
  std::vector<float> depths(bytes.size() / 4);
  std::memcpy(depths.data(), bytes.data(), bytes.size());
  return depths;
}

RenderPipeline Gpu::pipeline(const ShaderModule& module, std::vector<VertexBufferLayout> buffers,
                             std::optional<DepthStencilState> depth, const PipelineLayout* layout,
                             PrimitiveState primitive, std::optional<BlendState> blend) const {
  RenderPipelineDescriptor descriptor;
  // The label "test" is what error messages call this pipeline, as in "render pipeline 'test'".
  descriptor.label = "test";
  descriptor.layout = layout ? layout : &empty_layout;
  descriptor.vertex = {&module, "vertex", std::move(buffers)};
  descriptor.primitive = primitive;
  descriptor.depth_stencil = depth;
  // The fragment output is always rgba8_unorm with every channel written, matching what target
  // makes by default.
  descriptor.fragment = {&module, "fragment", {TextureFormat::rgba8_unorm, blend, ColorWrites::all}};
  return device.create_render_pipeline(descriptor);
}

// Only messages from the kv_gpu channel count.
std::vector<std::string> gpu_log(const kv_core::log::Capture& log) { return log.messages("kv_gpu"); }

// Any kv_gpu message left over at the end fails the test.
void GpuTest::TearDown() { EXPECT_EQ(gpu_log(log), std::vector<std::string>{}); }

}  // namespace kv_gpu_test
