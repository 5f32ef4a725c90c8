/*
 * Creates textures, texture views and samplers as GL objects, and frees them when their state
 * objects go. create_texture validates the descriptor with texture_problem and then allocates
 * every mip level zero-filled. On any failure it still returns a Texture whose name stays 0, which
 * later calls such as write_texture and create_view treat as invalid. Views only check that the
 * requested dimension matches the texture's layer count. Samplers map filter and address modes
 * onto GL sampler parameters.
 */
#include "device_state.hpp"
#include "formats.hpp"
#include "kv_gpu/device.hpp"
#include "objects.hpp"

#include <algorithm>
#include <bit>
#include <vector>

namespace kv_gpu {

namespace detail {

TextureState::~TextureState() {
  // Name 0 marks a texture that was never made on the GPU or was dropped after running out of
  // memory; nothing is deleted then.
  if (name && device->use()) glDeleteTextures(1, &name);
}

SamplerState::~SamplerState() {
  if (name && device->use()) glDeleteSamplers(1, &name);
}

}  // namespace detail

namespace {

std::string texture_problem(const TextureDescriptor& texture, const Limits& limits) {
  const auto [width, height, layers] = texture.size;
  if (width == 0 || height == 0 || layers == 0) return "a texture needs at least one texel and one layer";
  if (std::max(width, height) > limits.max_texture_dimension_2d)
    return fmt::format("{} x {} is over the limit {}", width, height, limits.max_texture_dimension_2d);
  if (layers > limits.max_texture_array_layers)
    return fmt::format("{} layers are over the limit {}", layers, limits.max_texture_array_layers);
  // A full chain has bit_width of the larger side in levels: 8 x 8 gives 4 (8, 4, 2, 1) and 5 x 3
  // gives 3 (5, 2, 1).
  const auto levels = static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
  if (texture.mip_level_count == 0 || texture.mip_level_count > levels)
    return fmt::format("{} mip levels do not fit a {} x {} texture", texture.mip_level_count, width, height);
  if (texture.usage == TextureUsage::none) return "a texture needs a usage";
  if (detail::is_depth(texture.format) && contains(texture.usage, TextureUsage::copy_dst))
    return "depth textures cannot be copied into";
  return {};
}

}  // namespace

Texture Device::create_texture(const TextureDescriptor& descriptor) const {
  auto& device = *state_;
  auto texture = std::make_shared<detail::TextureState>(state_, descriptor.label);
  texture->size = descriptor.size;
  texture->mip_level_count = descriptor.mip_level_count;
  texture->format = descriptor.format;
  texture->usage = descriptor.usage;
  // A single layer always becomes GL_TEXTURE_2D, and write_texture and create_view choose by the
  // same rule.
  texture->target = descriptor.size.depth_or_array_layers > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
  const auto what = detail::describe("texture", descriptor.label);
  // The state is filled in before validation, so even an invalid texture reports its size, format
  // and usage.
  if (auto problem = texture_problem(descriptor, device.limits); !problem.empty()) {
    device.invalid(fmt::format("{}: {}", what, problem));
    return Texture(texture);
  }
  if (!device.use()) {
    device.report(ErrorFilter::internal, what + ": the device is lost");
    return Texture(texture);
  }

  const auto gl = detail::gl_format(descriptor.format);
  const auto [width, height, layers] = descriptor.size;
  glGenTextures(1, &texture->name);
  glBindTexture(texture->target, texture->name);
  glTexParameteri(texture->target, GL_TEXTURE_BASE_LEVEL, 0);
  // Capping MAX_LEVEL at the last level made keeps a texture that has fewer levels than a full
  // chain complete for sampling.
  glTexParameteri(texture->target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(descriptor.mip_level_count - 1));
  // Every level starts as zeros, so level 0's worth of zeros serves them all.
  const std::vector<std::byte> zeros(std::size_t{width} * height * layers * gl.texel_size);
  for (std::uint32_t level = 0; level < descriptor.mip_level_count; ++level) {
    // Halving stops at 1: width 5 at level 2 is 5 >> 2 = 1, and at level 3 the result is 0, which
    // clamps to 1.
    const auto w = static_cast<GLsizei>(std::max(width >> level, 1u));
    const auto h = static_cast<GLsizei>(std::max(height >> level, 1u));
    if (texture->target == GL_TEXTURE_2D)
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(gl.internal_format), w, h, 0, gl.format,
                   gl.type, zeros.data());
    else
      glTexImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), static_cast<GLint>(gl.internal_format), w, h,
                   static_cast<GLsizei>(layers), 0, gl.format, gl.type, zeros.data());
  }
  // A failed allocation frees the texture and leaves name 0, the same mark as any other invalid
  // texture.
  if (device.out_of_memory(what)) {
    glDeleteTextures(1, &texture->name);
    texture->name = 0;
  }
  return Texture(texture);
}

TextureView Texture::create_view(const TextureViewDescriptor& descriptor) const {
  auto view = std::make_shared<detail::TextureViewState>();
  view->texture = state_;
  view->label = descriptor.label;
  // Only the natural dimension is accepted: more than one layer needs d2_array, and one layer
  // needs d2.
  const auto natural = state_->size.depth_or_array_layers > 1 ? TextureViewDimension::d2_array : TextureViewDimension::d2;
  view->dimension = descriptor.dimension.value_or(natural);
  view->valid = state_->name != 0;
  if (view->dimension != natural) {
    view->valid = false;
    state_->device->invalid(fmt::format("{} of {}: {} layers are viewed as {}", detail::describe("view", view->label),
                                        detail::describe("texture", state_->label), state_->size.depth_or_array_layers,
                                        natural == TextureViewDimension::d2 ? "an array" : "one 2D texture"));
  }
  return TextureView(view);
}

Extent3d Texture::size() const { return state_->size; }

std::uint32_t Texture::mip_level_count() const { return state_->mip_level_count; }

TextureFormat Texture::format() const { return state_->format; }

TextureUsage Texture::usage() const { return state_->usage; }

Sampler Device::create_sampler(const SamplerDescriptor& descriptor) const {
  auto sampler = std::make_shared<detail::SamplerState>(state_, descriptor.label);
  if (!state_->use()) {
    // When the device is lost, the sampler comes back with name 0.
    state_->report(ErrorFilter::internal, detail::describe("sampler", descriptor.label) + ": the device is lost");
    return Sampler(sampler);
  }
  const bool linear = descriptor.min_filter == FilterMode::linear;
  const bool linear_mips = descriptor.mipmap_filter == FilterMode::linear;
  // The min filter always uses mipmaps; for example, linear min with nearest mips gives
  // GL_LINEAR_MIPMAP_NEAREST.
  const GLint min_filter = linear ? (linear_mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                  : (linear_mips ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  glGenSamplers(1, &sampler->name);
  const GLuint name = sampler->name;
  glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min_filter);
  glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, descriptor.mag_filter == FilterMode::linear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(detail::gl_address_mode(descriptor.address_mode_u)));
  glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(detail::gl_address_mode(descriptor.address_mode_v)));
  glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, descriptor.lod_min_clamp);
  glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, descriptor.lod_max_clamp);
  return Sampler(sampler);
}

}  // namespace kv_gpu
