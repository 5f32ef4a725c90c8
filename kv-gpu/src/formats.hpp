#pragma once

// How the layer's formats look to OpenGL.

#include "kv_gpu/types.hpp"

#include <epoxy/gl.h>

#include <cstdint>

namespace kv_gpu::detail {

struct GlTextureFormat {
  GLenum internal_format;
  GLenum format;  // of the bytes moved in and out
  GLenum type;
  GLenum attachment;
  std::uint32_t texel_size;
};

GlTextureFormat gl_format(TextureFormat format);
bool is_depth(TextureFormat format);

// What a shader sees of an attribute: floats, signed or unsigned integers.
enum class ScalarKind { floating, sint, uint };

struct GlVertexFormat {
  GLint components;
  GLenum type;
  ScalarKind kind;
  bool normalized;
  std::uint32_t size;
};

GlVertexFormat gl_format(VertexFormat format);

GLenum gl_compare(CompareFunction function);
GLenum gl_blend_factor(BlendFactor factor);
GLenum gl_address_mode(AddressMode mode);

}  // namespace kv_gpu::detail
