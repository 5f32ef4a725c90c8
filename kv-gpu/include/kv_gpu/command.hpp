#pragma once

// Recording GPU work: command encoders, render passes, command buffers.
// Nothing runs until the command buffer is submitted to the queue.
// Recording mistakes are found as they are recorded and reported (to the
// error scopes) by CommandEncoder::finish; such a command buffer does nothing.

#include "kv_gpu/binding.hpp"
#include "kv_gpu/handle.hpp"
#include "kv_gpu/pipeline.hpp"
#include "kv_gpu/resources.hpp"
#include "kv_gpu/types.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kv_gpu {

namespace detail {
struct EncoderState;
struct CommandBufferState;
}  // namespace detail

struct RenderPassColorAttachment {
  const TextureView* view = nullptr;
  LoadOp load = LoadOp::clear;
  Color clear_value{};
  StoreOp store = StoreOp::store;
};

struct RenderPassDepthAttachment {
  const TextureView* view = nullptr;
  LoadOp load = LoadOp::clear;
  float clear_value = 0;
  StoreOp store = StoreOp::store;
};

// Attachments are views of textures with one layer and one level.
struct RenderPassDescriptor {
  std::string label{};
  RenderPassColorAttachment color{};
  std::optional<RenderPassDepthAttachment> depth{};
};

struct ImageCopyTexture {
  const Texture* texture = nullptr;
  std::uint32_t mip_level = 0;
  Origin3d origin{};
};

struct ImageDataLayout {
  std::uint64_t offset = 0;
  std::uint32_t bytes_per_row = 0;
  std::uint32_t rows_per_image = 0;  // 0: the copy's height
};

struct ImageCopyBuffer {
  const Buffer* buffer = nullptr;
  ImageDataLayout layout{};
};

class CommandBuffer : public detail::Handle<detail::CommandBufferState> {
 public:
  using Handle::Handle;
};

// An open render pass; ends with end() or when it goes. Index buffers hold
// 32-bit indices; buffers are bound whole. The scissor starts as the whole
// attachment.
class RenderPass {
 public:
  explicit RenderPass(std::shared_ptr<detail::EncoderState> encoder);
  RenderPass(RenderPass&&) noexcept = default;
  RenderPass& operator=(RenderPass&& other) noexcept;
  RenderPass(const RenderPass&) = delete;
  RenderPass& operator=(const RenderPass&) = delete;
  ~RenderPass();

  void set_pipeline(const RenderPipeline& pipeline);
  void set_bind_group(std::uint32_t index, const BindGroup& group);
  void set_vertex_buffer(std::uint32_t slot, const Buffer& buffer);
  void set_index_buffer(const Buffer& buffer);
  void set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
  void draw(std::uint32_t vertex_count, std::uint32_t instance_count = 1, std::uint32_t first_vertex = 0,
            std::uint32_t first_instance = 0);
  void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count = 1, std::uint32_t first_index = 0,
                    std::int32_t base_vertex = 0, std::uint32_t first_instance = 0);
  void end();

 private:
  std::shared_ptr<detail::EncoderState> encoder_;
};

class CommandEncoder : public detail::Handle<detail::EncoderState> {
 public:
  using Handle::Handle;

  // Only one pass may be open at a time; the encoder records nothing else
  // meanwhile.
  RenderPass begin_render_pass(const RenderPassDescriptor& descriptor);
  // bytes_per_row must be a multiple of 256.
  void copy_texture_to_buffer(const ImageCopyTexture& source, const ImageCopyBuffer& destination, Extent3d size);
  CommandBuffer finish();
};

}  // namespace kv_gpu
