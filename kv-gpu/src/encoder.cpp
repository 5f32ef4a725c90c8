/*
 * Records GPU commands into an encoder and checks each one against what is already recorded, so
 * only commands that passed reach execution. A mistake does not stop recording: the encoder keeps
 * the first one, and finish reports it as a validation error and returns a command buffer with no
 * commands. begin_render_pass stores a PassRecord that the RenderPass methods read and update;
 * end, the destructor or move assignment closes the pass with EndPass. A RenderPass without an
 * encoder ignores every call.
 */
#include "commands.hpp"
#include "formats.hpp"
#include "kv_gpu/command.hpp"
#include "kv_gpu/device.hpp"

#include <algorithm>

namespace kv_gpu {

namespace {

using detail::PassRecord;

// Why a view cannot be drawn into; empty when it can.
std::string attachment_problem(const TextureView* view, bool depth) {
  // Null and invalid views are caught before the texture is dereferenced.
  if (!view || !view->state()->valid) return "the view is missing or invalid";
  const auto& texture = *view->state()->texture;
  if (!contains(texture.usage, TextureUsage::render_attachment))
    return fmt::format("{} was not made to be drawn into", detail::describe("texture", texture.label));
  // Only single-layer, single-level textures can be attachments.
  if (texture.size.depth_or_array_layers != 1 || texture.mip_level_count != 1)
    return fmt::format("{} has more than one layer or level", detail::describe("texture", texture.label));
  // A depth format is required exactly where a depth attachment is expected, and a colour format
  // everywhere else.
  if (detail::is_depth(texture.format) != depth)
    return fmt::format("{} is not a {} texture", detail::describe("texture", texture.label), depth ? "depth" : "colour");
  return {};
}

// The bytes a draw reads from a buffer: elements first .. first + count of
// `stride` bytes, the last only as far as its attributes reach.
std::uint64_t reach(const VertexBufferLayout& layout, std::uint32_t first, std::uint32_t count) {
  // last is the furthest byte any attribute reaches within one element: attributes at offset 0 of
  // size 12 and offset 12 of size 8 give 20.
  std::uint64_t last = 0;
  for (const auto& attribute : layout.attributes)
    last = std::max(last, attribute.offset + detail::gl_format(attribute.format).size);
  // With a stride of 20, first 2 and count 3, the read ends at 20 * 4 + 20 = 100. A count of 0
  // reads nothing and avoids the wrapping minus one.
  return count == 0 ? 0 : layout.array_stride * (std::uint64_t{first} + count - 1) + last;
}

std::string draw_problem(const PassRecord& pass, const detail::Draw& draw) {
  if (!pass.pipeline) return "no pipeline is set";
  const auto& pipeline = *pass.pipeline;
  const auto& groups = pipeline.layout->groups;
  // Every group the pipeline layout expects must be bound and have matching entries; bound slots
  // past the layout's groups are ignored.
  for (std::uint32_t index = 0; index < groups.size(); ++index) {
    const auto& group = pass.groups[index];
    if (!group || !detail::same_entries(*group->layout, *groups[index]))
      return fmt::format("bind group {} is missing or does not fit {}", index,
                         detail::describe("render pipeline", pipeline.label));
  }
  for (const auto& uniform : pipeline.uniforms) {
    // The index relies on the loop above having confirmed that every group of the layout is bound.
    const auto& bound = pass.groups[uniform.buffer.group]->resources[uniform.buffer.entry];
    const auto& buffer = std::get<std::shared_ptr<detail::BufferState>>(bound);
    if (buffer->size < uniform.min_size)
      return fmt::format("{} holds {} bytes where the shaders read {}", detail::describe("buffer", buffer->label),
                         buffer->size, uniform.min_size);
  }
  for (std::uint32_t slot = 0; slot < pipeline.buffers.size(); ++slot) {
    const auto& buffer = pass.vertex_buffers[slot];
    if (!buffer) return fmt::format("vertex buffer {} is not set", slot);
    const auto& layout = pipeline.buffers[slot];
    const bool per_instance = layout.step_mode == VertexStepMode::instance;
    // Per-vertex buffers of indexed draws are skipped, but per-instance buffers are still checked.
    if (draw.indexed && !per_instance) continue;  // indices are not checked against the vertices
    const auto needed = per_instance ? reach(layout, draw.first_instance, draw.instance_count)
                                     : reach(layout, draw.first, draw.count);
    if (needed > buffer->size)
      return fmt::format("the draw reads {} bytes of vertex buffer {} ('{}'), which holds {}", needed, slot,
                         buffer->label, buffer->size);
  }
  if (draw.indexed) {
    if (!pass.index_buffer) return "no index buffer is set";
    // Each index takes 4 bytes, so first 10 and count 6 need 64 bytes.
    const auto needed = (std::uint64_t{draw.first} + draw.count) * 4;
    if (needed > pass.index_buffer->size)
      return fmt::format("the draw reads {} bytes of indices from {}, which holds {}", needed,
                         detail::describe("buffer", pass.index_buffer->label), pass.index_buffer->size);
  }
  return {};
}

// Checks a buffer bound in a pass; empty when it is fine.
std::string bound_buffer_problem(const Buffer& buffer, BufferUsage usage, std::string_view use) {
  const auto& state = *buffer.state();
  if (!state.name) return fmt::format("{} is invalid", detail::describe("buffer", state.label));
  if (!contains(state.usage, usage))
    return fmt::format("{} was not made to be {}", detail::describe("buffer", state.label), use);
  // An empty buffer cannot be bound even if its usage fits.
  if (state.size == 0) return "buffer slices can not be empty";
  return {};
}

}  // namespace

CommandEncoder Device::create_command_encoder(std::string label) const {
  return CommandEncoder(std::make_shared<detail::EncoderState>(state_, std::move(label)));
}

RenderPass CommandEncoder::begin_render_pass(const RenderPassDescriptor& descriptor) {
  auto& encoder = *state_;
  const auto what = detail::describe("render pass", descriptor.label);
  // One pass at a time and none after finish; the returned RenderPass has no encoder, so all of
  // its calls do nothing.
  if (encoder.finished || encoder.pass) {
    encoder.fail(what + ": the encoder is finished or has a pass open");
    return RenderPass(nullptr);
  }
  PassRecord pass;
  detail::BeginPass begin;
  const auto& color = descriptor.color;
  // A bad attachment records the failure, but the pass still opens, so later pass calls and the
  // closing EndPass stay balanced; finish will discard everything anyway.
  if (auto problem = attachment_problem(color.view, false); !problem.empty()) {
    encoder.fail(fmt::format("{}: colour attachment: {}", what, problem));
  } else {
    begin.color = color.view->state()->texture;
    pass.width = begin.color->size.width;
    pass.height = begin.color->size.height;
    pass.color_format = begin.color->format;
    // When clear_color is left empty the pass loads the existing contents.
    if (color.load == LoadOp::clear) begin.clear_color = color.clear_value;
  }
  if (const auto& depth = descriptor.depth) {
    if (auto problem = attachment_problem(depth->view, true); !problem.empty()) {
      encoder.fail(fmt::format("{}: depth attachment: {}", what, problem));
    } else {
      begin.depth = depth->view->state()->texture;
      pass.depth_format = begin.depth->format;
      // The sizes are compared only when the colour attachment was valid, because otherwise there
      // is no width or height to compare against.
      if (begin.color && (begin.depth->size.width != pass.width || begin.depth->size.height != pass.height))
        encoder.fail(what + ": the attachments differ in size");
      if (depth->load == LoadOp::clear) begin.clear_depth = depth->clear_value;
    }
  }
  // The record lives in the encoder until RenderPass::end resets it.
  encoder.pass = std::move(pass);
  encoder.commands.emplace_back(std::move(begin));
  return RenderPass(state_);
}

void CommandEncoder::copy_texture_to_buffer(const ImageCopyTexture& source, const ImageCopyBuffer& destination,
                                            Extent3d size) {
  auto& encoder = *state_;
  // The checks run in order, so the null and invalid tests come before any state is dereferenced,
  // and the first problem found wins.
  auto problem = [&]() -> std::string {
    if (encoder.finished || encoder.pass) return "the encoder is finished or has a pass open";
    if (!source.texture || !source.texture->state()->name) return "the texture is missing or invalid";
    if (!destination.buffer || !destination.buffer->state()->name) return "the buffer is missing or invalid";
    const auto& texture = *source.texture->state();
    const auto& buffer = *destination.buffer->state();
    if (!contains(texture.usage, TextureUsage::copy_src))
      return detail::describe("texture", texture.label) + " was not made to be copied from";
    if (!contains(buffer.usage, BufferUsage::copy_dst))
      return detail::describe("buffer", buffer.label) + " was not made to be copied into";
    // The row pitch of the destination buffer must be a multiple of 256: 512 passes, 300 is
    // refused.
    if (destination.layout.bytes_per_row % 256)
      return fmt::format("{} bytes per row are not a multiple of 256", destination.layout.bytes_per_row);
    if (auto region = detail::region_problem(texture, source.mip_level, source.origin, size); !region.empty())
      return region;
    // The texel size comes from the texture's GL format, so the buffer check uses the bytes each
    // texel really takes.
    return detail::data_problem(destination.layout, size, detail::gl_format(texture.format).texel_size, buffer.size);
  }();
  if (!problem.empty()) return encoder.fail("copy from texture to buffer: " + problem);
  encoder.commands.emplace_back(detail::CopyTextureToBuffer{source.texture->state(), source.mip_level, source.origin,
                                                            destination.buffer->state(), destination.layout, size});
}

CommandBuffer CommandEncoder::finish() {
  auto& encoder = *state_;
  // Both mistakes are recorded, and the encoder is still marked finished; a second finish fails
  // with "already finished".
  if (encoder.pass) encoder.fail("a render pass is still open");
  if (encoder.finished) encoder.fail("the encoder is already finished");
  encoder.finished = true;
  // A command buffer is made even on failure; valid stays false and it carries no commands.
  auto buffer = std::make_shared<detail::CommandBufferState>(encoder.device, encoder.label);
  if (!encoder.error.empty()) {
    encoder.device->invalid(fmt::format("{}: {}", detail::describe("command encoder", encoder.label), encoder.error));
    return CommandBuffer(buffer);
  }
  // Moving the commands out leaves the encoder empty.
  buffer->commands = std::move(encoder.commands);
  buffer->valid = true;
  return CommandBuffer(buffer);
}

RenderPass::RenderPass(std::shared_ptr<detail::EncoderState> encoder) : encoder_(std::move(encoder)) {}

// Move assignment first ends the pass this object held, then takes over the other's encoder.
RenderPass& RenderPass::operator=(RenderPass&& other) noexcept {
  if (this != &other) {
    end();
    encoder_ = std::move(other.encoder_);
  }
  return *this;
}

RenderPass::~RenderPass() { end(); }

void RenderPass::end() {
  // end can be called many times; the first call clears encoder_, so only one EndPass is recorded.
  if (!encoder_) return;
  encoder_->commands.emplace_back(detail::EndPass{});
  encoder_->pass.reset();
  encoder_ = nullptr;
}

void RenderPass::set_pipeline(const RenderPipeline& pipeline) {
  if (!encoder_) return;
  // A set encoder_ always has an open pass, because begin_render_pass sets the record before
  // returning a RenderPass tied to the encoder.
  auto& pass = *encoder_->pass;
  const auto& state = *pipeline.state();
  const auto what = detail::describe("render pipeline", state.label);
  if (!state.program) return encoder_->fail(what + " is invalid");
  // The colour format must match exactly; a pass with no depth attachment takes only pipelines
  // without depth_stencil, and the other way round.
  if (state.target.format != pass.color_format) return encoder_->fail(what + " draws another colour format");
  const auto depth = state.depth_stencil ? std::optional(state.depth_stencil->format) : std::nullopt;
  if (depth != pass.depth_format) return encoder_->fail(what + " does not fit the pass's depth attachment");
  // The record changes only on success, so a refused pipeline leaves the previous one in place for
  // draw checks.
  pass.pipeline = pipeline.state();
  encoder_->commands.emplace_back(detail::SetPipeline{pipeline.state()});
}

void RenderPass::set_bind_group(std::uint32_t index, const BindGroup& group) {
  if (!encoder_) return;
  // The index is checked before it is stored in the record's fixed array.
  if (index >= detail::max_bind_groups) return encoder_->fail(fmt::format("bind group index {} is too big", index));
  if (!group.state()->valid) return encoder_->fail(detail::describe("bind group", group.state()->label) + " is invalid");
  encoder_->pass->groups[index] = group.state();
  encoder_->commands.emplace_back(detail::SetBindGroup{index, group.state()});
}

void RenderPass::set_vertex_buffer(std::uint32_t slot, const Buffer& buffer) {
  if (!encoder_) return;
  if (slot >= detail::max_vertex_buffers) return encoder_->fail(fmt::format("vertex buffer slot {} is too big", slot));
  if (auto problem = bound_buffer_problem(buffer, BufferUsage::vertex, "a vertex buffer"); !problem.empty())
    return encoder_->fail(problem);
  encoder_->pass->vertex_buffers[slot] = buffer.state();
  encoder_->commands.emplace_back(detail::SetVertexBuffer{slot, buffer.state()});
}

void RenderPass::set_index_buffer(const Buffer& buffer) {
  if (!encoder_) return;
  if (auto problem = bound_buffer_problem(buffer, BufferUsage::index, "an index buffer"); !problem.empty())
    return encoder_->fail(problem);
  encoder_->pass->index_buffer = buffer.state();
  encoder_->commands.emplace_back(detail::SetIndexBuffer{buffer.state()});
}

void RenderPass::set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  if (!encoder_) return;
  const auto& pass = *encoder_->pass;
  // 64-bit sums keep x = 4294967295 with width 2 from wrapping to 1 and passing the check.
  if (std::uint64_t{x} + width > pass.width || std::uint64_t{y} + height > pass.height)
    return encoder_->fail(fmt::format("the scissor rectangle ({}, {}, {}, {}) reaches past the {} x {} attachment", x, y,
                                      width, height, pass.width, pass.height));
  encoder_->commands.emplace_back(detail::SetScissor{x, y, width, height});
}

void RenderPass::draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
                      std::uint32_t first_instance) {
  if (!encoder_) return;
  // Non-indexed draws carry a base vertex of 0; first is the first vertex.
  const detail::Draw draw{false, vertex_count, instance_count, first_vertex, 0, first_instance};
  if (auto problem = draw_problem(*encoder_->pass, draw); !problem.empty()) return encoder_->fail("draw: " + problem);
  encoder_->commands.emplace_back(draw);
}

void RenderPass::draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t first_index,
                              std::int32_t base_vertex, std::uint32_t first_instance) {
  if (!encoder_) return;
  // For indexed draws first is the first index and is checked against the index buffer's size.
  const detail::Draw draw{true, index_count, instance_count, first_index, base_vertex, first_instance};
  if (auto problem = draw_problem(*encoder_->pass, draw); !problem.empty())
    return encoder_->fail("draw_indexed: " + problem);
  encoder_->commands.emplace_back(draw);
}

}  // namespace kv_gpu
