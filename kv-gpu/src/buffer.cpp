/*
 * Creates GL buffer objects for a device and runs the read-mapping sequence. map_read queues a
 * request on the device, Device::poll maps it, and unmap releases it, so a buffer moves from
 * unmapped to pending to mapped and back to unmapped. Calling unmap while a request is pending
 * cancels it and fails its callback. Every creation path returns a Buffer; problems are reported
 * to the device rather than thrown.
 */
#include "device_state.hpp"
#include "kv_gpu/device.hpp"
#include "objects.hpp"

#include <algorithm>
#include <cstring>

namespace kv_gpu {

namespace detail {

BufferState::~BufferState() {
  // The GL object is deleted only while the device's context can still be made current; otherwise
  // it is left alone.
  if (name && device->use()) glDeleteBuffers(1, &name);  // also unmaps
}

}  // namespace detail

namespace {

// Each failed check returns the object without generating a GL buffer, so later uses see it as
// invalid.
std::shared_ptr<detail::BufferState> make_buffer(const std::shared_ptr<detail::DeviceState>& device,
                                                 const std::string& label, std::uint64_t size, BufferUsage usage,
                                                 const std::byte* contents) {
  auto buffer = std::make_shared<detail::BufferState>(device, label);
  buffer->size = size;
  buffer->usage = usage;
  const auto what = detail::describe("buffer", label);
  // The size is checked before any GL call, so an oversized request never reaches glBufferData.
  if (size > device->limits.max_buffer_size) {
    device->invalid(fmt::format("{}: size {} is over the limit {}", what, size, device->limits.max_buffer_size));
    return buffer;
  }
  // A readback buffer may carry map_read and copy_dst and no other flag: map_read with vertex, for
  // example, is refused.
  if (contains(usage, BufferUsage::map_read) && !contains(BufferUsage::map_read | BufferUsage::copy_dst, usage)) {
    device->invalid(what + ": a buffer mapped for reading can only be a copy destination");
    return buffer;
  }
  if (!device->use()) {
    device->report(ErrorFilter::internal, what + ": the device is lost");
    return buffer;
  }

  glGenBuffers(1, &buffer->name);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  // The readback hint marks buffers that the CPU reads back; every other usage gets the dynamic
  // hint.
  const GLenum hint = contains(usage, BufferUsage::map_read) ? GL_STREAM_READ : GL_DYNAMIC_DRAW;
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), contents, hint);
  if (!contents && size > 0) {
    // New buffers read as zeros.
    void* bytes = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(size),
                                   GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    // If mapping fails, the contents stay as glBufferData left them; any GL error is picked up by
    // the out_of_memory check below.
    if (bytes) {
      std::memset(bytes, 0, size);
      glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    }
  }
  // Out of memory frees the half-made object and clears the name, leaving the same invalid buffer
  // as a failed check.
  if (device->out_of_memory(what)) {
    glDeleteBuffers(1, &buffer->name);
    buffer->name = 0;
  }
  return buffer;
}

}  // namespace

Buffer Device::create_buffer(const BufferDescriptor& descriptor) const {
  return Buffer(make_buffer(state_, descriptor.label, descriptor.size, descriptor.usage, nullptr));
}

Buffer Device::create_buffer_init(const BufferInitDescriptor& descriptor) const {
  const auto& contents = descriptor.contents;
  return Buffer(make_buffer(state_, descriptor.label, contents.size(), descriptor.usage, contents.data()));
}

std::uint64_t Buffer::size() const { return state_->size; }

BufferUsage Buffer::usage() const { return state_->usage; }

void Buffer::map_read(std::function<void(kv_core::Status)> callback) const {
  auto& buffer = *state_;
  // refuse reports a validation error and also fails the callback at once, so the caller hears of
  // the problem without polling.
  auto refuse = [&](std::string reason) {
    auto message = fmt::format("{}: {}", detail::describe("buffer", buffer.label), reason);
    buffer.device->invalid(message);
    callback(kv_core::fail(std::move(message)));
  };
  if (!buffer.name) return refuse("the buffer is invalid");
  if (!contains(buffer.usage, BufferUsage::map_read)) return refuse("the buffer was not made for map_read");
  if (buffer.map != detail::BufferState::Map::unmapped) return refuse("the buffer is already mapped");
  // The buffer stays pending until Device::poll maps it or unmap cancels the request.
  buffer.map = detail::BufferState::Map::pending;
  buffer.device->pending_maps.push_back({state_, std::move(callback)});
}

std::span<const std::byte> Buffer::mapped_range() const {
  // Outside the mapped state this is an empty span; a zero-size buffer also maps to an empty span.
  return state_->map == detail::BufferState::Map::mapped ? state_->mapped : std::span<const std::byte>{};
}

void Buffer::unmap() const {
  auto& buffer = *state_;
  // A pending request is removed from the device's queue before its callback runs, so poll never
  // sees it.
  if (buffer.map == detail::BufferState::Map::pending) {
    auto& pending = buffer.device->pending_maps;
    auto found = std::find_if(pending.begin(), pending.end(), [&](auto& map) { return map.buffer == state_; });
    // The callback is moved out before the erase, because erasing destroys the queue entry that
    // holds it.
    auto callback = std::move(found->callback);
    pending.erase(found);
    buffer.map = detail::BufferState::Map::unmapped;
    callback(kv_core::fail(detail::describe("buffer", buffer.label) + " was unmapped before the mapping was done"));
    return;
  }
  // Unmapping an unmapped buffer does nothing.
  if (buffer.map != detail::BufferState::Map::mapped) return;
  // Poll never GL-maps zero-size buffers, so there is nothing to unmap for them; a lost context
  // also skips the GL call. The binding point matches the one poll mapped through.
  if (buffer.size > 0 && buffer.device->use()) {
    glBindBuffer(GL_COPY_READ_BUFFER, buffer.name);
    glUnmapBuffer(GL_COPY_READ_BUFFER);
  }
  buffer.map = detail::BufferState::Map::unmapped;
  // Clearing the span keeps mapped_range from handing out memory that is no longer mapped.
  buffer.mapped = {};
}

}  // namespace kv_gpu
