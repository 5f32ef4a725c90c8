#pragma once

// The plain values of the GPU layer: formats, usages, states and errors,
// named as WebGPU names them.

#include "kv_gpu/flags.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv_gpu {

enum class TextureFormat { rgba8_unorm, bgra8_unorm, depth32_float };

enum class TextureUsage : std::uint32_t {
  none = 0,
  copy_src = 1 << 0,
  copy_dst = 1 << 1,
  texture_binding = 1 << 2,
  render_attachment = 1 << 4,
};
template <>
struct is_flags<TextureUsage> : std::true_type {};

enum class BufferUsage : std::uint32_t {
  none = 0,
  map_read = 1 << 0,
  copy_dst = 1 << 3,
  index = 1 << 4,
  vertex = 1 << 5,
  uniform = 1 << 6,
};
template <>
struct is_flags<BufferUsage> : std::true_type {};

enum class ColorWrites : std::uint32_t {
  none = 0,
  red = 1 << 0,
  green = 1 << 1,
  blue = 1 << 2,
  alpha = 1 << 3,
  color = red | green | blue,
  all = red | green | blue | alpha,
};
template <>
struct is_flags<ColorWrites> : std::true_type {};

struct Extent3d {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::uint32_t depth_or_array_layers = 1;
};

struct Origin3d {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t z = 0;  // the first array layer
};

struct Color {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 0;
};

// What a device may use. The defaults are WebGPU's default limits.
struct Limits {
  std::uint32_t max_texture_dimension_2d = 8192;
  std::uint32_t max_texture_array_layers = 256;
  std::uint64_t max_buffer_size = std::uint64_t{256} << 20;
};

enum class ErrorFilter { validation, out_of_memory, internal };

struct Error {
  ErrorFilter filter = ErrorFilter::validation;
  std::string message{};
};

enum class CompareFunction { never, less, equal, less_equal, greater, not_equal, greater_equal, always };

enum class AddressMode { clamp_to_edge, repeat, mirror_repeat };
enum class FilterMode { nearest, linear };

enum class FrontFace { ccw, cw };
enum class CullMode { none, front, back };

enum class VertexFormat { float32x2, float32x3, unorm8x4, uint8x4, uint32, sint16x2, sint16x4, sint32x4 };
enum class VertexStepMode { vertex, instance };

// Blending always adds the two weighted terms.
enum class BlendFactor { zero, one, src_alpha, one_minus_src_alpha };

struct BlendComponent {
  BlendFactor src_factor = BlendFactor::one;
  BlendFactor dst_factor = BlendFactor::zero;
};

struct BlendState {
  BlendComponent color{};
  BlendComponent alpha{};
};

// colour = src × src alpha + dst × (1 − src alpha); alpha = src + dst × (1 − src alpha).
inline constexpr BlendState alpha_blending{{BlendFactor::src_alpha, BlendFactor::one_minus_src_alpha},
                                           {BlendFactor::one, BlendFactor::one_minus_src_alpha}};

enum class LoadOp { clear, load };
// GL has no cheap way to drop an attachment's contents: discard keeps them.
enum class StoreOp { store, discard };

// GL swaps with an interval of 1 (fifo) or 0 (immediate); mailbox is never offered.
enum class PresentMode { fifo, immediate, mailbox };

// Why no frame could be had from a surface.
enum class SurfaceError { timeout, outdated, lost, out_of_memory };

std::string_view to_string(SurfaceError error);

}  // namespace kv_gpu
