/*
 * Builds render pipelines. The descriptor is validated, both stages are compiled through the
 * shader modules' caches, and the program is linked. The program's uniform blocks and samplers are
 * then matched by name to bind-group layout entries, and its vertex inputs are checked against the
 * layout's scalar kinds. The results fill the pipeline's uniforms and textures lists, which the
 * executor walks before draws. On any failure the program is deleted and its name set to 0, the
 * problem goes to the device's invalid, and a pipeline object is still returned.
 */
#include "device_state.hpp"
#include "formats.hpp"
#include "kv_gpu/device.hpp"
#include "objects.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string_view>

namespace kv_gpu {

namespace detail {

RenderPipelineState::~RenderPipelineState() {
  // Skipped when the program is 0 or device->use() returns false.
  if (program && device->use()) glDeleteProgram(program);
}

}  // namespace detail

namespace {

// Each location must stay below this so it fits one bit of the executor's 32-bit attribute mask.
constexpr GLuint max_vertex_attributes = 16;

struct Named {
  detail::ResourceSlot slot;
  BindingType type;
};

// Searches groups in order, then entries; a name that appears in several groups resolves to the
// lowest group.
std::optional<Named> find_binding(const detail::PipelineLayoutState& layout, std::string_view name) {
  for (std::uint32_t group = 0; group < layout.groups.size(); ++group) {
    const auto& entries = layout.groups[group]->entries;
    for (std::uint32_t entry = 0; entry < entries.size(); ++entry)
      if (entries[entry].name == name) return Named{{group, entry}, entries[entry].type};
  }
  return std::nullopt;
}

std::string_view kind_name(detail::ScalarKind kind) {
  switch (kind) {
    case detail::ScalarKind::floating: return "a float";
    case detail::ScalarKind::sint: return "a signed integer";
    case detail::ScalarKind::uint: return "an unsigned integer";
  }
  return "";
}

detail::ScalarKind kind_of_gl_type(GLenum type) {
  switch (type) {
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4: return detail::ScalarKind::sint;
    case GL_UNSIGNED_INT:
    case GL_UNSIGNED_INT_VEC2:
    case GL_UNSIGNED_INT_VEC3:
    case GL_UNSIGNED_INT_VEC4: return detail::ScalarKind::uint;
    // Everything not listed, float vectors and matrices included, counts as floating.
    default: return detail::ScalarKind::floating;
  }
}

// Returns the first problem as text, or an empty string when the layouts are usable.
std::string vertex_layout_problem(const std::vector<VertexBufferLayout>& buffers) {
  if (buffers.size() > detail::max_vertex_buffers)
    return fmt::format("more than {} vertex buffers", detail::max_vertex_buffers);
  std::set<std::uint32_t> locations;
  for (std::size_t slot = 0; slot < buffers.size(); ++slot) {
    // GL reads a stride of 0 as "tightly packed", not as "the same element".
    if (buffers[slot].array_stride == 0 && !buffers[slot].attributes.empty())
      return fmt::format("vertex buffer {} has a stride of 0", slot);
    for (const auto& attribute : buffers[slot].attributes) {
      if (attribute.shader_location >= max_vertex_attributes)
        return fmt::format("location {} is over the limit of {} attributes", attribute.shader_location, max_vertex_attributes);
      // The set spans all buffers, so one location used in two different buffers is also rejected.
      if (!locations.insert(attribute.shader_location).second)
        return fmt::format("location {} is used twice", attribute.shader_location);
      const auto stride = buffers[slot].array_stride;
      // For example, float32x3 at offset 8 with stride 16 needs 8 + 12 = 20 bytes, which exceeds
      // 16 and fails.
      if (attribute.offset + detail::gl_format(attribute.format).size > stride)
        return fmt::format("the attribute at location {} reaches past the stride {}", attribute.shader_location, stride);
    }
  }
  return {};
}

// Returns an empty string on success, or the prefixed info log.
std::string link(GLuint program) {
  glLinkProgram(program);
  GLint ok = GL_FALSE, length = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return {};
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so data() is writable even when the log length is 0; the resize below cuts
  // the string at the first NUL.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  log.resize(std::strlen(log.c_str()));
  return "the stages do not link: " + log;
}

// Binds the program's uniform blocks and samplers to the layout's entries.
std::string connect_resources(detail::RenderPipelineState& pipeline) {
  const GLuint program = pipeline.program;
  std::array<char, 256> name{};
  GLint blocks = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
  // Each block's name must match a uniform_buffer entry. Binding points are handed out in order
  // found (0, 1, 2, and so on), and the block's data size is kept as min_size.
  for (GLuint block = 0; block < static_cast<GLuint>(blocks); ++block) {
    glGetActiveUniformBlockName(program, block, name.size(), nullptr, name.data());
    const auto found = find_binding(*pipeline.layout, name.data());
    if (!found || found->type != BindingType::uniform_buffer)
      return fmt::format("the uniform block '{}' is not a uniform buffer of the layout", name.data());
    GLint size = 0;
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    const auto point = static_cast<GLuint>(pipeline.uniforms.size());
    glUniformBlockBinding(program, block, point);
    pipeline.uniforms.push_back({found->slot, point, static_cast<std::uint64_t>(size)});
  }

  GLint uniforms = 0, max_units = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &max_units);
  // glUniform1i writes to the current program, so this one must be in use.
  glUseProgram(program);
  for (GLuint uniform = 0; uniform < static_cast<GLuint>(uniforms); ++uniform) {
    GLint block = -1, count = 0;
    GLenum type = 0;
    glGetActiveUniformsiv(program, 1, &uniform, GL_UNIFORM_BLOCK_INDEX, &block);
    // Members of uniform blocks were handled above; every other uniform must be a sampler.
    if (block != -1) continue;
    glGetActiveUniform(program, uniform, name.size(), nullptr, &count, &type, name.data());
    const std::string_view full = name.data();
    // Split at the first "__": "albedo__linear" names the texture entry "albedo" and the sampler
    // entry "linear".
    const auto split = full.find("__");
    if ((type != GL_SAMPLER_2D && type != GL_SAMPLER_2D_ARRAY) || split == std::string_view::npos)
      return fmt::format("the uniform '{}' is neither in a block nor a <texture>__<sampler> pair", full);
    const auto texture = find_binding(*pipeline.layout, full.substr(0, split));
    const auto sampler = find_binding(*pipeline.layout, full.substr(split + 2));
    const auto wanted = type == GL_SAMPLER_2D ? BindingType::texture_2d : BindingType::texture_2d_array;
    if (!texture || texture->type != wanted)
      return fmt::format("'{}' needs {} texture '{}' in the layout", full,
                         wanted == BindingType::texture_2d ? "a 2D" : "a 2D array", full.substr(0, split));
    if (!sampler || sampler->type != BindingType::sampler)
      return fmt::format("'{}' needs the sampler '{}' in the layout", full, full.substr(split + 2));
    // Units are handed out in order found; glUniform1i points the sampler uniform at its unit,
    // which bind_resources later fills.
    const auto unit = static_cast<GLuint>(pipeline.textures.size());
    if (unit >= static_cast<GLuint>(max_units)) return fmt::format("more than {} textures are sampled", max_units);
    glUniform1i(glGetUniformLocation(program, name.data()), static_cast<GLint>(unit));
    pipeline.textures.push_back({texture->slot, sampler->slot, unit});
  }
  return {};
}

// Every vertex input of the program must be fed by an attribute of its kind.
std::string check_vertex_inputs(const detail::RenderPipelineState& pipeline) {
  const GLuint program = pipeline.program;
  GLint inputs = 0;
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &inputs);
  std::array<char, 256> name{};
  for (GLuint input = 0; input < static_cast<GLuint>(inputs); ++input) {
    GLint count = 0;
    GLenum type = 0;
    glGetActiveAttrib(program, input, name.size(), nullptr, &count, &type, name.data());
    // Built-in inputs such as gl_VertexID are fed by GL, not by buffers.
    if (std::string_view(name.data()).starts_with("gl_")) continue;
    const GLint location = glGetAttribLocation(program, name.data());
    const VertexAttribute* fed = nullptr;
    for (const auto& buffer : pipeline.buffers)
      for (const auto& attribute : buffer.attributes)
        if (static_cast<GLint>(attribute.shader_location) == location) fed = &attribute;
    if (!fed) return fmt::format("the vertex input '{}' at location {} has no attribute", name.data(), location);
    // For example, an ivec4 input fed by a unorm8x4 attribute is signed integer in the shader but
    // float in the layout, and fails.
    const auto shader_kind = kind_of_gl_type(type);
    const auto layout_kind = detail::gl_format(fed->format).kind;
    if (shader_kind != layout_kind)
      return fmt::format("the vertex input '{}' at location {} is {} in the shader but {} in the layout", name.data(),
                         location, kind_name(shader_kind), kind_name(layout_kind));
  }
  return {};
}

// Returns the first problem or an empty string. The cheap descriptor checks run before any
// compiling or linking.
std::string build(detail::RenderPipelineState& pipeline, const RenderPipelineDescriptor& descriptor) {
  if (!descriptor.layout || !descriptor.layout->state()->valid) return "the pipeline layout is missing or invalid";
  if (!descriptor.vertex.module || !descriptor.fragment.module) return "a shader module is missing";
  if (detail::is_depth(descriptor.fragment.target.format)) return "the colour target has a depth format";
  if (descriptor.depth_stencil && !detail::is_depth(descriptor.depth_stencil->format))
    return "the depth state has a colour format";
  if (auto problem = vertex_layout_problem(descriptor.vertex.buffers); !problem.empty()) return problem;

  auto& vertex_module = *descriptor.vertex.module->state();
  auto& fragment_module = *descriptor.fragment.module->state();
  const auto& vertex = vertex_module.compile(detail::Stage::vertex, descriptor.vertex.entry_point);
  if (!vertex.shader)
    return fmt::format("the vertex entry point '{}' of {} does not compile: {}", descriptor.vertex.entry_point,
                       detail::describe("shader module", vertex_module.label), vertex.log);
  const auto& fragment = fragment_module.compile(detail::Stage::fragment, descriptor.fragment.entry_point);
  if (!fragment.shader)
    return fmt::format("the fragment entry point '{}' of {} does not compile: {}", descriptor.fragment.entry_point,
                       detail::describe("shader module", fragment_module.label), fragment.log);

  pipeline.program = glCreateProgram();
  glAttachShader(pipeline.program, vertex.shader);
  glAttachShader(pipeline.program, fragment.shader);
  auto problem = link(pipeline.program);
  // Detaching after link does not affect the linked program; the compiled shaders stay in the
  // modules' caches for other pipelines.
  glDetachShader(pipeline.program, vertex.shader);
  glDetachShader(pipeline.program, fragment.shader);
  // Resource matching and input checks run only on a program that linked.
  if (problem.empty()) problem = connect_resources(pipeline);
  if (problem.empty()) problem = check_vertex_inputs(pipeline);
  return problem;
}

}  // namespace

RenderPipeline Device::create_render_pipeline(const RenderPipelineDescriptor& descriptor) const {
  // The state object is created first, so a pipeline is returned even when the device is lost or
  // building fails.
  auto pipeline = std::make_shared<detail::RenderPipelineState>(state_, descriptor.label);
  const auto what = detail::describe("render pipeline", descriptor.label);
  if (!state_->use()) {
    state_->report(ErrorFilter::internal, what + ": the device is lost");
    return RenderPipeline(pipeline);
  }
  // Stored before build because connect_resources reads pipeline.layout; a missing layout is
  // reported inside build.
  if (descriptor.layout) pipeline->layout = descriptor.layout->state();
  pipeline->buffers = descriptor.vertex.buffers;
  pipeline->primitive = descriptor.primitive;
  pipeline->depth_stencil = descriptor.depth_stencil;
  pipeline->target = descriptor.fragment.target;
  if (auto problem = build(*pipeline, descriptor); !problem.empty()) {
    if (pipeline->program) glDeleteProgram(pipeline->program);
    pipeline->program = 0;
    state_->invalid(fmt::format("{}: {}", what, problem));
  }
  return RenderPipeline(pipeline);
}

}  // namespace kv_gpu
