// One frame: the scene, the interface, the uploads, the passes, the
// read-back and the present.

#include "kv_core/log.hpp"
#include "kv_core/numeric.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/textures/sheet.hpp"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kv_render::renderer {

namespace {

using error::RenderError;
using pipelines::Globals;

constexpr kv_core::log::Logger logger{"kv_render::gpu"};

// The world pass's colour without a world.
constexpr kv_gpu::Color background{0.09, 0.12, 0.09, 1};

// The hand's projection: infinite, reversed depth, a 70 degree vertical field
// of view, near plane 0.05.
std::array<float, 16> hand_projection(std::uint32_t width, std::uint32_t height) {
  // f = 1 / tan(35°), half of the 70° field of view.
  constexpr float f = 1.428148f;
  const float aspect = std::max(static_cast<float>(width) / static_cast<float>(height), 0.05f);
  // Read as column-major by glm: clip w = -z and clip z = 0.05, so depth is 1 at the near plane
  // and tends to 0 at infinity.
  return {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, 0, -1, 0, 0, 0.05f, 0};
}

std::array<float, 16> inverse(const std::array<float, 16>& matrix) {
  const glm::mat4 inverted = glm::inverse(glm::make_mat4(matrix.data()));
  std::array<float, 16> values;
  std::memcpy(values.data(), glm::value_ptr(inverted), sizeof(values));
  return values;
}

// Without a scene only `screen` is filled; the other fields keep their defaults.
Globals world_globals(const paint::SceneView* scene, double time, std::uint32_t width, std::uint32_t height,
                      std::uint32_t gui_scale) {
  Globals globals;
  globals.screen = {static_cast<float>(width), static_cast<float>(height), static_cast<float>(gui_scale), 0};
  if (!scene) return globals;
  const camera::Eye& eye = scene->eye;
  std::memcpy(globals.view_proj.data(), glm::value_ptr(eye.view_proj), sizeof(globals.view_proj));
  globals.inv_view_proj = inverse(globals.view_proj);
  // The eye position is split into a whole block, saturated to int32, and a fraction in 0..1, e.g.
  // -3.25 gives block -4 and fraction 0.75, which keeps far coordinates from losing float
  // precision.
  for (glm::length_t axis = 0; axis < 3; ++axis) {
    const double block = std::floor(eye.position[axis]);
    globals.camera_block[axis] = kv_core::numeric::saturate_cast<std::int32_t>(block);
    globals.camera_frac[axis] = static_cast<float>(eye.position[axis] - block);
  }
  const env::DaySky& sky = scene->sky;
  globals.sky_color = {sky.sky[0], sky.sky[1], sky.sky[2], 1};
  globals.horizon_color = {sky.horizon[0], sky.horizon[1], sky.horizon[2], 1};
  globals.sunset_color = sky.sunset;
  globals.sun_dir = {sky.sun_dir[0], sky.sun_dir[1], sky.sun_dir[2], 0};
  // Time wraps each 3600 seconds so the float in fog.z keeps its precision.
  globals.fog = {sky.fog_start, sky.fog_end, static_cast<float>(std::fmod(time, 3600.0)), 0};
  return globals;
}

// Views the vector's storage without copying; the bytes are only valid while the vector lives
// unchanged.
template <class T>
std::span<const std::byte> bytes_of(const std::vector<T>& values) {
  return std::as_bytes(std::span(values));
}

template <class T>
std::span<const std::byte> bytes_of(const T& value) {
  return std::as_bytes(std::span(&value, 1));
}

// Four vertices per quad; a partial quad is dropped.
std::uint32_t quads_of(std::size_t vertices) { return static_cast<std::uint32_t>(vertices / 4); }

}  // namespace

// `rows` holds `height` rows `row_pitch` bytes apart, each starting with `width` four-byte pixels.
// Red and blue are swapped back for bgra, and alpha is set to 255 whatever was read.
Picture unpad_picture(std::span<const std::byte> rows, std::uint32_t width, std::uint32_t height,
                      std::uint32_t row_pitch, kv_gpu::TextureFormat format) {
  const bool bgra = format == kv_gpu::TextureFormat::bgra8_unorm;
  Picture picture{std::vector<std::uint8_t>(std::size_t{width} * height * 4), width, height};
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::byte* row = rows.data() + std::size_t{y} * row_pitch;
    std::uint8_t* out = picture.bytes.data() + std::size_t{y} * width * 4;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::byte* pixel = row + std::size_t{x} * 4;
      out[x * 4 + 0] = std::to_integer<std::uint8_t>(pixel[bgra ? 2 : 0]);
      out[x * 4 + 1] = std::to_integer<std::uint8_t>(pixel[1]);
      out[x * 4 + 2] = std::to_integer<std::uint8_t>(pixel[bgra ? 0 : 2]);
      out[x * 4 + 3] = 255;
    }
  }
  return picture;
}

// The first frame, a clock going backwards and NaN all give 0; a long pause gives at most 0.1. The
// time is stored either way.
double frame_step(std::optional<double>& previous_time, double time) {
  const double since = previous_time ? time - *previous_time : 0.0;
  const double step = since > 0 ? std::min(since, 0.1) : 0.0;  // NaN too
  previous_time = time;
  return step;
}

// A paused window reports the size it is waiting to be configured to.
std::array<std::uint32_t, 2> Renderer::frame_size() const {
  if (const auto* window = std::get_if<WindowTarget>(&target)) {
    if (window->paused) return {window->pending_width, window->pending_height};
    return {window->config.width, window->config.height};
  }
  const auto& offscreen = std::get<OffscreenTarget>(target);
  return {offscreen.width, offscreen.height};
}

// A vsync change reconfigures the surface at once.
kv_core::Result<FrameStats, RenderError> Renderer::render(const FrameInput& input) {
  auto* window = std::get_if<WindowTarget>(&target);
  if (input.options.vsync != vsync) {
    vsync = input.options.vsync;
    if (window) {
      window->config.present_mode = gpu::present_mode(window->present_modes, vsync);
      window->surface.configure(device, window->config);
    }
  }

  const auto [width, height] = frame_size();
  // The step is taken before the zero-size check so the remembered time stays current while the
  // window is minimized.
  const double dt = frame_step(previous_time, input.time);
  if (width == 0 || height == 0) {
    // Pending particle requests are dropped so they do not pile up while nothing is drawn.
    particle_requests.clear();
    return FrameStats{};
  }

  // Emptied before painting so this frame's scene starts from empty batches.
  for (dynamic::Batch* batch : {&sky, &things, &overlays, &name_tags, &hand}) batch->clear();
  outlines.clear();
  hidden_outlines.clear();
  std::optional<paint::SceneView> scene;
  if (input.world) scene = paint::paint_scene(*this, input, dt, width, height);
  // `scene` lives only for this call, so draw_scene must not keep the pointer.
  return draw_scene(input, scene ? &*scene : nullptr);
}

kv_core::Result<FrameStats, RenderError> Renderer::draw_scene(const FrameInput& input, const paint::SceneView* scene) {
  auto* window = std::get_if<WindowTarget>(&target);
  const auto [width, height] = frame_size();
  if (width == 0 || height == 0) return FrameStats{};

  textures::blocks::animate(blocks, queue, input.time * 20);
  // The interface scale is never below 1.
  const std::uint32_t gui_scale = std::max(input.gui_scale, 1u);
  gui::draw_gui({*sheet, font, *mesher, items, queue, *skins, input.time, width, height, gui_scale},
                scene ? std::span<const kv_core::ui2d::Paint>(scene->paints) : std::span<const kv_core::ui2d::Paint>(),
                input.draw_list, gui);

  Globals globals = world_globals(scene, input.time, width, height, gui_scale);
  // The world globals are written before the same struct is changed for the hand.
  queue.write_buffer(binds.world_globals, 0, bytes_of(globals));
  if (scene)
    queue.write_texture({.texture = &binds.lightmap}, std::as_bytes(std::span(scene->light_table)), {0, 64, 16},
                        {16, 16, 1});
  globals.view_proj = hand_projection(width, height);
  globals.inv_view_proj = inverse(globals.view_proj);
  // Fog pushed to a million blocks leaves the hand unfogged; the wrapped time in fog[2] is kept.
  globals.fog = {1000000, 2000000, globals.fog[2], 0};
  queue.write_buffer(binds.hand_globals, 0, bytes_of(globals));

  // Uploads, and a pipeline for every material in use.
  const std::array<std::pair<const dynamic::Batch*, buffers::GrowBuffer*>, 5> batches{
      {{&sky, &buffers.sky}, {&things, &buffers.things}, {&overlays, &buffers.overlays},
       {&name_tags, &buffers.name_tags}, {&hand, &buffers.hand}}};
  // The shared quad index buffer must cover the longest vertex list of any batch, the interface or
  // the outlines.
  std::uint32_t most_quads = quads_of(gui.vertices.size());
  for (const auto& [batch, buffer] : batches) {
    buffer->write(device, queue, bytes_of(batch->vertices));
    // Every material used in a run gets its pipeline before the passes refer to it.
    for (const dynamic::Run& run : batch->runs) pipelines.dynamic(device, run.material);
    most_quads = std::max(most_quads, quads_of(batch->vertices.size()));
  }
  buffers.outlines.write(device, queue, bytes_of(outlines));
  buffers.hidden_outlines.write(device, queue, bytes_of(hidden_outlines));
  buffers.interface.write(device, queue, bytes_of(gui.vertices));
  most_quads = std::max({most_quads, quads_of(outlines.size()), quads_of(hidden_outlines.size())});
  quad_indices.ensure(device, most_quads);

  // The depth texture is rebuilt whenever the frame size changes.
  if (depth.width != width || depth.height != height) depth = {gpu::depth_texture(device, width, height), width, height};
  std::optional<kv_gpu::SurfaceTexture> frame;
  if (window) {
    auto acquired = window->surface.get_current_texture();
    // An outdated or lost surface is reconfigured and tried once more; a second failure of any
    // kind skips the frame with a warning.
    if (!acquired && (acquired.error() == kv_gpu::SurfaceError::outdated ||
                      acquired.error() == kv_gpu::SurfaceError::lost)) {
      window->surface.configure(device, window->config);
      acquired = window->surface.get_current_texture();
      if (!acquired) {
        logger.warn("surface still not ready: {}", kv_gpu::to_string(acquired.error()));
        return FrameStats{};
      }
    }
    if (!acquired) {
      // Out of memory is the only acquisition error returned to the caller; others just skip the
      // frame.
      if (acquired.error() == kv_gpu::SurfaceError::out_of_memory) return kv_core::fail(RenderError::out_of_memory());
      logger.debug("skipping frame: {}", kv_gpu::to_string(acquired.error()));
      return FrameStats{};
    }
    frame = std::move(*acquired);
  }
  // An offscreen target draws into its own texture.
  const kv_gpu::Texture& frame_texture = frame ? frame->texture : std::get<OffscreenTarget>(target).texture;
  const kv_gpu::TextureView frame_view = frame_texture.create_view();

  auto encoder = device.create_command_encoder("frame");

  // The post effect: the world and hand passes then draw into its picture.
  const float glitch = scene && input.world ? std::clamp(input.world->glitch, 0.0f, 1.0f) : 0.0f;
  pipelines::PostPicture* post_picture = nullptr;
  if (glitch > 0) {
    // Built on the first frame that needs it; if building fails `post` stays empty, this frame
    // draws straight to the target, and later frames try again.
    if (!post) {
      auto built = pipelines::post_pipeline(device, format, pipelines::glitch_effect());
      if (built) post = std::move(*built);
    }
    if (post) {
      // The picture and its bind group are remade on a size change, as the group refers to the old
      // view.
      if (!post->picture || post->picture->width != width || post->picture->height != height) {
        pipelines::PostPicture picture_of_frame;
        picture_of_frame.width = width;
        picture_of_frame.height = height;
        picture_of_frame.texture =
            device.create_texture({"post picture", {width, height, 1}, 1, format,
                                   kv_gpu::TextureUsage::render_attachment | kv_gpu::TextureUsage::texture_binding});
        picture_of_frame.view = picture_of_frame.texture.create_view();
        picture_of_frame.group = device.create_bind_group(
            {"post", &post->layout, {{0, &picture_of_frame.view}, {1, &post->sampler}, {2, &post->uniform}}});
        post->picture = std::move(picture_of_frame);
      }
      post_picture = &*post->picture;
    }
  }
  // With the effect active the world and hand draw into the post picture, and the post pass copies
  // it to the frame.
  const kv_gpu::TextureView& world_view = post_picture ? post_picture->view : frame_view;

  FrameStats stats;
  {
    // The colour is cleared to the horizon colour, or the fixed background without a world.
    auto pass = encoder.begin_render_pass(
        {.label = "world",
         .color = {.view = &world_view,
                   .clear_value = scene ? kv_gpu::Color{scene->sky.horizon[0], scene->sky.horizon[1], scene->sky.horizon[2], 1}
                                        : background},
         .depth = kv_gpu::RenderPassDepthAttachment{.view = &depth.view, .store = kv_gpu::StoreOp::discard}});
    // Order: full-screen sky triangle, sky quads, opaque terrain, things, translucent terrain over
    // what is behind it, overlays, outlines, hidden outlines, then name tags.
    if (scene) {
      pass.set_bind_group(0, binds.world_frame);
      pass.set_bind_group(1, binds.textures);
      pass.set_pipeline(pipelines.sky);
      pass.draw(3);
      sky.draw(pass, pipelines, quad_indices, buffers.sky);
      stats.quads_drawn += world.draw_opaque(pass, pipelines, quad_indices);
      things.draw(pass, pipelines, quad_indices, buffers.things);
      stats.quads_drawn += world.draw_translucent(pass, pipelines);
      overlays.draw(pass, pipelines, quad_indices, buffers.overlays);
      const auto draw_lines = [&](const kv_gpu::RenderPipeline& pipeline, const std::vector<pipelines::LineVertex>& lines,
                                  const buffers::GrowBuffer& buffer) {
        if (lines.empty()) return;
        pass.set_pipeline(pipeline);
        pass.set_vertex_buffer(0, buffer.buffer);
        pass.set_index_buffer(quad_indices.buffer);
        // Line vertices come in fours like quads, six indices each from the shared index buffer.
        pass.draw_indexed(quads_of(lines.size()) * 6);
      };
      draw_lines(pipelines.outlines, outlines, buffers.outlines);
      draw_lines(pipelines.hidden_outlines, hidden_outlines, buffers.hidden_outlines);
      name_tags.draw(pass, pipelines, quad_indices, buffers.name_tags);
    }
  }
  if (scene && scene->hand) {
    auto pass = encoder.begin_render_pass(
        {.label = "hand",
         .color = {.view = &world_view, .load = kv_gpu::LoadOp::load},
         .depth = kv_gpu::RenderPassDepthAttachment{.view = &depth.view, .store = kv_gpu::StoreOp::discard}});
    // The hand frame group carries the hand projection written earlier.
    pass.set_bind_group(0, binds.hand_frame);
    pass.set_bind_group(1, binds.textures);
    hand.draw(pass, pipelines, quad_indices, buffers.hand);
  }
  if (post_picture) {
    const double ticks = input.world->world_time;
    // Wraps ticks into one day as day_cycle does: ticks -6000 give 18000, an angle of 1.5π.
    const double day = std::fmod(ticks, 24000.0) + (std::fmod(ticks, 24000.0) < 0 ? 24000.0 : 0.0);
    const pipelines::Post uniform{{static_cast<float>(width), static_cast<float>(height)},
                                  static_cast<float>(std::fmod(input.time, 3600.0)),
                                  static_cast<float>(day / 24000.0 * 2 * std::numbers::pi),
                                  glitch};
    queue.write_buffer(post->uniform, 0, bytes_of(uniform));
    auto pass = encoder.begin_render_pass({.label = "post", .color = {.view = &frame_view, .clear_value = {0, 0, 0, 1}}});
    pass.set_pipeline(post->pipeline);
    pass.set_bind_group(0, post_picture->group);
    pass.draw(3);
  }
  // The interface is drawn last onto the frame itself, over any post effect, with depth cleared to
  // 1.
  if (!gui.vertices.empty()) {
    auto pass = encoder.begin_render_pass(
        {.label = "interface",
         .color = {.view = &frame_view, .load = kv_gpu::LoadOp::load},
         .depth = kv_gpu::RenderPassDepthAttachment{
             .view = &depth.view, .clear_value = 1, .store = kv_gpu::StoreOp::discard}});
    pass.set_bind_group(0, binds.world_frame);
    pass.set_bind_group(1, binds.textures);
    pass.set_pipeline(pipelines.gui);
    pass.set_vertex_buffer(0, buffers.interface.buffer);
    pass.set_index_buffer(quad_indices.buffer);
    for (const gui::ClipRun& run : gui.runs) {
      // A run without a clip uses the whole frame; `first` and `end` count quads, six indices
      // each.
      const gui::Scissor scissor = run.clip.value_or(gui::Scissor{0, 0, width, height});
      pass.set_scissor_rect(scissor.x, scissor.y, scissor.width, scissor.height);
      pass.draw_indexed((run.end - run.first) * 6, 1, run.first * 6);
    }
  }
  // All passes go to the queue in one submit.
  queue.submit(encoder.finish());

  // The request is cleared even if the read-back then fails.
  if (std::exchange(want_picture, false)) {
    if (window && !kv_gpu::contains(window->config.usage, kv_gpu::TextureUsage::copy_src))
      return kv_core::fail(RenderError::read_back("this surface cannot be copied"));
    // Rows of a copy are whole multiples of 256 bytes.
    const std::uint32_t row_pitch = (width + 63) / 64 * 64 * 4;
    const kv_gpu::Buffer screenshot = device.create_buffer(
        {"screenshot", std::uint64_t{row_pitch} * height, kv_gpu::BufferUsage::copy_dst | kv_gpu::BufferUsage::map_read});
    auto copy = device.create_command_encoder("screenshot");
    copy.copy_texture_to_buffer({.texture = &frame_texture}, {&screenshot, {0, row_pitch, height}}, {width, height, 1});
    queue.submit(copy.finish());
    std::optional<kv_core::Status> mapped;
    // The callback only records the status; after the poll, an unanswered mapping is treated as an
    // error.
    screenshot.map_read([&](kv_core::Status status) { mapped = std::move(status); });
    if (auto polled = device.poll(); !polled) return kv_core::fail(RenderError::read_back(std::move(polled).error()));
    if (!mapped) return kv_core::fail(RenderError::read_back("the mapping was never answered"));
    if (!*mapped) return kv_core::fail(RenderError::read_back(std::move(*mapped).error()));
    // The bytes are converted while mapped and unmapped afterwards.
    picture = unpad_picture(screenshot.mapped_range(), width, height, row_pitch, format);
    screenshot.unmap();
  }
  // Presenting comes after the screenshot copy was submitted.
  if (frame) frame->present();

  stats.section_quads = world.section_quads();
  stats.visible_sections = static_cast<std::uint32_t>(world.visible.size());
  // The sky batch is not counted among dynamic quads.
  for (const dynamic::Batch* batch : {&things, &overlays, &name_tags, &hand})
    stats.dynamic_quads += quads_of(batch->vertices.size());
  stats.particles = static_cast<std::uint32_t>(scene_state.particles.list.size());
  stats.sections = static_cast<std::uint32_t>(world.sections.size());
  stats.meshing = world.in_flight > 0;
  return stats;
}

}  // namespace kv_render::renderer
