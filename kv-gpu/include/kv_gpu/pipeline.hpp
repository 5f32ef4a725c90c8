#pragma once

// Shader modules and render pipelines.
//
// A shader module is one GLSL 3.30 core text holding every stage and entry
// point of the module, in place of WGSL. For each stage of a pipeline the
// text is compiled behind these lines (so it starts without a #version):
//
//   #version 330 core
//   #define VERTEX_SHADER 1            or  #define FRAGMENT_SHADER 1
//   #define VARYING out                or  #define VARYING in
//   #define <entry point> kv_entry
//
// and followed by a main() that calls kv_entry(); compile errors count lines
// from the text's first line. So:
// - declarations of one stage go under #ifdef VERTEX_SHADER or
//   #ifdef FRAGMENT_SHADER; varyings are declared once with VARYING
//   (`flat VARYING uint v_tex;`);
// - entry points are void functions named as the WGSL entry points
//   (`void vertex()`, `void solid()`); the entry point's name must not be
//   used for anything else in the text;
// - vertex inputs are `layout(location = N) in`, with an int or uint type for
//   the integer vertex formats; the fragment output is
//   `layout(location = 0) out vec4`;
// - resources are found by the names of the bind group layout entries: a
//   uniform buffer is the block `layout(std140) uniform <name> { ... };` and a
//   texture sampled with a sampler is `uniform sampler2D <texture>__<sampler>;`
//   (sampler2DArray for a 2D-array texture), one such uniform per pair used.
// Positions are written as WebGPU has them: clip-space z from 0 to w, and the
// framebuffer origin top-left (gl_FragCoord, scissors, textures and copies
// all count rows from the top).

#include "kv_gpu/binding.hpp"
#include "kv_gpu/handle.hpp"
#include "kv_gpu/types.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv_gpu {

namespace detail {
struct ShaderModuleState;
struct RenderPipelineState;
}  // namespace detail

struct ShaderModuleDescriptor {
  std::string label{};
  std::string source{};  // GLSL as described above
};

// Compiles per stage and entry point when a pipeline first needs it; errors
// are reported by create_render_pipeline.
class ShaderModule : public detail::Handle<detail::ShaderModuleState> {
 public:
  using Handle::Handle;
};

struct VertexAttribute {
  VertexFormat format = VertexFormat::float32x3;
  std::uint64_t offset = 0;
  std::uint32_t shader_location = 0;
};

struct VertexBufferLayout {
  std::uint64_t array_stride = 0;
  VertexStepMode step_mode = VertexStepMode::vertex;
  std::vector<VertexAttribute> attributes{};
};

struct VertexState {
  const ShaderModule* module = nullptr;
  std::string entry_point{};
  std::vector<VertexBufferLayout> buffers{};  // vertex buffer slot 0, 1, ...
};

// Triangle lists, filled.
struct PrimitiveState {
  FrontFace front_face = FrontFace::ccw;
  CullMode cull_mode = CullMode::none;
};

// Depth32Float without stencil or bias.
struct DepthStencilState {
  TextureFormat format = TextureFormat::depth32_float;
  bool depth_write_enabled = false;
  CompareFunction depth_compare = CompareFunction::always;
};

struct ColorTargetState {
  TextureFormat format = TextureFormat::rgba8_unorm;
  std::optional<BlendState> blend{};  // none replaces
  ColorWrites write_mask = ColorWrites::all;
};

// One colour target.
struct FragmentState {
  const ShaderModule* module = nullptr;
  std::string entry_point{};
  ColorTargetState target{};
};

struct RenderPipelineDescriptor {
  std::string label{};
  const PipelineLayout* layout = nullptr;
  VertexState vertex{};
  PrimitiveState primitive{};
  std::optional<DepthStencilState> depth_stencil{};
  FragmentState fragment{};
};

class RenderPipeline : public detail::Handle<detail::RenderPipelineState> {
 public:
  using Handle::Handle;
};

}  // namespace kv_gpu
