/*
 * Turns a shader module's source into GL shader objects, one per stage and entry point, each
 * compiled on first request and then cached. stage_text wraps the shared source in defines that
 * select the stage and rename the chosen entry point to kv_entry. It also supplies a main that
 * calls kv_entry, and adds a clip-space fixup to vertex stages when the device lacks clip control.
 * create_shader_module only stores the source; errors surface later as the log of a Compiled
 * entry.
 */
#include "device_state.hpp"
#include "kv_gpu/device.hpp"
#include "objects.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kv_gpu {

namespace detail {

namespace {

// The entry point is pasted into a #define, so only identifiers pass: "vs_main" does, "2d" and
// "vs-main" do not.
bool is_name(const std::string& text) {
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  return !text.empty() && !std::isdigit(static_cast<unsigned char>(text[0])) && std::all_of(text.begin(), text.end(), word);
}

// The text compiled for one stage and entry point (see pipeline.hpp).
std::string stage_text(Stage stage, const std::string& entry_point, const std::string& source, bool clip_control) {
  // Worked z remap: z = 0.5w becomes 2 * 0.5w - w = 0, the middle of GL's -w..w.
  const bool vertex = stage == Stage::vertex;
  // Without glClipControl the vertex stage turns WebGPU's clip space into
  // GL's: y upside down (rows are stored from the top) and z from 0..w to -w..w.
  const char* to_gl_clip_space = vertex && !clip_control
                                     ? "  gl_Position.y = -gl_Position.y;\n"
                                       "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
                                     : "";
  return fmt::format(
      "#version 330 core\n#define {} 1\n#define VARYING {}\n#define {} kv_entry\n#line 1\n{}\n"
      "void main() {{\n  kv_entry();\n{}}}\n",
      vertex ? "VERTEX_SHADER" : "FRAGMENT_SHADER", vertex ? "out" : "in", entry_point, source, to_gl_clip_space);
}

}  // namespace

// Every cached entry is deleted, including the 0 left by a failed compile, which GL ignores.
ShaderModuleState::~ShaderModuleState() {
  if (!device->use()) return;
  for (auto& [key, result] : compiled) glDeleteShader(result.shader);
}

const ShaderModuleState::Compiled& ShaderModuleState::compile(Stage stage, const std::string& entry_point) {
  // try_emplace makes the entry on first request. Failures are cached too, so a bad entry point or
  // source returns the same log without recompiling.
  auto [found, added] = compiled.try_emplace({stage, entry_point});
  Compiled& result = found->second;
  if (!added) return result;
  if (!is_name(entry_point)) {
    result.log = "the entry point is not a name";
    return result;
  }
  const auto text = stage_text(stage, entry_point, source, device->clip_control);
  const char* texts[] = {text.c_str()};
  result.shader = glCreateShader(stage == Stage::vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  glShaderSource(result.shader, 1, texts, nullptr);
  glCompileShader(result.shader);
  GLint ok = GL_FALSE, length = 0;
  glGetShaderiv(result.shader, GL_COMPILE_STATUS, &ok);
  glGetShaderiv(result.shader, GL_INFO_LOG_LENGTH, &length);
  if (!ok) {
    // At least one byte is allocated so GL has room for its terminating nul even when the log is
    // empty; the resize to strlen then drops that nul.
    result.log.resize(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(result.shader, length, nullptr, result.log.data());
    result.log.resize(std::strlen(result.log.c_str()));
    // A failed shader is deleted at once, and shader 0 marks the failure next to the log.
    glDeleteShader(result.shader);
    result.shader = 0;
  }
  return result;
}

}  // namespace detail

ShaderModule Device::create_shader_module(const ShaderModuleDescriptor& descriptor) const {
  auto module = std::make_shared<detail::ShaderModuleState>(state_, descriptor.label);
  module->source = descriptor.source;
  return ShaderModule(module);
}

}  // namespace kv_gpu
