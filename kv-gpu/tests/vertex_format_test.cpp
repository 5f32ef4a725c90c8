// Every vertex format reaches the vertex stage unchanged: integer formats
// stay integers, normalized bytes become 0..1, floats pass as they are.

#include "gpu_test.hpp"

#include <cstring>

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;

// One case per vertex format, holding the attribute's bytes and a GLSL check that must hold for
// those bytes.
struct FormatCase {
  VertexFormat format;
  const char* name;
  const char* glsl_type;
  std::vector<std::uint8_t> value;  // the attribute's bytes
  const char* check;                // true in GLSL when `value` arrived unchanged
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

// Copies the values' bytes in the host's own order, as a vertex buffer receives them.
template <class T>
std::vector<std::uint8_t> bytes(std::initializer_list<T> values) {
  std::vector<std::uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

class Formats : public ::testing::TestWithParam<FormatCase> {
 protected:
  kv_core::log::Capture log;
  Gpu gpu;
};

// With the value at byte 4 of each 24, even the 16 bytes of sint32x4 end at byte 20, so reading at
// the wrong offset or size picks up 0xAB filler.
constexpr std::uint64_t stride = 24;
constexpr std::uint64_t offset = 4;

std::string shader_for(const char* type, const char* check) {
  // The doubled braces pass single braces through fmt::format; vertex IDs 0, 1 and 2 land at (-1,
  // -1), (3, -1) and (-1, 3), a triangle over the whole target.
  return fmt::format(R"(
flat VARYING uint v_ok;
#ifdef VERTEX_SHADER
layout(location = 3) in {} value;
void vertex() {{
  gl_Position = vec4(vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0, 0.0, 1.0);
  v_ok = ({}) ? 1u : 0u;
}}
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 color;
void fragment() {{ color = v_ok == 1u ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0); }}
#endif
)",
                     type, check);
}

TEST_P(Formats, ReachTheShaderUnchanged) {
  const auto& c = GetParam();
  // Three vertices with the value at byte 4 of each 24, the rest filled with noise.
  std::vector<std::uint8_t> data(3 * stride, 0xAB);
  for (std::size_t vertex = 0; vertex < 3; ++vertex)
    std::copy(c.value.begin(), c.value.end(), data.begin() + static_cast<std::ptrdiff_t>(vertex * stride + offset));
  auto buffer = gpu.buffer(BufferUsage::vertex, bytes_of(data));
  auto module = gpu.device.create_shader_module({"format", shader_for(c.glsl_type, c.check)});
  // The attribute goes to location 3, the location the generated shader reads `value` from.
  auto pipeline = gpu.pipeline(module, {{stride, VertexStepMode::vertex, {{c.format, offset, 3}}}});
  const auto result = gpu.draw(gpu.target(4, 4), [&](RenderPass& pass) {
    pass.set_pipeline(pipeline);
    pass.set_vertex_buffer(0, buffer);
    pass.draw(3);
  });
  // Green means the check held for the attribute; red means it did not.
  EXPECT_EQ(result.at(2, 2), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(gpu_log(log), std::vector<std::string>{});
}

// Each case's check compares with the exact bytes it wrote; unorm8x4 rounds value * 255 back to
// whole bytes, for example 51 / 255 gives 51.
INSTANTIATE_TEST_SUITE_P(
    All, Formats,
    ::testing::Values(
        FormatCase{VertexFormat::float32x2, "float32x2", "vec2", bytes({1.5f, -2.25f}), "value == vec2(1.5, -2.25)"},
        FormatCase{VertexFormat::float32x3, "float32x3", "vec3", bytes({1e6f, -0.125f, 3.0f}),
                   "value == vec3(1000000.0, -0.125, 3.0)"},
        FormatCase{VertexFormat::unorm8x4, "unorm8x4", "vec4", bytes<std::uint8_t>({0, 51, 128, 255}),
                   "round(value * 255.0) == vec4(0.0, 51.0, 128.0, 255.0) && value.w == 1.0"},
        FormatCase{VertexFormat::uint8x4, "uint8x4", "uvec4", bytes<std::uint8_t>({0, 7, 200, 255}),
                   "value == uvec4(0u, 7u, 200u, 255u)"},
        FormatCase{VertexFormat::uint32, "uint32", "uint", bytes({4000000000u}), "value == 4000000000u"},
        FormatCase{VertexFormat::sint16x2, "sint16x2", "ivec2", bytes<std::int16_t>({-32768, 32767}),
                   "value == ivec2(-32768, 32767)"},
        FormatCase{VertexFormat::sint16x4, "sint16x4", "ivec4", bytes<std::int16_t>({-1, 2, -300, 12345}),
                   "value == ivec4(-1, 2, -300, 12345)"},
        FormatCase{VertexFormat::sint32x4, "sint32x4", "ivec4", bytes({-2147483647, 2147483647, -7, 65536}),
                   "value == ivec4(-2147483647, 2147483647, -7, 65536)"}));

TEST(VertexInputs, OfAnotherKindThanTheirFormatAreAValidationError) {
  Gpu gpu;
  auto module = gpu.device.create_shader_module({"format", shader_for("ivec4", "value.x == 0")});
  // The scope is pushed after the module is made, so it catches only what creating the pipeline
  // reports.
  gpu.device.push_error_scope(ErrorFilter::validation);
  auto pipeline = gpu.pipeline(module, {{stride, VertexStepMode::vertex, {{VertexFormat::unorm8x4, offset, 3}}}});
  const auto error = gpu.device.pop_error_scope();
  ASSERT_TRUE(error);
  // An ivec4 input cannot take unorm8x4 data, which reaches the shader as floats, so making the
  // pipeline must fail validation.
  EXPECT_EQ(error->message,
            "render pipeline 'test': the vertex input 'value' at location 3 is a signed integer in the shader but a "
            "float in the layout");
}

}  // namespace
}  // namespace kv_gpu_test
