/*
 * Builds the GPU pipelines the renderer draws with. Every shader is the prelude plus its own text,
 * and the prelude's PAGE line is rewritten to the device's array-layer limit clamped to 2..2048.
 * The constructor creates two bind group layouts, one pipeline layout and the fixed pipelines for
 * sky, terrain, GUI and outlines. Dynamic pipelines are built lazily, one per material, and
 * cached. A post effect is compiled under a validation error scope, so a bad effect returns an
 * error and no pipeline.
 */
#include "kv_render/pipelines.hpp"

#include "kv_render/mesh/vertex.hpp"
#include "kv_render/world/meshes.hpp"
#include "shader_texts.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace kv_render::pipelines {

namespace {

using namespace kv_gpu;

// This exact line in the prelude is the one page_prelude replaces.
constexpr std::string_view page_line = "const uint PAGE = 2048u;";
// Layers a block texture page holds at most, whatever the device allows.
constexpr std::uint32_t max_page_layers = 2048;

// The four attributes sit at byte offsets 0, 8, 12 and 16 in shader locations 0–3. They must match
// mesh::vertex::BlockVertex.
const VertexBufferLayout block_vertex{sizeof(mesh::vertex::BlockVertex),
                                      VertexStepMode::vertex,
                                      {{VertexFormat::sint16x4, 0, 0},
                                       {VertexFormat::sint16x2, 8, 1},
                                       {VertexFormat::unorm8x4, 12, 2},
                                       {VertexFormat::uint8x4, 16, 3}}};
// The section origin advances per instance at location 4, so every vertex drawn in one instance
// shares one origin.
const VertexBufferLayout section_origin{sizeof(world::SectionOrigin),
                                        VertexStepMode::instance,
                                        {{VertexFormat::sint32x4, 0, 4}}};
// The dynamic vertex uses five attributes in locations 0–4. The offsets must match
// dynamic::DynamicVertex.
const VertexBufferLayout dynamic_vertex{sizeof(dynamic::DynamicVertex),
                                        VertexStepMode::vertex,
                                        {{VertexFormat::float32x3, 0, 0},
                                         {VertexFormat::float32x2, 12, 1},
                                         {VertexFormat::unorm8x4, 20, 2},
                                         {VertexFormat::uint8x4, 24, 3},
                                         {VertexFormat::uint32, 28, 4}}};
const VertexBufferLayout line_vertex{sizeof(LineVertex),
                                     VertexStepMode::vertex,
                                     {{VertexFormat::float32x3, 0, 0},
                                      {VertexFormat::float32x3, 12, 1},
                                      {VertexFormat::unorm8x4, 24, 2},
                                      {VertexFormat::float32x3, 28, 3}}};

// colour = src × src alpha + dst; alpha as in alpha blending.
constexpr BlendState additive{{BlendFactor::src_alpha, BlendFactor::one},
                              {BlendFactor::one, BlendFactor::one_minus_src_alpha}};

// Defaults: no culling, no depth write, an always-pass depth test, no blending and colour-only
// writes.
struct PipelineShape {
  const char* label;
  const ShaderModule* module;
  const char* fragment;
  std::vector<VertexBufferLayout> buffers;
  CullMode cull = CullMode::none;
  bool depth_write = false;
  CompareFunction depth_compare = CompareFunction::always;
  std::optional<BlendState> blend{};
  ColorWrites writes = ColorWrites::color;
};

// Every pipeline made here uses clockwise front faces, a depth32_float depth attachment and the
// vertex entry point "vertex".
RenderPipeline make(const Device& device, const PipelineLayout& layout, TextureFormat format,
                    const PipelineShape& shape) {
  return device.create_render_pipeline(
      {.label = shape.label,
       .layout = &layout,
       .vertex = {shape.module, "vertex", shape.buffers},
       .primitive = {FrontFace::cw, shape.cull},
       .depth_stencil = DepthStencilState{TextureFormat::depth32_float, shape.depth_write, shape.depth_compare},
       .fragment = {shape.module, shape.fragment, {format, shape.blend, shape.writes}}});
}

}  // namespace

// A linear search through the embedded texts. An unknown path gives an empty view.
std::string_view shader_text(std::string_view path) {
  const auto found = std::find_if(shader_texts.begin(), shader_texts.end(),
                                  [&](const ShaderText& text) { return text.path == path; });
  return found != shader_texts.end() ? found->text : std::string_view{};
}

std::string page_prelude(std::string_view prelude, std::uint32_t max_array_layers) {
  // Example: a device allowing 8192 layers writes "const uint PAGE = 2048u;", and one allowing 1
  // layer writes 2u.
  const std::string page = fmt::format("const uint PAGE = {}u;", std::clamp(max_array_layers, 2u, max_page_layers));
  std::string text;
  text.reserve(prelude.size() + 8);
  // The text is rebuilt line by line, swapping only lines equal to page_line. A trailing newline
  // in the prelude is kept, because its last pass adds '\n' before the view empties.
  while (!prelude.empty()) {
    const std::size_t end = prelude.find('\n');
    const std::string_view line = prelude.substr(0, end);
    text += line == page_line ? std::string_view(page) : line;
    if (end == std::string_view::npos) break;
    text += '\n';
    prelude.remove_prefix(end + 1);
  }
  return text;
}

ShaderModule shader(const Device& device, std::string label, std::string_view text) {
  // The newline keeps the prelude's last line apart from the shader's first.
  std::string source = page_prelude(shader_text("prelude.glsl"), device.limits().max_texture_array_layers);
  source += '\n';
  source += text;
  return device.create_shader_module({std::move(label), std::move(source)});
}

std::string_view glitch_effect() { return shader_text("glitch.glsl"); }

Pipelines::Pipelines(const Device& device, TextureFormat target_format) : target_format(target_format) {
  // Group 0 carries per-frame globals, the lightmap and its sampler. Group 1 carries the block,
  // sheet, skin and weather textures. The order in the pipeline layout fixes these group numbers.
  frame_layout = device.create_bind_group_layout({"frame",
                                                  {{0, "globals", BindingType::uniform_buffer},
                                                   {1, "lightmap", BindingType::texture_2d},
                                                   {2, "linear_clamp", BindingType::sampler}}});
  textures_layout = device.create_bind_group_layout({"textures",
                                                     {{0, "blocks", BindingType::texture_2d_array},
                                                      {1, "sheet", BindingType::texture_2d},
                                                      {2, "skins", BindingType::texture_2d},
                                                      {3, "rain_texture", BindingType::texture_2d},
                                                      {4, "snow_texture", BindingType::texture_2d},
                                                      {5, "tiled", BindingType::sampler},
                                                      {6, "crisp", BindingType::sampler},
                                                      {7, "blocks_more", BindingType::texture_2d_array}}});
  layout = device.create_pipeline_layout({"ulver", {&frame_layout, &textures_layout}});

  const ShaderModule terrain = shader(device, "terrain", shader_text("terrain.glsl"));
  const ShaderModule sky_module = shader(device, "sky", shader_text("sky.glsl"));
  const ShaderModule gui_module = shader(device, "gui", shader_text("gui.glsl"));
  const ShaderModule line = shader(device, "line", shader_text("line.glsl"));
  dynamic_module_ = shader(device, "dynamic", shader_text("dynamic.glsl"));

  const auto pipeline = [&](const PipelineShape& shape) { return make(device, layout, target_format, shape); };
  const std::vector terrain_buffers{block_vertex, section_origin};
  // The sky shader reads no vertex buffers.
  sky = pipeline({"sky", &sky_module, "fragment", {}});
  // The three terrain passes share one module and cull back faces. Solid and translucent use
  // greater, and cutout uses greater_equal.
  terrain_solid = pipeline(
      {"terrain solid", &terrain, "solid", terrain_buffers, CullMode::back, true, CompareFunction::greater});
  terrain_cutout = pipeline(
      {"terrain cutout", &terrain, "cutout", terrain_buffers, CullMode::back, true, CompareFunction::greater_equal});
  terrain_translucent = pipeline({"terrain translucent", &terrain, "translucent", terrain_buffers, CullMode::back,
                                  true, CompareFunction::greater, alpha_blending});
  gui = pipeline({"gui", &gui_module, "fragment", {dynamic_vertex}, CullMode::none, true, CompareFunction::less_equal,
                  alpha_blending});
  outlines = pipeline({"lines", &line, "fragment", {line_vertex}, CullMode::none, false,
                       CompareFunction::greater_equal, alpha_blending});
  // Hidden outlines use the same line shader with an always-pass test, so they show through
  // terrain. Neither outline pipeline writes depth.
  hidden_outlines = pipeline(
      {"lines", &line, "fragment", {line_vertex}, CullMode::none, false, CompareFunction::always, alpha_blending});
}

const RenderPipeline& Pipelines::dynamic(const Device& device, dynamic::Material material) {
  // A cached pipeline is returned. A new material builds its pipeline once and stores it.
  if (const auto found = dynamic_.find(material); found != dynamic_.end()) return found->second;
  static constexpr std::array depth_tests{CompareFunction::greater, CompareFunction::greater_equal,
                                          CompareFunction::always, CompareFunction::equal};
  // Blend 0 uses the "cutout" fragment entry and every other blend uses "blended". Bit 0 of cull
  // turns on back-face culling, and only depth 0 writes depth.
  PipelineShape shape{"dynamic", &dynamic_module_, material.blend == 0 ? "cutout" : "blended", {dynamic_vertex}};
  shape.cull = (material.cull & 1) != 0 ? CullMode::back : CullMode::none;
  shape.depth_write = material.depth == 0;
  // No batch makes a depth kind past 3.
  shape.depth_compare = depth_tests[std::min<std::size_t>(material.depth, depth_tests.size() - 1)];
  if (material.blend == 1) shape.blend = alpha_blending;
  if (material.blend == 2) shape.blend = additive;
  // Blend 3 writes no colour at all, only depth when depth is 0.
  if (material.blend == 3) shape.writes = ColorWrites::none;
  return dynamic_.emplace(material, make(device, layout, target_format, shape)).first->second;
}

// Unlike dynamic, find never builds a pipeline; it returns null for a material not yet built.
const RenderPipeline* Pipelines::find(dynamic::Material material) const {
  const auto found = dynamic_.find(material);
  return found != dynamic_.end() ? &found->second : nullptr;
}

kv_core::Result<PostEffect> post_pipeline(const Device& device, TextureFormat target_format, std::string_view effect) {
  PostEffect post;
  post.layout = device.create_bind_group_layout({"post",
                                                 {{0, "post_scene", BindingType::texture_2d},
                                                  {1, "post_sampler", BindingType::sampler},
                                                  {2, "post", BindingType::uniform_buffer}}});
  // The scope covers the shader module, the layout and the pipeline. A validation error in any of
  // them is returned as a failure before the sampler and buffer are made.
  device.push_error_scope(ErrorFilter::validation);
  std::string source(shader_text("post.glsl"));
  source += '\n';
  source += effect;
  const ShaderModule module = device.create_shader_module({"post effect", std::move(source)});
  const PipelineLayout layout = device.create_pipeline_layout({"post", {&post.layout}});
  // The post pipeline has no vertex buffers and no depth attachment. It writes every channel of
  // the target format.
  post.pipeline = device.create_render_pipeline({.label = "post",
                                                 .layout = &layout,
                                                 .vertex = {&module, "post_vs", {}},
                                                 .primitive = {FrontFace::ccw, CullMode::none},
                                                 .fragment = {&module, "post_fs", {target_format, {}, ColorWrites::all}}});
  if (const std::optional<Error> error = device.pop_error_scope()) return kv_core::fail(error->message);

  post.sampler = device.create_sampler({.label = "post",
                                        .mag_filter = FilterMode::linear,
                                        .min_filter = FilterMode::linear,
                                        .mipmap_filter = FilterMode::nearest});
  // The buffer is sized for one Post and can be rewritten by copies.
  post.uniform = device.create_buffer({"post", sizeof(Post), BufferUsage::uniform | BufferUsage::copy_dst});
  return post;
}

}  // namespace kv_render::pipelines
