/*
 * Implements the device's shared state and its public calls. The constructor creates the vertex
 * array and the framebuffers that passes reuse. report routes errors to a stack of error scopes or
 * to the log, and poll maps the buffers queued by map_read once earlier GL work has finished. Each
 * scope keeps only the first error that reaches it.
 */
#include "kv_gpu/device.hpp"

#include "device_state.hpp"
#include "kv_core/log.hpp"
#include "objects.hpp"

namespace kv_gpu {

namespace {
constexpr kv_core::log::Logger logger{"kv_gpu"};

std::string_view filter_name(ErrorFilter filter) {
  switch (filter) {
    case ErrorFilter::validation: return "validation error";
    case ErrorFilter::out_of_memory: return "out of memory";
    case ErrorFilter::internal: return "internal error";
  }
  // Reached only for values outside the enumerators.
  return "error";
}
}  // namespace

namespace detail {

DeviceState::DeviceState(std::shared_ptr<Context> context, std::string label, Limits limits, bool clip_control)
    : context(std::move(context)), label(std::move(label)), limits(limits), clip_control(clip_control) {
  use();
  glGenVertexArrays(1, &vertex_array);
  glBindVertexArray(vertex_array);
  glGenFramebuffers(1, &draw_framebuffer);
  glGenFramebuffers(1, &read_framebuffer);
  // With an alignment of 1, pixel transfers read and write rows with no implied padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (clip_control) glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
}

DeviceState::~DeviceState() {
  // With a lost context the GL objects are not deleted.
  if (!use()) return;
  glDeleteFramebuffers(1, &read_framebuffer);
  glDeleteFramebuffers(1, &draw_framebuffer);
  glDeleteVertexArrays(1, &vertex_array);
}

void DeviceState::report(ErrorFilter filter, std::string message) {
  // The search runs from the innermost scope outward; the first scope whose filter matches takes
  // the error, even if it already holds one, in which case the new error is dropped.
  for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
    if (scope->filter != filter) continue;
    if (!scope->error) scope->error = Error{filter, std::move(message)};
    return;
  }
  logger.error("uncaptured {} on device '{}': {}", filter_name(filter), label, message);
}

bool DeviceState::out_of_memory(std::string_view what) {
  bool full = false;
  // Drains every queued GL error, not only out of memory, and reports once if any of them was out
  // of memory.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) full |= error == GL_OUT_OF_MEMORY;
  if (full) report(ErrorFilter::out_of_memory, fmt::format("{}: out of graphics memory", what));
  return full;
}

}  // namespace detail

Queue Device::queue() const { return Queue(state_); }

const Limits& Device::limits() const { return state_->limits; }

void Device::push_error_scope(ErrorFilter filter) const { state_->scopes.push_back({filter, std::nullopt}); }

std::optional<Error> Device::pop_error_scope() const {
  // Popping with no scope open returns a validation error instead of nothing.
  if (state_->scopes.empty()) return Error{ErrorFilter::validation, "there is no error scope to pop"};
  auto error = std::move(state_->scopes.back().error);
  state_->scopes.pop_back();
  return error;
}

kv_core::Status Device::poll() const {
  auto& device = *state_;
  // The queue is taken out before the callbacks run, so a callback that calls map_read again
  // queues for the next poll; clear makes the moved-from vector surely empty.
  auto pending = std::move(device.pending_maps);
  device.pending_maps.clear();
  // With the context lost, every queued buffer returns to unmapped and its callback fails.
  if (!device.use()) {
    for (auto& map : pending) {
      map.buffer->map = detail::BufferState::Map::unmapped;
      map.callback(kv_core::fail(std::string("the device is lost")));
    }
    return kv_core::fail(std::string("the device is lost: its window is gone"));
  }
  // Waits for all submitted GL work, including copies into these buffers, before mapping them.
  glFinish();
  for (auto& [buffer, callback] : pending) {
    // GL cannot map a zero-length range, so these buffers count as mapped with no bytes.
    if (buffer->size == 0) {
      buffer->map = detail::BufferState::Map::mapped;
      callback({});
      continue;
    }
    glBindBuffer(GL_COPY_READ_BUFFER, buffer->name);
    const void* bytes = glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(buffer->size), GL_MAP_READ_BIT);
    // A failed map returns the buffer to unmapped, collects any out-of-memory error and fails the
    // callback.
    if (!bytes) {
      buffer->map = detail::BufferState::Map::unmapped;
      device.out_of_memory(detail::describe("buffer", buffer->label));
      callback(kv_core::fail(fmt::format("buffer '{}' could not be mapped", buffer->label)));
      continue;
    }
    buffer->map = detail::BufferState::Map::mapped;
    // The span stays valid until Buffer::unmap releases the mapping.
    buffer->mapped = {static_cast<const std::byte*>(bytes), buffer->size};
    callback({});
  }
  return {};
}

}  // namespace kv_gpu
