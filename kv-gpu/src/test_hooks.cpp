/*
 * Lets tests force conditions a working driver does not produce, and look inside objects. The
 * hooks queue surface acquire failures, switch a device to the vertex-stage clip path, list a
 * command buffer's recorded commands in readable form, and read a buffer's bytes straight from GL.
 * Each hook writes or reads the same state objects the library uses, so its effect shows up in
 * later ordinary calls.
 */
#include "kv_gpu/test_hooks.hpp"

#include "commands.hpp"
#include "device_state.hpp"
#include "objects.hpp"
#include "surface_state.hpp"

#include <type_traits>

namespace kv_gpu::test_hooks {

// get_current_texture fails with error on each of the next count acquires and then works normally;
// a count of 0 injects nothing.
void fail_next_acquire(const Surface& surface, SurfaceError error, std::uint32_t count) {
  surface.state()->next_failure = error;
  surface.state()->failures_left = count;
}

void emulate_missing_clip_control(const Device& device) {
  auto& state = *device.state();
  // Shaders compiled after this see the flag and add the y flip and z remap to their vertex stage;
  // ones already cached keep their old text.
  state.clip_control = false;
  // GL's default clip control is restored so that GL's own clip handling matches what those
  // shaders expect.
  if (state.use()) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

namespace {

template <class State>
Recorded naming(Recorded::Kind kind, const std::shared_ptr<State>& object, std::uint32_t slot = 0) {
  // object holds a raw pointer only to tell objects apart; it does not keep them alive.
  return {.kind = kind, .label = object->label, .object = object.get(), .slot = slot};
}

Recorded describe(const detail::Command& command) {
  using Kind = Recorded::Kind;
  // Each Command alternative maps to one Kind; only Draw carries its counts across.
  return std::visit(
      [](const auto& c) -> Recorded {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, detail::BeginPass>) return {.kind = Kind::begin_pass};
        if constexpr (std::is_same_v<C, detail::EndPass>) return {.kind = Kind::end_pass};
        if constexpr (std::is_same_v<C, detail::SetPipeline>) return naming(Kind::pipeline, c.pipeline);
        if constexpr (std::is_same_v<C, detail::SetBindGroup>) return naming(Kind::bind_group, c.group, c.index);
        if constexpr (std::is_same_v<C, detail::SetVertexBuffer>) return naming(Kind::vertex_buffer, c.buffer, c.slot);
        if constexpr (std::is_same_v<C, detail::SetIndexBuffer>) return naming(Kind::index_buffer, c.buffer);
        if constexpr (std::is_same_v<C, detail::SetScissor>) return {.kind = Kind::scissor};
        if constexpr (std::is_same_v<C, detail::Draw>)
          return {.kind = Kind::draw,
                  .indexed = c.indexed,
                  .count = c.count,
                  .instance_count = c.instance_count,
                  .first = c.first,
                  .base_vertex = c.base_vertex,
                  .first_instance = c.first_instance};
        if constexpr (std::is_same_v<C, detail::CopyTextureToBuffer>) return {.kind = Kind::copy};
      },
      command);
}

}  // namespace

std::vector<Recorded> recorded(const CommandBuffer& commands) {
  std::vector<Recorded> list;
  // This reads the commands still held, and submit clears them, so the list is empty after
  // submission.
  for (const detail::Command& command : commands.state()->commands) list.push_back(describe(command));
  return list;
}

std::vector<std::byte> buffer_bytes(const Buffer& buffer) {
  const auto& state = *buffer.state();
  std::vector<std::byte> bytes(state.size);
  // An invalid or empty buffer, or an unusable device, yields an empty vector rather than zeros.
  if (!state.name || bytes.empty() || !state.device->use()) return {};
  glBindBuffer(GL_COPY_READ_BUFFER, state.name);
  glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
  return bytes;
}

}  // namespace kv_gpu::test_hooks
