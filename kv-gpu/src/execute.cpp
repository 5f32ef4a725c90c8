// Runs recorded commands on OpenGL. Passes draw into the device's
// framebuffer object with rows stored from the top (see the clip-space note
// in device_state.hpp), so scissors, copies and uploads use WebGPU's
// coordinates unchanged.

#include "commands.hpp"
#include "formats.hpp"

#include <bit>

namespace kv_gpu::detail {

namespace {

// Attaches one mip level of a texture to the given framebuffer binding, or detaches the attachment
// when the texture is null. A 2D texture must use glFramebufferTexture2D, so layer is ignored for
// it. An array texture must use glFramebufferTextureLayer, which attaches only the one layer asked
// for.
void attach(GLenum framebuffer, GLenum attachment, const TextureState* texture, std::uint32_t level = 0,
            std::uint32_t layer = 0) {
  if (!texture)
    glFramebufferTexture2D(framebuffer, attachment, GL_TEXTURE_2D, 0, 0);
  else if (texture->target == GL_TEXTURE_2D)
    glFramebufferTexture2D(framebuffer, attachment, GL_TEXTURE_2D, texture->name, static_cast<GLint>(level));
  else
    glFramebufferTextureLayer(framebuffer, attachment, texture->name, static_cast<GLint>(level),
                              static_cast<GLint>(layer));
}

// Draw calls and write masks cannot reach the clears and blits outside passes.
void reset_masks() {
  // BeginPass calls this just before its clears, so a scissor or mask left over from the previous
  // pass cannot shrink or block them.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
}

// Visitor applied to each recorded command in turn. pass_ holds what the open pass has bound. Bind
// groups and vertex buffers are only recorded when set and reach GL at the next Draw, so several
// Set commands between two draws cost one bind. device_ provides the framebuffer objects, the
// vertex-array enable mask kept across calls, and error reporting.
class Executor {
 public:
  explicit Executor(DeviceState& device) : device_(device) {}

  void operator()(const BeginPass& begin) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, device_.draw_framebuffer);
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, begin.color.get());
    attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, begin.depth.get());
    // Resetting pass_ drops the previous pass's pipeline and bindings and sets both dirty flags,
    // so the first Draw binds everything again.
    pass_ = {};
    // An incomplete framebuffer marks the whole pass as skipped: every Draw returns early until
    // the next BeginPass resets pass_.
    pass_.skipping = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    if (pass_.skipping) {
      device_.report(ErrorFilter::internal, describe("the framebuffer of texture", begin.color->label) + " is incomplete");
      return;
    }
    // Viewport and default scissor both come from the colour texture's size; for example, an
    // 800x600 target gives glViewport(0, 0, 800, 600).
    const auto width = static_cast<GLsizei>(begin.color->size.width);
    const auto height = static_cast<GLsizei>(begin.color->size.height);
    glViewport(0, 0, width, height);
    reset_masks();
    // The colour is cleared only when a clear value is present; otherwise the texture keeps its
    // earlier contents.
    if (const auto& c = begin.clear_color) {
      const GLfloat color[] = {static_cast<GLfloat>(c->r), static_cast<GLfloat>(c->g), static_cast<GLfloat>(c->b),
                               static_cast<GLfloat>(c->a)};
      glClearBufferfv(GL_COLOR, 0, color);
    }
    // Depth is cleared only when the pass has a depth texture and a clear value.
    if (begin.depth && begin.clear_depth) glClearBufferfv(GL_DEPTH, 0, &*begin.clear_depth);
    // The scissor is turned on only after the clears, so they always cover the whole target.
    // Setting it to the full size means draws before any SetScissor are not clipped.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height);
  }

  // Detaching both textures leaves the framebuffer object empty between passes. Resetting the
  // masks keeps the last pipeline's masks from affecting clears and blits that follow.
  void operator()(const EndPass&) {
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, nullptr);
    reset_masks();
  }

  // Fixed-function state is applied at once. Both dirty flags are set because the new program's
  // uniform slots and vertex layout can differ, and the rebinding waits for the next Draw.
  void operator()(const SetPipeline& set) {
    const auto& pipeline = *set.pipeline;
    pass_.pipeline = &pipeline;
    pass_.resources_dirty = pass_.vertices_dirty = true;
    glUseProgram(pipeline.program);

    if (pipeline.primitive.cull_mode == CullMode::none) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(pipeline.primitive.cull_mode == CullMode::front ? GL_FRONT : GL_BACK);
    }
    // Flipping y in the vertex stage mirrors every triangle.
    const bool ccw = (pipeline.primitive.front_face == FrontFace::ccw) == device_.clip_control;
    // For example, a ccw pipeline gives GL_CCW when the device has clip_control. Without it, y is
    // flipped in the vertex stage, so the same pipeline gives GL_CW.
    glFrontFace(ccw ? GL_CCW : GL_CW);

    // Without depth state the test is off. The depth mask is then left as reset_masks or an
    // earlier pipeline set it.
    if (const auto& depth = pipeline.depth_stencil) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(gl_compare(depth->depth_compare));
      glDepthMask(depth->depth_write_enabled ? GL_TRUE : GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }

    const auto& target = pipeline.target;
    if (const auto& blend = target.blend) {
      glEnable(GL_BLEND);
      // Colour and alpha both always add; only their factors come from the pipeline.
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(gl_blend_factor(blend->color.src_factor), gl_blend_factor(blend->color.dst_factor),
                          gl_blend_factor(blend->alpha.src_factor), gl_blend_factor(blend->alpha.dst_factor));
    } else {
      glDisable(GL_BLEND);
    }
    // Turns each channel of the write mask into a GL flag; a mask of red and alpha gives (TRUE,
    // FALSE, FALSE, TRUE).
    auto writes = [&](ColorWrites channel) { return contains(target.write_mask, channel) ? GL_TRUE : GL_FALSE; };
    glColorMask(writes(ColorWrites::red), writes(ColorWrites::green), writes(ColorWrites::blue), writes(ColorWrites::alpha));
  }

  void operator()(const SetBindGroup& set) {
    pass_.groups[set.index] = set.group.get();
    pass_.resources_dirty = true;
  }

  void operator()(const SetVertexBuffer& set) {
    pass_.vertex_buffers[set.slot] = set.buffer.get();
    pass_.vertices_dirty = true;
  }

  // Bound at once, unlike vertex buffers: the element buffer binding belongs to the vertex array
  // that execute binds, and it does not depend on first_instance.
  void operator()(const SetIndexBuffer& set) { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.buffer->name); }

  void operator()(const SetScissor& set) {
    glScissor(static_cast<GLint>(set.x), static_cast<GLint>(set.y), static_cast<GLsizei>(set.width),
              static_cast<GLsizei>(set.height));
  }

  void operator()(const Draw& draw) {
    if (pass_.skipping) return;
    if (pass_.resources_dirty) bind_resources();
    // Vertices are rebound when only first_instance changes, because the per-instance attribute
    // offsets are computed from it.
    if (pass_.vertices_dirty || draw.first_instance != pass_.first_instance) bind_vertices(draw.first_instance);
    const auto count = static_cast<GLsizei>(draw.count);
    const auto instances = static_cast<GLsizei>(draw.instance_count);
    if (draw.indexed) {
      // Indices are 32-bit, so the first index becomes a byte offset into the element buffer:
      // first = 10 gives 40.
      const auto* first = reinterpret_cast<const void*>(std::uintptr_t{draw.first} * 4);
      // Every draw is a triangle list; base_vertex is added to each index read.
      glDrawElementsInstancedBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, instances, draw.base_vertex);
    } else {
      glDrawArraysInstanced(GL_TRIANGLES, static_cast<GLint>(draw.first), count, instances);
    }
  }

  void operator()(const CopyTextureToBuffer& copy) {
    const auto gl = gl_format(copy.texture->format);
    const bool depth = is_depth(copy.texture->format);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, device_.read_framebuffer);
    // A depth texture has no colour buffer to read. With GL_NONE, glReadPixels using
    // GL_DEPTH_COMPONENT reads the depth attachment.
    glReadBuffer(depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, copy.buffer->name);
    // GL counts the row length in texels, not bytes: 1024 bytes per row / 4-byte texels = 256.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(copy.layout.bytes_per_row / gl.texel_size));
    // Byte distance between layers, multiplied in 64 bits. For example, 1024 bytes per row × 64
    // rows = 65536, so layer 2 lands at offset + 131072.
    const std::uint64_t image = std::uint64_t{copy.layout.bytes_per_row} * rows_per_image(copy.layout, copy.size);
    for (std::uint32_t layer = 0; layer < copy.size.depth_or_array_layers; ++layer) {
      attach(GL_READ_FRAMEBUFFER, gl.attachment, copy.texture.get(), copy.mip_level, copy.origin.z + layer);
      // While a pack buffer is bound, the pointer argument of glReadPixels is a byte offset into
      // that buffer.
      const auto offset = static_cast<std::uintptr_t>(copy.layout.offset + image * layer);
      glReadPixels(static_cast<GLint>(copy.origin.x), static_cast<GLint>(copy.origin.y),
                   static_cast<GLsizei>(copy.size.width), static_cast<GLsizei>(copy.size.height), gl.format, gl.type,
                   reinterpret_cast<void*>(offset));
    }
    // Detaching and restoring the default row length and pack binding keeps later reads tightly
    // packed and writing to client memory.
    attach(GL_READ_FRAMEBUFFER, gl.attachment, nullptr);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }

 private:
  template <class Resource>
  const Resource& resource(const ResourceSlot& slot) const {
    // The group comes from slot.group and the resource from slot.entry. std::get throws
    // bad_variant_access if the entry holds a different kind of resource.
    return *std::get<std::shared_ptr<Resource>>(pass_.groups[slot.group]->resources[slot.entry]);
  }

  // Uniform buffers go to the binding points that connect_resources gave their blocks. Each
  // sampled texture and its sampler share one unit.
  void bind_resources() {
    for (const auto& uniform : pass_.pipeline->uniforms)
      glBindBufferBase(GL_UNIFORM_BUFFER, uniform.point, resource<BufferState>(uniform.buffer).name);
    for (const auto& slot : pass_.pipeline->textures) {
      const auto& texture = *resource<TextureViewState>(slot.texture).texture;
      glActiveTexture(GL_TEXTURE0 + slot.unit);
      glBindTexture(texture.target, texture.name);
      glBindSampler(slot.unit, resource<SamplerState>(slot.sampler).name);
    }
    pass_.resources_dirty = false;
  }

  // GL 3.3 has no first instance: the per-instance attributes start that
  // many elements further in instead.
  void bind_vertices(std::uint32_t first_instance) {
    // One bit per attribute location. Pipeline creation limits locations to below 16, so every
    // location fits this 32-bit mask.
    std::uint32_t wanted = 0;
    for (std::size_t slot = 0; slot < pass_.pipeline->buffers.size(); ++slot) {
      const auto& layout = pass_.pipeline->buffers[slot];
      const bool per_instance = layout.step_mode == VertexStepMode::instance;
      // For example, stride 16 with first_instance 3 starts per-instance data at byte 48;
      // per-vertex buffers always start at 0.
      const std::uint64_t start = per_instance ? layout.array_stride * first_instance : 0;
      const auto stride = static_cast<GLsizei>(layout.array_stride);
      glBindBuffer(GL_ARRAY_BUFFER, pass_.vertex_buffers[slot]->name);
      for (const auto& attribute : layout.attributes) {
        const auto format = gl_format(attribute.format);
        const GLuint location = attribute.shader_location;
        const auto* pointer = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(start + attribute.offset));
        // Integers must take the integer call: the float one turns them into garbage.
        if (format.kind == ScalarKind::floating)
          glVertexAttribPointer(location, format.components, format.type, format.normalized, stride, pointer);
        else
          glVertexAttribIPointer(location, format.components, format.type, stride, pointer);
        // A divisor of 1 advances the attribute once per instance; 0 advances it once per vertex.
        glVertexAttribDivisor(location, per_instance ? 1 : 0);
        wanted |= 1u << location;
      }
    }
    auto& enabled = device_.enabled_attributes;
    // Only locations whose state changes are touched; each pass of the loop clears the lowest set
    // bit. For example, wanted 0b0101 with enabled 0b0011 gives changed 0b0110: location 1 is
    // disabled and location 2 enabled.
    for (std::uint32_t changed = wanted ^ enabled; changed; changed &= changed - 1) {
      const auto location = static_cast<GLuint>(std::countr_zero(changed));
      if (wanted & (1u << location))
        glEnableVertexAttribArray(location);
      else
        glDisableVertexAttribArray(location);
    }
    // Stored on the device because the vertex array is the device's and keeps these enables
    // between execute calls.
    enabled = wanted;
    pass_.first_instance = first_instance;
    pass_.vertices_dirty = false;
  }

  // What the open pass has bound, as WebGPU starts it: nothing.
  struct PassState {
    const RenderPipelineState* pipeline = nullptr;
    const BindGroupState* groups[max_bind_groups] = {};
    const BufferState* vertex_buffers[max_vertex_buffers] = {};
    bool resources_dirty = true;
    bool vertices_dirty = true;
    std::uint32_t first_instance = 0;
    bool skipping = false;  // the framebuffer cannot be drawn into
  };

  DeviceState& device_;
  PassState pass_;
};

}  // namespace

// Binds the device's vertex array once, then visits the commands in order with a single Executor.
// State set by one command therefore applies to the commands after it.
void execute(DeviceState& device, const std::vector<Command>& commands) {
  glBindVertexArray(device.vertex_array);
  Executor executor(device);
  for (const auto& command : commands) std::visit(executor, command);
}

}  // namespace kv_gpu::detail
