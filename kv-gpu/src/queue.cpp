/*
 * Validates and carries out the queue's three operations on the device's GL context: buffer
 * uploads, texture uploads and command-buffer submission. Each one checks its input first and
 * sends any problem to device.invalid, returning with nothing done. Only after all checks pass
 * does it call device.use() and issue GL calls. Submission uses mapped_buffer to scan the recorded
 * commands, refuses a command buffer that touches a mapped buffer, and hands the rest to
 * detail::execute. When use() fails, uploads return quietly while submit reports an internal
 * error.
 */
#include "commands.hpp"
#include "formats.hpp"
#include "kv_gpu/device.hpp"

namespace kv_gpu {

namespace {

using detail::BufferState;

// Any map state other than unmapped counts as busy, for uploads and submission alike.
bool busy(const BufferState& buffer) { return buffer.map != BufferState::Map::unmapped; }

// A buffer the commands use that is mapped, if any: the GPU cannot touch it.
const BufferState* mapped_buffer(const std::vector<detail::Command>& commands) {
  // Only vertex and index buffers, the buffer of a texture-to-buffer copy and buffers inside bind
  // groups are looked at; other commands leave buffer null.
  for (const auto& command : commands) {
    const BufferState* buffer = nullptr;
    if (auto* set = std::get_if<detail::SetVertexBuffer>(&command)) buffer = set->buffer.get();
    if (auto* set = std::get_if<detail::SetIndexBuffer>(&command)) buffer = set->buffer.get();
    if (auto* copy = std::get_if<detail::CopyTextureToBuffer>(&command)) buffer = copy->buffer.get();
    // Inside a bind group only a busy resource is picked, so an unmapped buffer later in the group
    // cannot hide an earlier mapped one.
    if (auto* set = std::get_if<detail::SetBindGroup>(&command))
      for (const auto& resource : set->group->resources)
        if (auto* bound = std::get_if<std::shared_ptr<BufferState>>(&resource); bound && busy(**bound))
          buffer = bound->get();
    // The first mapped buffer in command order is returned, so the error names that one.
    if (buffer && busy(*buffer)) return buffer;
  }
  return nullptr;
}

}  // namespace

void Queue::write_buffer(const Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) const {
  auto& device = *state_;
  const auto& target = *buffer.state();
  const auto what = "write_buffer to " + detail::describe("buffer", target.label);
  if (!target.name) return device.invalid(what + ": the buffer is invalid");
  if (!contains(target.usage, BufferUsage::copy_dst)) return device.invalid(what + ": the buffer was not made to be written");
  // offset is tested alone first so that target.size - offset cannot wrap around. Example: with
  // size 16, offset 12 and 8 bytes, 8 > 4 is rejected, and offset 20 is rejected before the
  // subtraction.
  if (offset > target.size || data.size() > target.size - offset)
    return device.invalid(fmt::format("{}: {} bytes at {} reach past its {} bytes", what, data.size(), offset, target.size));
  if (busy(target)) return device.invalid(what + ": the buffer is mapped");
  // An empty write still passes through every check above and then does nothing; a failing
  // device.use() skips the upload without any report.
  if (data.empty() || !device.use()) return;
  // Binding to GL_COPY_WRITE_BUFFER leaves the vertex and index buffer bindings as they were.
  glBindBuffer(GL_COPY_WRITE_BUFFER, target.name);
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(data.size()), data.data());
}

void Queue::write_texture(const ImageCopyTexture& destination, std::span<const std::byte> data,
                          const ImageDataLayout& layout, Extent3d size) const {
  auto& device = *state_;
  // The texture is checked here before it is dereferenced below.
  if (!destination.texture || !destination.texture->state()->name)
    return device.invalid("write_texture: the texture is missing or invalid");
  const auto& texture = *destination.texture->state();
  const auto gl = detail::gl_format(texture.format);
  const auto what = "write_texture to " + detail::describe("texture", texture.label);
  // Checks run in order and only the first problem is reported: the region first, then the data
  // layout against data.size(), then the usage.
  auto problem = detail::region_problem(texture, destination.mip_level, destination.origin, size);
  if (problem.empty()) problem = detail::data_problem(layout, size, gl.texel_size, data.size());
  if (problem.empty() && !contains(texture.usage, TextureUsage::copy_dst)) problem = "the texture was not made to be written";
  if (!problem.empty()) return device.invalid(fmt::format("{}: {}", what, problem));
  // A zero-sized copy passes validation and uploads nothing.
  if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0 || !device.use()) return;

  glBindTexture(texture.target, texture.name);
  // GL counts row length in texels, not bytes: bytes_per_row 256 with 4-byte texels gives rows of
  // 64 texels.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(layout.bytes_per_row / gl.texel_size));
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, static_cast<GLint>(detail::rows_per_image(layout, size)));
  // layout.offset skips leading bytes of data; data_problem has already weighed data.size()
  // against the layout.
  const auto* pixels = data.data() + layout.offset;
  const auto level = static_cast<GLint>(destination.mip_level);
  const auto [x, y, z] = destination.origin;
  // One-layer textures were created as GL_TEXTURE_2D and the others as GL_TEXTURE_2D_ARRAY, so
  // target picks the call; z is the first layer written.
  if (texture.target == GL_TEXTURE_2D)
    glTexSubImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(size.width),
                    static_cast<GLsizei>(size.height), gl.format, gl.type, pixels);
  else
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLint>(z),
                    static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height),
                    static_cast<GLsizei>(size.depth_or_array_layers), gl.format, gl.type, pixels);
  // Both unpack settings return to GL's default of 0, which tightly packed uploads such as the
  // zero fill in create_texture depend on.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

void Queue::submit(CommandBuffer&& commands) const {
  auto& device = *state_;
  const auto& buffer = commands.state();
  if (!buffer || !buffer->valid) return;  // its encoder already reported why
  const auto what = detail::describe("command buffer", buffer->label);
  if (buffer->submitted) return device.invalid(what + " was already submitted");
  // The flag is set before the mapped check, so a buffer rejected here cannot be submitted again.
  buffer->submitted = true;
  if (const auto* mapped = mapped_buffer(buffer->commands))
    return device.invalid(fmt::format("{}: {} is mapped", what, detail::describe("buffer", mapped->label)));
  // A lost device is reported under ErrorFilter::internal, not as a validation error.
  if (!device.use()) return device.report(ErrorFilter::internal, what + ": the device is lost");
  detail::execute(device, buffer->commands);
  // Clearing drops the references the commands held to buffers, pipelines and groups once they
  // have run.
  buffer->commands.clear();
}

}  // namespace kv_gpu
