#pragma once

// The device makes every object; its queue uploads data and runs command
// buffers.
//
// Errors follow WebGPU: creating an object never fails outright. A mistake
// (a validation error), an allocation that fails (out of memory) or a driver
// fault (internal) is reported to the innermost error scope whose filter
// matches, and the object made is invalid: using it is a validation error
// too. With no matching scope the error is logged (target "kv_gpu").
//
// All calls happen on one thread, the one that made the device.

#include "kv_core/result.hpp"
#include "kv_gpu/binding.hpp"
#include "kv_gpu/command.hpp"
#include "kv_gpu/handle.hpp"
#include "kv_gpu/pipeline.hpp"
#include "kv_gpu/resources.hpp"
#include "kv_gpu/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv_gpu {

namespace detail {
struct DeviceState;
}  // namespace detail

class Queue : public detail::Handle<detail::DeviceState> {
 public:
  using Handle::Handle;

  void write_buffer(const Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) const;
  // Rows of `data` go from the top row of the region down.
  void write_texture(const ImageCopyTexture& destination, std::span<const std::byte> data,
                     const ImageDataLayout& layout, Extent3d size) const;
  void submit(CommandBuffer&& commands) const;
};

class Device : public detail::Handle<detail::DeviceState> {
 public:
  using Handle::Handle;

  Queue queue() const;
  // The limits asked for when the device was made; the device keeps to them.
  const Limits& limits() const;

  Buffer create_buffer(const BufferDescriptor& descriptor) const;
  Buffer create_buffer_init(const BufferInitDescriptor& descriptor) const;
  Texture create_texture(const TextureDescriptor& descriptor) const;
  Sampler create_sampler(const SamplerDescriptor& descriptor) const;
  BindGroupLayout create_bind_group_layout(const BindGroupLayoutDescriptor& descriptor) const;
  BindGroup create_bind_group(const BindGroupDescriptor& descriptor) const;
  PipelineLayout create_pipeline_layout(const PipelineLayoutDescriptor& descriptor) const;
  ShaderModule create_shader_module(const ShaderModuleDescriptor& descriptor) const;
  RenderPipeline create_render_pipeline(const RenderPipelineDescriptor& descriptor) const;
  CommandEncoder create_command_encoder(std::string label = {}) const;

  void push_error_scope(ErrorFilter filter) const;
  // The first error caught since the matching push, if any. Popping with no
  // scope pushed gives a validation error.
  std::optional<Error> pop_error_scope() const;

  // Waits for the submitted work and delivers the results of map_read
  // requests. Fails when the device can no longer run (its window is gone).
  kv_core::Status poll() const;
};

}  // namespace kv_gpu
