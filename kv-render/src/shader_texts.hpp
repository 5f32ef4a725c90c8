#pragma once

// The renderer's shader texts, compiled in from kv-render/shaders in the
// order of its files.cmake.

#include <array>
#include <cstddef>
#include <string_view>

namespace kv_render::pipelines {

struct ShaderText {
  std::string_view path;  // inside kv-render/shaders
  std::string_view text;
};

inline constexpr std::size_t shader_text_count = 8;

extern const std::array<ShaderText, shader_text_count> shader_texts;

// The text of a file of the table.
std::string_view shader_text(std::string_view path);

}  // namespace kv_render::pipelines
