// Errors as WebGPU has them: caught by error scopes by filter, else logged;
// invalid objects and recording mistakes never reach the GPU.

#include "gpu_test.hpp"

#include <gmock/gmock.h>

#include <functional>

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;
using ::testing::HasSubstr;

// A width of 0 makes the texture invalid; only the label differs between uses.
TextureDescriptor empty_texture(std::string label) {
  return {std::move(label), {0, 4, 1}, 1, TextureFormat::rgba8_unorm, TextureUsage::texture_binding};
}

// Both creations fail inside one validation scope. The pop reports only the first, so the message
// names 'bad' and not 'worse'.
TEST(ErrorScopes, KeepTheFirstErrorOfTheirFilter) {
  Gpu gpu;
  gpu.device.push_error_scope(ErrorFilter::validation);
  auto bad = gpu.device.create_texture(empty_texture("bad"));
  auto worse = gpu.device.create_texture(empty_texture("worse"));
  const auto error = gpu.device.pop_error_scope();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->filter, ErrorFilter::validation);
  EXPECT_EQ(error->message, "texture 'bad': a texture needs at least one texel and one layer");
}

// The inner out_of_memory scope does not take the validation error, so its pop is empty and the
// outer validation scope gets the error. A third pop, with no scope left, returns its own error.
TEST(ErrorScopes, PassErrorsOutToTheScopeWithTheirFilter) {
  Gpu gpu;
  gpu.device.push_error_scope(ErrorFilter::validation);
  gpu.device.push_error_scope(ErrorFilter::out_of_memory);
  auto bad = gpu.device.create_texture(empty_texture("bad"));
  EXPECT_FALSE(gpu.device.pop_error_scope());
  EXPECT_TRUE(gpu.device.pop_error_scope());
  EXPECT_EQ(gpu.device.pop_error_scope()->message, "there is no error scope to pop");
}

// With no scope pushed, the error goes to the kv_gpu log, prefixed with the device label set by
// Gpu.
TEST(ErrorScopes, UncaughtErrorsAreLogged) {
  kv_core::log::Capture log;
  Gpu gpu;
  auto bad = gpu.device.create_texture(empty_texture("bad"));
  EXPECT_EQ(gpu_log(log), std::vector<std::string>{"uncaptured validation error on device 'test device': texture 'bad': "
                                                   "a texture needs at least one texel and one layer"});
}

struct PipelineCase {
  const char* name;
  std::string source;
  std::vector<BindGroupLayoutEntry> entries;
  // Only a substring of the message is checked, since the compile case's message goes on with the
  // compiler's own text.
  const char* expected;  // part of the error
};

void PrintTo(const PipelineCase& c, std::ostream* out) { *out << c.name; }

class PipelineErrors : public ::testing::TestWithParam<PipelineCase> {};

// Only the pipeline creation is inside the scope, so the error checked is the one found when the
// module's stages are matched against the layout.
TEST_P(PipelineErrors, AreReportedWhenThePipelineIsMade) {
  const auto& c = GetParam();
  Gpu gpu;
  auto group = gpu.device.create_bind_group_layout({"group", c.entries});
  auto layout = gpu.device.create_pipeline_layout({"layout", {&group}});
  auto module = gpu.device.create_shader_module({"module", c.source});
  gpu.device.push_error_scope(ErrorFilter::validation);
  auto pipeline = gpu.pipeline(module, {position_only}, {}, &layout);
  const auto error = gpu.device.pop_error_scope();
  ASSERT_TRUE(error);
  EXPECT_THAT(error->message, HasSubstr(c.expected));
}

// Puts the given fragment code after position_vertex, inside a FRAGMENT_SHADER block that already
// declares the colour output.
std::string with_fragment(const std::string& fragment) {
  return std::string(position_vertex) + "#ifdef FRAGMENT_SHADER\nlayout(location = 0) out vec4 color;\n" + fragment +
         "\n#endif\n";
}

// compile lacks a semicolon. block names a uniform block the layout does not have. sampler pairs
// sheet with crisp while the layout makes sheet a 2D array. loose uniform is a bare uniform
// outside any block.
INSTANTIATE_TEST_SUITE_P(
    Cases, PipelineErrors,
    ::testing::Values(
        PipelineCase{"compile", with_fragment("void fragment() { color = vec4(1.0) }"), {},
                     "render pipeline 'test': the fragment entry point 'fragment' of shader module 'module' does not "
                     "compile: "},
        PipelineCase{"block", with_fragment("layout(std140) uniform globals { vec4 tint; };\n"
                                            "void fragment() { color = tint; }"),
                     {{0, "tint", BindingType::uniform_buffer}},
                     "the uniform block 'globals' is not a uniform buffer of the layout"},
        PipelineCase{"sampler", with_fragment("uniform sampler2D sheet__crisp;\n"
                                              "void fragment() { color = texture(sheet__crisp, vec2(0.5)); }"),
                     {{0, "sheet", BindingType::texture_2d_array}, {1, "crisp", BindingType::sampler}},
                     "'sheet__crisp' needs a 2D texture 'sheet' in the layout"},
        PipelineCase{"loose uniform", with_fragment("uniform vec4 tint;\nvoid fragment() { color = tint; }"), {},
                     "the uniform 'tint' is neither in a block nor a <texture>__<sampler> pair"}));

// An entry point containing a space is refused when the pipeline is made, and the error is
// reported as a compile failure of that stage.
TEST(PipelineErrors, EntryPointsMustBeNames) {
  Gpu gpu;
  auto module = gpu.device.create_shader_module({"module", plain_source()});
  RenderPipelineDescriptor descriptor{.label = "bad",
                                      .layout = &gpu.empty_layout,
                                      .vertex = {&module, "vertex main", {position_only}},
                                      .fragment = {&module, "fragment"}};
  gpu.device.push_error_scope(ErrorFilter::validation);
  auto pipeline = gpu.device.create_render_pipeline(descriptor);
  EXPECT_EQ(gpu.device.pop_error_scope()->message,
            "render pipeline 'bad': the vertex entry point 'vertex main' of shader module 'module' does not compile: "
            "the entry point is not a name");
}

// What a recording case works with: an 8 x 8 target, its pass and a plain pipeline.
struct Recording {
  // The references point to objects owned by the test body, and a Recording lives only within that
  // test.
  const Gpu& gpu;
  CommandEncoder& encoder;
  const TextureView& target;
  const RenderPipeline& pipeline;
  const Buffer& vertices;
  // A case can move a pass in here so that it is still open when the lambda returns and finish
  // runs.
  std::optional<RenderPass> kept_open{};

  // The pass clears to red. If anything ran, (0, 0) would read back red instead of the fresh
  // target's zeros.
  RenderPass pass() { return encoder.begin_render_pass({.label = "pass", .color = {.view = &target, .clear_value = {1, 0, 0, 1}}}); }
};

struct RecordingCase {
  const char* name;
  std::function<void(Recording&)> record;
  const char* expected;
};

void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

class RecordingErrors : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(RecordingErrors, AreReportedByFinishAndTheCommandsDoNothing) {
  const auto& c = GetParam();
  Gpu gpu;
  auto target = gpu.target(8, 8);
  auto view = target.create_view();
  auto module = gpu.device.create_shader_module({"plain", plain_source()});
  auto pipeline = gpu.pipeline(module, {position_only});
  const std::vector<float> triangle{-1, -1, 3, -1, -1, 3};
  auto vertices = gpu.buffer(BufferUsage::vertex, bytes_of(triangle));
  // The label "bad" prefixes every message that finish reports, as the expected messages below
  // assume.
  auto encoder = gpu.device.create_command_encoder("bad");
  Recording recording{gpu, encoder, view, pipeline, vertices};
  c.record(recording);
  // The scope is pushed only after recording, so the mistakes must surface at finish or submit,
  // not while being recorded.
  gpu.device.push_error_scope(ErrorFilter::validation);
  gpu.queue.submit(encoder.finish());
  const auto error = gpu.device.pop_error_scope();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, std::string("command encoder 'bad': ") + c.expected);
  // A freshly made target reads back as all zeros, so (0, 0, 0, 0) shows that even the red clear
  // never ran.
  EXPECT_EQ(gpu.read_back(target).at(0, 0), (Rgba{0, 0, 0, 0})) << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingErrors,
    ::testing::Values(
        RecordingCase{"no pipeline", [](Recording& r) { r.pass().draw(3); }, "draw: no pipeline is set"},
        RecordingCase{"no vertex buffer",
                      [](Recording& r) {
                        auto pass = r.pass();
                        pass.set_pipeline(r.pipeline);
                        pass.draw(3);
                      },
                      "draw: vertex buffer 0 is not set"},
        RecordingCase{"past the vertices",
                      [](Recording& r) {
                        auto pass = r.pass();
                        pass.set_pipeline(r.pipeline);
                        pass.set_vertex_buffer(0, r.vertices);
                        // Three vertices from first vertex 1 read vertices 1 to 3: (1 + 3) * 8 =
                        // 32 bytes, but the triangle buffer holds 3 * 8 = 24.
                        pass.draw(3, 1, 1);
                      },
                      "draw: the draw reads 32 bytes of vertex buffer 0 ('test data'), which holds 24"},
        RecordingCase{"no index buffer",
                      [](Recording& r) {
                        auto pass = r.pass();
                        pass.set_pipeline(r.pipeline);
                        pass.set_vertex_buffer(0, r.vertices);
                        pass.draw_indexed(3);
                      },
                      "draw_indexed: no index buffer is set"},
        RecordingCase{"empty buffer",
                      [](Recording& r) {
                        // A size of 0 makes every slice of this buffer empty.
                        auto empty = r.gpu.device.create_buffer({"empty", 0, BufferUsage::vertex});
                        r.pass().set_vertex_buffer(0, empty);
                      },
                      "buffer slices can not be empty"},
        RecordingCase{"usage",
                      [](Recording& r) { r.pass().set_index_buffer(r.vertices); },
                      "buffer 'test data' was not made to be an index buffer"},
        RecordingCase{"scissor", [](Recording& r) { r.pass().set_scissor_rect(0, 0, 9, 1); },
                      "the scissor rectangle (0, 0, 9, 1) reaches past the 8 x 8 attachment"},
        RecordingCase{"attachment format",
                      [](Recording& r) {
                        auto bgra = r.gpu.target(8, 8, TextureFormat::bgra8_unorm);
                        auto view = bgra.create_view();
                        // The first pass is ended so that a second pass can begin on the same
                        // encoder.
                        r.pass().end();
                        // The test pipeline targets rgba8_unorm, so setting it in a bgra8_unorm
                        // pass is refused.
                        r.encoder.begin_render_pass({.label = "bgra", .color = {.view = &view}}).set_pipeline(r.pipeline);
                      },
                      "render pipeline 'test' draws another colour format"},
        RecordingCase{"not an attachment",
                      [](Recording& r) {
                        // The texture has texture_binding and no render_attachment, so it can not
                        // be a colour attachment.
                        auto texture = r.gpu.device.create_texture(
                            {"sampled", {8, 8, 1}, 1, TextureFormat::rgba8_unorm, TextureUsage::texture_binding});
                        auto view = texture.create_view();
                        r.encoder.begin_render_pass({.label = "p", .color = {.view = &view}});
                      },
                      "render pass 'p': colour attachment: texture 'sampled' was not made to be drawn into"},
        RecordingCase{"open pass",
                      [](Recording& r) { r.kept_open = r.pass(); },
                      "a render pass is still open"},
        RecordingCase{"row pitch",
                      [](Recording& r) {
                        // A 4096-byte buffer is large enough, so the only fault is the row pitch
                        // of 100.
                        auto buffer = r.gpu.device.create_buffer({"rows", 4096, BufferUsage::copy_dst});
                        auto texture = r.gpu.target(8, 8);
                        r.encoder.copy_texture_to_buffer({.texture = &texture}, {&buffer, {0, 100, 8}}, {8, 8, 1});
                      },
                      "copy from texture to buffer: 100 bytes per row are not a multiple of 256"}));

// map_read only queues the mapping. The callback and the mapped range wait for device.poll(), and
// unmap empties the range again.
TEST(Buffers, StartAsZerosAndMapOnPoll) {
  Gpu gpu;
  auto buffer = gpu.device.create_buffer({"zeros", 64, BufferUsage::map_read | BufferUsage::copy_dst});
  std::optional<kv_core::Status> result;
  buffer.map_read([&](kv_core::Status status) { result = status; });
  EXPECT_FALSE(result) << "mapping waits for the poll";
  EXPECT_TRUE(buffer.mapped_range().empty());
  ASSERT_TRUE(gpu.device.poll());
  ASSERT_TRUE(result && *result);
  EXPECT_EQ(buffer.mapped_range().size(), 64u);
  for (auto byte : buffer.mapped_range()) EXPECT_EQ(byte, std::byte{0});
  buffer.unmap();
  EXPECT_TRUE(buffer.mapped_range().empty());
}

// Both mistakes call the callback at once, before any poll: a buffer without map_read usage, then
// an unmap before the mapping was done. Exactly one kv_gpu message is expected from all of this.
TEST(Buffers, MappingMistakesFailTheCallback) {
  kv_core::log::Capture log;
  Gpu gpu;
  auto vertices = gpu.device.create_buffer({"vertices", 64, BufferUsage::vertex | BufferUsage::copy_dst});
  std::string error;
  vertices.map_read([&](kv_core::Status status) { error = status.error(); });
  EXPECT_EQ(error, "buffer 'vertices': the buffer was not made for map_read");

  auto staging = gpu.device.create_buffer({"staging", 64, BufferUsage::map_read | BufferUsage::copy_dst});
  staging.map_read([&](kv_core::Status status) { error = status.error(); });
  staging.unmap();
  EXPECT_EQ(error, "buffer 'staging' was unmapped before the mapping was done");
  EXPECT_TRUE(gpu.device.poll());
  EXPECT_EQ(gpu_log(log).size(), 1u);
}

// The staging buffer is mapped when the copy is submitted, and the error is named after the
// command buffer, which keeps the encoder's label 'copy'.
TEST(Buffers, MappedBuffersCannotBeUsedByTheGpu) {
  Gpu gpu;
  auto staging = gpu.device.create_buffer({"staging", 1024, BufferUsage::map_read | BufferUsage::copy_dst});
  staging.map_read([](kv_core::Status) {});
  ASSERT_TRUE(gpu.device.poll());
  auto texture = gpu.target(4, 4);
  auto encoder = gpu.device.create_command_encoder("copy");
  // 256 bytes per row times 4 rows is exactly the 1024 bytes of staging, so being mapped is the
  // only fault.
  encoder.copy_texture_to_buffer({.texture = &texture}, {&staging, {0, 256, 4}}, {4, 4, 1});
  gpu.device.push_error_scope(ErrorFilter::validation);
  gpu.queue.submit(encoder.finish());
  EXPECT_EQ(gpu.device.pop_error_scope()->message, "command buffer 'copy': buffer 'staging' is mapped");
}

// 8 + 12 = 20 reaches past the 16 bytes, while 4 + 12 = 16 fits exactly and raises no error.
TEST(Buffers, WritesMustFitAndHaveTheUsage) {
  Gpu gpu;
  auto buffer = gpu.device.create_buffer({"globals", 16, BufferUsage::uniform | BufferUsage::copy_dst});
  const std::vector<std::uint8_t> data(12);
  gpu.device.push_error_scope(ErrorFilter::validation);
  gpu.queue.write_buffer(buffer, 8, bytes_of(data));
  EXPECT_EQ(gpu.device.pop_error_scope()->message, "write_buffer to buffer 'globals': 12 bytes at 8 reach past its 16 bytes");
  gpu.device.push_error_scope(ErrorFilter::validation);
  gpu.queue.write_buffer(buffer, 4, bytes_of(data));
  EXPECT_FALSE(gpu.device.pop_error_scope());
}

}  // namespace
}  // namespace kv_gpu_test
