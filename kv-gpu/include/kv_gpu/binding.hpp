#pragma once

// Bind group layouts, bind groups and pipeline layouts.
//
// GLSL 3.30 has no binding numbers, so each layout entry also carries the
// name the shaders use for it (see pipeline.hpp for how shaders name them).

#include "kv_gpu/handle.hpp"
#include "kv_gpu/resources.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kv_gpu {

namespace detail {
struct BindGroupLayoutState;
struct BindGroupState;
struct PipelineLayoutState;
}  // namespace detail

// Textures hold filterable floats; samplers filter.
enum class BindingType { uniform_buffer, sampler, texture_2d, texture_2d_array };

struct BindGroupLayoutEntry {
  std::uint32_t binding = 0;
  std::string name{};  // the shaders' name for it
  BindingType type = BindingType::uniform_buffer;
};

struct BindGroupLayoutDescriptor {
  std::string label{};
  std::vector<BindGroupLayoutEntry> entries{};
};

class BindGroupLayout : public detail::Handle<detail::BindGroupLayoutState> {
 public:
  using Handle::Handle;
};

// Buffers are bound whole.
using BindingResource = std::variant<const Buffer*, const TextureView*, const Sampler*>;

struct BindGroupEntry {
  std::uint32_t binding = 0;
  BindingResource resource{};
};

struct BindGroupDescriptor {
  std::string label{};
  const BindGroupLayout* layout = nullptr;
  std::vector<BindGroupEntry> entries{};
};

class BindGroup : public detail::Handle<detail::BindGroupState> {
 public:
  using Handle::Handle;
};

struct PipelineLayoutDescriptor {
  std::string label{};
  std::vector<const BindGroupLayout*> bind_group_layouts{};  // group 0, 1, ...
};

class PipelineLayout : public detail::Handle<detail::PipelineLayoutState> {
 public:
  using Handle::Handle;
};

}  // namespace kv_gpu
