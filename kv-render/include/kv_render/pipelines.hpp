#pragma once

// The renderer's shader modules and render pipelines: the fixed pipelines
// made once (sky, three terrain passes, the interface, two outline passes),
// the "dynamic" pipelines made per Material on first use, and the post
// effect. Also the GPU records the shaders read: the frame's Globals, the
// post effect's uniform and the outline vertex.
//
// Depth is reversed in the world (1 near, 0 at infinity; cleared to 0, tested
// Greater); the interface has its own (0..1, smaller nearer, cleared to 1,
// tested LessEqual).

#include "kv_core/result.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/dynamic.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kv_render::pipelines {

// The uniform every module but the post effect reads (std140).
struct Globals {
  std::array<float, 16> view_proj{};  // column-major, camera-relative positions to clip space
  std::array<float, 16> inv_view_proj{};
  std::array<std::int32_t, 4> camera_block{};  // whole-block part of the camera position, w 0
  std::array<float, 4> camera_frac{};          // its fraction, w 0
  std::array<float, 4> sky_color{};
  std::array<float, 4> horizon_color{};
  std::array<float, 4> sunset_color{};  // rgb the glow, a its strength
  std::array<float, 4> sun_dir{};
  std::array<float, 4> fog{};     // start, end, seconds, 0
  std::array<float, 4> screen{};  // width and height in pixels, GUI scale, 0
};
static_assert(sizeof(Globals) == 256);
static_assert(offsetof(Globals, inv_view_proj) == 64 && offsetof(Globals, camera_block) == 128 &&
              offsetof(Globals, camera_frac) == 144 && offsetof(Globals, sky_color) == 160 &&
              offsetof(Globals, horizon_color) == 176 && offsetof(Globals, sunset_color) == 192 &&
              offsetof(Globals, sun_dir) == 208 && offsetof(Globals, fog) == 224 && offsetof(Globals, screen) == 240);

// The post effect's uniform.
struct Post {
  std::array<float, 2> resolution{};
  float time = 0;
  float sun_angle = 0;
  float glitch = 0;
  std::array<float, 3> unused{};
};
static_assert(sizeof(Post) == 32);
static_assert(offsetof(Post, time) == 8 && offsetof(Post, sun_angle) == 12 && offsetof(Post, glitch) == 16);

// One corner of an outline segment's ribbon.
struct LineVertex {
  std::array<float, 3> a{};  // the segment's ends, relative to the camera
  std::array<float, 3> b{};
  kv_core::Color color;
  std::array<float, 3> params{};  // which end 0 or 1, which side -1 or 1, width in pixels
};
static_assert(sizeof(LineVertex) == 40);
static_assert(offsetof(LineVertex, b) == 12 && offsetof(LineVertex, color) == 24 && offsetof(LineVertex, params) == 28);

// The shared prelude with its block texture page size set for a device with
// `max_array_layers` layers (clamped to 2..2048): every line that is exactly
// "const uint PAGE = 2048u;" is replaced, nothing else.
std::string page_prelude(std::string_view prelude, std::uint32_t max_array_layers);

// A module: the prelude for the device, a newline, then `text`.
kv_gpu::ShaderModule shader(const kv_gpu::Device& device, std::string label, std::string_view text);

// The effect text of the glitch.
std::string_view glitch_effect();

class Pipelines {
 public:
  Pipelines(const kv_gpu::Device& device, kv_gpu::TextureFormat target_format);

  // Makes the material's pipeline unless it was made before.
  const kv_gpu::RenderPipeline& dynamic(const kv_gpu::Device& device, dynamic::Material material);
  // The material's pipeline if it was made.
  const kv_gpu::RenderPipeline* find(dynamic::Material material) const;
  std::size_t dynamic_count() const { return dynamic_.size(); }

  kv_gpu::BindGroupLayout frame_layout;     // group 0: globals, lightmap, linear_clamp
  kv_gpu::BindGroupLayout textures_layout;  // group 1: the block pages, sheet, skins, weather, samplers
  kv_gpu::PipelineLayout layout;            // "ulver"
  kv_gpu::RenderPipeline sky;
  kv_gpu::RenderPipeline terrain_solid;
  kv_gpu::RenderPipeline terrain_cutout;
  kv_gpu::RenderPipeline terrain_translucent;
  kv_gpu::RenderPipeline gui;
  kv_gpu::RenderPipeline outlines;
  kv_gpu::RenderPipeline hidden_outlines;
  kv_gpu::TextureFormat target_format;

 private:
  kv_gpu::ShaderModule dynamic_module_;
  std::map<dynamic::Material, kv_gpu::RenderPipeline> dynamic_;
};

// What the post effect draws into: a colour texture of the frame's size.
struct PostPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  kv_gpu::Texture texture;
  kv_gpu::TextureView view;
  kv_gpu::BindGroup group;  // "post": the picture, the effect's sampler and uniform
};

struct PostEffect {
  kv_gpu::Buffer uniform;  // "post", a Post
  kv_gpu::RenderPipeline pipeline;
  kv_gpu::BindGroupLayout layout;
  kv_gpu::Sampler sampler;
  std::optional<PostPicture> picture;  // made by the first frame that needs it
};

// The post effect of an effect text (which defines `vec3 effect(vec2 uv)`);
// the error is what the GPU layer found wrong with it.
kv_core::Result<PostEffect> post_pipeline(const kv_gpu::Device& device, kv_gpu::TextureFormat target_format,
                                          std::string_view effect);

}  // namespace kv_render::pipelines
