#pragma once

// A headless device for tests, with helpers to draw into small targets and
// read them back. Tests run on both clip-space paths: glClipControl and the
// vertex-stage fallback of drivers without it.

#include "kv_core/log.hpp"
#include "kv_gpu/gpu.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace kv_gpu_test {

using Rgba = std::array<std::uint8_t, 4>;

inline constexpr Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};

// Rows from the top, four bytes a pixel, no padding.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;

  Rgba at(std::uint32_t x, std::uint32_t y) const;
};

enum class ClipPath { clip_control, vertex_stage };
void PrintTo(ClipPath path, std::ostream* out);

template <class T>
std::span<const std::byte> bytes_of(const std::vector<T>& values) {
  return std::as_bytes(std::span(values));
}

// Shader texts and vertex layouts the tests share.
// A vertex stage placing `position` (vec2, location 0).
extern const char* const position_vertex;
extern const kv_gpu::VertexBufferLayout position_only;
// position_vertex with a fragment stage drawing green.
std::string plain_source();
// A fragment stage showing `picture` sampled with `crisp` at v_uv.
extern const char* const picture_fragment;
// "colored": `position` (vec3, location 0) in `color` (unorm8x4, location 1).
extern const char* const colored_source;
extern const kv_gpu::VertexBufferLayout colored_vertex;
// A vertex stage drawing one triangle over the whole target, passing uv
// (0, 0) at its top-left corner as v_uv; a fragment stage goes after it.
extern const char* const cover_source;

// A texture bound as "picture" with a sampler, in group 0.
struct PictureBinding {
  kv_gpu::BindGroupLayout layout;
  kv_gpu::PipelineLayout pipeline_layout;
  kv_gpu::TextureView view;
  kv_gpu::BindGroup group;
};

class Gpu {
 public:
  explicit Gpu(ClipPath path = ClipPath::clip_control);

  // An RGBA8 texture to draw into and copy from.
  kv_gpu::Texture target(std::uint32_t width, std::uint32_t height,
                         kv_gpu::TextureFormat format = kv_gpu::TextureFormat::rgba8_unorm) const;
  kv_gpu::Texture depth_target(std::uint32_t width, std::uint32_t height) const;
  kv_gpu::Buffer buffer(kv_gpu::BufferUsage usage, std::span<const std::byte> contents) const;

  // One pass over the target, cleared first, with what `record` draws; then
  // the target read back.
  Picture draw(const kv_gpu::Texture& target, const std::function<void(kv_gpu::RenderPass&)>& record,
               kv_gpu::Color clear = {}) const;

  // The shaders sample it as `picture__<sampler_name>`.
  PictureBinding bind_picture(const kv_gpu::Texture& texture, const kv_gpu::Sampler& sampler,
                              const std::string& sampler_name) const;

  // Copies level 0, layer 0 of the texture out through a mapped buffer.
  Picture read_back(const kv_gpu::Texture& texture) const;
  std::vector<float> read_depth(const kv_gpu::Texture& texture) const;

  // A pipeline drawing into RGBA8 with the given module; no bind groups
  // unless a layout is given.
  kv_gpu::RenderPipeline pipeline(const kv_gpu::ShaderModule& module, std::vector<kv_gpu::VertexBufferLayout> buffers,
                                  std::optional<kv_gpu::DepthStencilState> depth = {},
                                  const kv_gpu::PipelineLayout* layout = nullptr,
                                  kv_gpu::PrimitiveState primitive = {},
                                  std::optional<kv_gpu::BlendState> blend = {}) const;

  kv_gpu::Instance instance;
  kv_gpu::Adapter adapter;
  kv_gpu::Device device;
  kv_gpu::Queue queue;
  kv_gpu::PipelineLayout empty_layout;
};

// Fails the test on any GPU error that no scope caught.
class GpuTest : public ::testing::TestWithParam<ClipPath> {
 protected:
  void TearDown() override;

  kv_core::log::Capture log;
  Gpu gpu{GetParam()};
};

// Everything logged under the layer's target.
std::vector<std::string> gpu_log(const kv_core::log::Capture& log);

}  // namespace kv_gpu_test
