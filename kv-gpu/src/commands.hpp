#pragma once

// Recorded GPU work, as it waits in a command buffer for the queue.

#include "kv_gpu/command.hpp"
#include "objects.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kv_gpu::detail {

struct BeginPass {
  std::shared_ptr<TextureState> color;
  std::optional<Color> clear_color;  // none loads
  std::shared_ptr<TextureState> depth;
  std::optional<float> clear_depth;
};
struct EndPass {};
struct SetPipeline {
  std::shared_ptr<RenderPipelineState> pipeline;
};
struct SetBindGroup {
  std::uint32_t index;
  std::shared_ptr<BindGroupState> group;
};
struct SetVertexBuffer {
  std::uint32_t slot;
  std::shared_ptr<BufferState> buffer;
};
struct SetIndexBuffer {
  std::shared_ptr<BufferState> buffer;
};
struct SetScissor {
  std::uint32_t x, y, width, height;
};
struct Draw {
  bool indexed;
  std::uint32_t count;
  std::uint32_t instance_count;
  std::uint32_t first;  // vertex, or index when indexed
  std::int32_t base_vertex;
  std::uint32_t first_instance;
};
struct CopyTextureToBuffer {
  std::shared_ptr<TextureState> texture;
  std::uint32_t mip_level;
  Origin3d origin;
  std::shared_ptr<BufferState> buffer;
  ImageDataLayout layout;
  Extent3d size;
};

using Command = std::variant<BeginPass, EndPass, SetPipeline, SetBindGroup, SetVertexBuffer, SetIndexBuffer,
                             SetScissor, Draw, CopyTextureToBuffer>;

// What recording knows of the open pass, to check each command as it comes.
struct PassRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TextureFormat color_format = TextureFormat::rgba8_unorm;
  std::optional<TextureFormat> depth_format;
  std::shared_ptr<RenderPipelineState> pipeline;
  std::shared_ptr<BindGroupState> groups[max_bind_groups];
  std::shared_ptr<BufferState> vertex_buffers[max_vertex_buffers];
  std::shared_ptr<BufferState> index_buffer;
};

struct EncoderState : Object {
  using Object::Object;

  void fail(std::string message) {
    if (error.empty()) error = std::move(message);
  }

  std::vector<Command> commands;
  std::string error;  // the first recording mistake
  std::optional<PassRecord> pass;
  bool finished = false;
};

struct CommandBufferState : Object {
  using Object::Object;

  std::vector<Command> commands;
  bool valid = false;
  bool submitted = false;
};

// Runs the commands; the device's context is current.
void execute(DeviceState& device, const std::vector<Command>& commands);

// Checks shared by texture writes and texture-to-buffer copies; each gives
// the problem, or nothing.
std::string region_problem(const TextureState& texture, std::uint32_t mip_level, Origin3d origin, Extent3d size);
std::string data_problem(const ImageDataLayout& layout, Extent3d size, std::uint32_t texel_size, std::uint64_t available);
std::uint32_t rows_per_image(const ImageDataLayout& layout, Extent3d size);

}  // namespace kv_gpu::detail
