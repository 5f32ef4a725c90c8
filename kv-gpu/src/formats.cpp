/*
 * Translates the layer's enums into OpenGL enums and format descriptions, each with a switch. A
 * value that matches no case falls through to a fallback: a zeroed struct for formats, GL_ALWAYS
 * for comparisons, GL_ONE for blend factors and GL_CLAMP_TO_EDGE for address modes. The texture
 * table supplies the attachment point and texel size used by texture copies. The vertex table
 * supplies the scalar kind, which picks the integer or float attribute call, and the byte size,
 * which is checked against the buffer stride.
 */
#include "formats.hpp"

namespace kv_gpu::detail {

GlTextureFormat gl_format(TextureFormat format) {
  switch (format) {
    case TextureFormat::rgba8_unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_ATTACHMENT0, 4};
    // Stored as ordinary RGBA8; GL_BGRA only describes the byte order of data moved in and out.
    case TextureFormat::bgra8_unorm: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, GL_COLOR_ATTACHMENT0, 4};
    case TextureFormat::depth32_float:
      return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_ATTACHMENT, 4};
  }
  return {};
}

// Only depth32_float counts as a depth format.
bool is_depth(TextureFormat format) { return format == TextureFormat::depth32_float; }

GlVertexFormat gl_format(VertexFormat format) {
  switch (format) {
    // The size is components × bytes per component: 2 × 4 = 8.
    case VertexFormat::float32x2: return {2, GL_FLOAT, ScalarKind::floating, false, 8};
    case VertexFormat::float32x3: return {3, GL_FLOAT, ScalarKind::floating, false, 12};
    // Normalized bytes reach the shader as floats from 0 to 1, while uint8x4 below, with the same
    // bytes, reaches it as unsigned integers.
    case VertexFormat::unorm8x4: return {4, GL_UNSIGNED_BYTE, ScalarKind::floating, true, 4};
    case VertexFormat::uint8x4: return {4, GL_UNSIGNED_BYTE, ScalarKind::uint, false, 4};
    case VertexFormat::uint32: return {1, GL_UNSIGNED_INT, ScalarKind::uint, false, 4};
    case VertexFormat::sint16x2: return {2, GL_SHORT, ScalarKind::sint, false, 4};
    case VertexFormat::sint16x4: return {4, GL_SHORT, ScalarKind::sint, false, 8};
    case VertexFormat::sint32x4: return {4, GL_INT, ScalarKind::sint, false, 16};
  }
  return {};
}

GLenum gl_compare(CompareFunction function) {
  switch (function) {
    case CompareFunction::never: return GL_NEVER;
    case CompareFunction::less: return GL_LESS;
    case CompareFunction::equal: return GL_EQUAL;
    case CompareFunction::less_equal: return GL_LEQUAL;
    case CompareFunction::greater: return GL_GREATER;
    case CompareFunction::not_equal: return GL_NOTEQUAL;
    case CompareFunction::greater_equal: return GL_GEQUAL;
    case CompareFunction::always: return GL_ALWAYS;
  }
  return GL_ALWAYS;
}

GLenum gl_blend_factor(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::zero: return GL_ZERO;
    case BlendFactor::one: return GL_ONE;
    case BlendFactor::src_alpha: return GL_SRC_ALPHA;
    case BlendFactor::one_minus_src_alpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

GLenum gl_address_mode(AddressMode mode) {
  switch (mode) {
    case AddressMode::clamp_to_edge: return GL_CLAMP_TO_EDGE;
    case AddressMode::repeat: return GL_REPEAT;
    case AddressMode::mirror_repeat: return GL_MIRRORED_REPEAT;
  }
  return GL_CLAMP_TO_EDGE;
}

}  // namespace kv_gpu::detail
