/*
 * Builds one frame of the world scene. It moves the view bob and makes the eye, updates the
 * section meshes and then picks the visible ones. Next it works out the camera's medium, the sky
 * and the light table. Then it draws sky effects, particles, entities, section extras, block
 * overlays, the held item, clouds and rain. It ends with the full-screen paints laid under the
 * interface. State carried between frames lives in the renderer's scene state: the bob memory,
 * view model, particles and after-rain. The sky is computed before the cave darkening and the
 * light table use it.
 */
#include "kv_render/paint.hpp"

#include "kv_core/dimension.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"
#include "kv_render/blockpaint.hpp"
#include "kv_render/entity/entity_input.hpp"
#include "kv_render/env/clouds.hpp"
#include "kv_render/mesh/fluid.hpp"
#include "kv_render/paint/extras.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/textures/sheet.hpp"
#include "paint/scene_parts.hpp"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv_render::paint {
namespace {

using kv_core::Color;
using kv_core::math::BlockPos;
using kv_core::registry::Registry;
using kv_core::ui2d::Paint;
using kv_core::world::World;

// Moves the bob memory on by one frame and gives the frame's bob matrix.
glm::mat4 move_bob(BobMemory& memory, const camera::Look& look, double dt, bool allowed) {
  // The speed target stays 0 on the first frame, after a teleport or in the air, so the bob eases
  // out.
  double target = 0;
  if (memory.has_previous) {
    const double d = std::hypot(look.position.x - memory.previous_position.x,
                                look.position.z - memory.previous_position.z);
    if (d < 2.0 && (look.on_ground & 1)) {  // a teleport or a frame in the air walks nothing
      memory.walked += 0.6 * d;
      // Speed in blocks per tick at 20 ticks a second, capped at 0.1. Moving 0.2 blocks in 0.05 s
      // gives 0.2 / 1 = 0.2, which is cut to 0.1.
      if (dt > 0) target = std::min(d / (dt * 20), 0.1);
    }
  }
  memory.has_previous = 1;
  memory.previous_position = look.position;
  // Exponential easing at a rate of 12 per second. At 60 frames a second each frame closes about
  // 18% of the gap (1 − e^−0.2).
  memory.bob += (target - memory.bob) * (1 - std::exp(-12 * dt));
  // The memory has already moved when bobbing is disallowed, so re-enabling it resumes from the
  // current walk. The negated test also returns identity for a NaN bob.
  if (!allowed || !(memory.bob >= 0.0001)) return glm::mat4(1);

  // One full sine cycle per 2 units of walked, which is about 3.3 blocks because walked grows by
  // 0.6 per block.
  const float phase = static_cast<float>(memory.walked * std::numbers::pi);
  const float amp = static_cast<float>(memory.bob);
  const float s = std::sin(phase) * amp;
  return translation({0.5f * s, -std::abs(std::cos(phase) * amp), 0}) * rotation_z(3 * s) *
         rotation_x(5 * std::abs(std::cos(phase - 0.2f) * amp));
}

std::uint32_t scene_distance(std::uint8_t option) {
  // Options 0..2 all give 2, and anything above 100 gives 100.
  if (option < 3) return 2;
  return std::min<std::uint32_t>(option, 100);
}

// Water or lava when the camera sits below the surface of the fluid in its
// cell; a cell under the same fluid is full to its top.
struct CameraMedium {
  env::Medium medium = env::Medium::air;
  std::array<std::uint8_t, 3> water{};
};

CameraMedium camera_medium(const Registry& registry, const World& world, const glm::dvec3& cam, BlockPos cell) {
  const std::uint64_t fluid = mesh::fluid::fluid_at(registry, world, cell);
  // A zero result means the cell holds no fluid, so the camera is in air.
  if (!fluid) return {};
  const std::uint16_t block = mesh::fluid::fluid_block(fluid);
  const std::uint8_t level = mesh::fluid::fluid_level(fluid);
  const std::uint64_t above = mesh::fluid::fluid_at(registry, world, {cell.x, cell.y + 1, cell.z});
  // Level 0 and levels above 7 use 8/9, and levels 1..7 drop in ninths. Level 3 gives 5/9, so the
  // camera must sit below 0.556 of the cell.
  double surface = 8.0 / 9.0;
  if (above && mesh::fluid::fluid_block(above) == block)
    surface = 1.0;
  else if (level >= 1 && level <= 7)
    surface = (8.0 - level) / 9.0;
  // The negated test also treats a NaN height as above the surface.
  if (!(cam.y - std::floor(cam.y) < surface)) return {};
  if (registry.blocks[block].name == "lava") return {env::Medium::lava};
  const Color water = kv_core::dimension::biome(world.biome(cell.x, cell.z)).water;
  return {env::Medium::water, {water.r, water.g, water.b}};
}

// The brightest lightning flash among the entities, 0..1.
float lightning_flash(std::span<const EntityEntry> entities) {
  constexpr std::uint16_t lightning_kind = 12;
  float flash = 0;
  for (const EntityEntry& entry : entities) {
    if (!entry.entity || entry.entity->kind != lightning_kind) continue;
    // Counter 0 flashes fully, 4 gives 0.5, and 8 or more gives nothing.
    flash = std::max(flash, std::clamp(1 - static_cast<float>(entry.entity->counter) / 8, 0.0f, 1.0f));
  }
  return flash;
}

// Underground with the free camera the sky dims toward black; the factor
// (0..1) says how deep the camera is below its column's top.
float darken_cave(env::DaySky& sky, const World& world, BlockPos cell) {
  // Darkening starts four blocks under the column top and is full twelve under. Top 70 and y 60
  // give (70 − 60 − 4) / 8 = 0.75.
  const double depth = (static_cast<double>(world.top_y(cell.x, cell.z)) - cell.y - 4) / 8;
  const float f = static_cast<float>(std::clamp(depth, 0.0, 1.0));
  if (f <= 0) return 0;
  for (float& c : sky.sunset) c *= 1 - f;
  // Sky and horizon keep 6% even at full depth. Sunset, celestial visibility and star brightness
  // fall to zero.
  for (float& c : sky.sky) c *= 1 - 0.94f * f;
  for (float& c : sky.horizon) c *= 1 - 0.94f * f;
  sky.celestial_visibility *= 1 - f;
  sky.star_brightness *= 1 - f;
  return f;
}

float light_flicker(double time, bool reduce_motion) {
  if (reduce_motion) return 0;
  // Wraps time at 1000 s to keep the sine arguments small. The weights sum to 1, so the flicker
  // stays within ±0.035.
  const double t = std::fmod(time, 1000.0);
  return static_cast<float>((std::sin(11.3 * t) * 0.5 + std::sin(6.7 * t) * 0.3 + std::sin(2.9 * t) * 0.2) * 0.035);
}

// Moves every entry's r, g and b toward 255 by `share[channel]` of the way.
void lift_light(env::LightTable& table, const std::array<double, 3>& share) {
  // Entries are four bytes apart and only the first three are lifted, so the fourth keeps its
  // value. A value of 100 with share 0.45 gains trunc(155 × 0.45) = 69, reaching 169.
  for (std::size_t i = 0; i < table.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c) {
      const int value = table[i + c];
      const int lift = std::min(static_cast<int>(std::trunc((255 - value) * share[c])), 255);
      table[i + c] = static_cast<std::uint8_t>(std::min(value + lift, 255));
    }
}

bool hides_own(const camera::Look& look, const glm::dvec3& cam) {
  // Modes above 3 count as 3. Mode 0 always hides the own entity and 3 never does. Modes 1 and 2
  // hide it only when the eye is within 0.6 of the look position.
  switch (std::min<std::uint8_t>(look.mode, 3)) {
    case 0: return true;
    case 3: return false;
    default: return glm::distance(cam, look.position) < 0.6;
  }
}

bool any_extras(const mesh::extras::Extras& extras) {
  return !extras.emitters.empty() || !extras.signs.empty() || !extras.flames.empty() || !extras.moving.empty() ||
         !extras.pictures.empty() || !extras.stands.empty();
}

void draw_overlays(renderer::Renderer& renderer, Painter& painter, const WorldView& view, std::uint32_t height) {
  if (view.paint_map) blockpaint::draw(painter, *view.paint_map);
  blockpaint::paint_cursor(painter, view.target);
  // Line width grows with screen height past 720 pixels: a 1080-pixel screen gives 1080 / 480 =
  // 2.25.
  const float width = std::max(static_cast<float>(height) / 480, 1.5f);
  if (view.mining) blockpaint::draw_cracks(painter, view.mining->pos, view.mining->progress);
  if (view.outlined_block) blockpaint::outline_block(painter, renderer.outlines, *view.outlined_block, width);
  for (const overlays::SelectionBox& box : view.boxes)
    blockpaint::draw_selection(painter, renderer.outlines, renderer.hidden_outlines, box, 1.5f * width);
  blockpaint::draw_block_items(painter, view.block_items);
  arms::streaks(painter, view.streaks);
}

// The full-screen paints under the interface, in GUI pixels.
std::vector<Paint> screen_paints(const Registry& registry, const WorldView& view, const CameraMedium& medium,
                                 BlockPos cell, std::uint32_t width, std::uint32_t height, std::uint32_t scale) {
  // scale must be nonzero, and paint_scene passes at least 1.
  const float gw = static_cast<float>(width) / static_cast<float>(scale);
  const float gh = static_cast<float>(height) / static_cast<float>(scale);
  const kv_core::ui2d::Rect screen{0, 0, gw, gh};
  std::vector<Paint> paints;
  if (medium.medium == env::Medium::water) {
    const auto [r, g, b] = medium.water;
    paints.emplace_back(Paint::Fill{screen, Color::rgba(r / 3, g / 2, b, 66)});
  } else if (medium.medium == env::Medium::lava) {
    paints.emplace_back(Paint::Fill{screen, Color::rgba(230, 90, 10, view.free_camera ? 70 : 170)});
  }
  // Only first person without the free camera goes on to the in-block texture and the burning
  // overlay.
  if (view.look.mode != 0 || view.free_camera) return paints;

  const kv_core::block::StateId state = view.world->block_at(cell);
  constexpr std::uint32_t in_block = 0x83;  // solid, opaque and a full cube
  if ((registry.flags_of(state) & in_block) == in_block)
    paints.emplace_back(
        Paint::Texture{screen, Color::rgba(46, 46, 46, 255), registry.block_of(state).particle_texture});

  const auto own = std::find_if(view.entities.begin(), view.entities.end(), [&](const EntityEntry& entry) {
    return view.own_entity && entry.entity && entry.entity->id == *view.own_entity;
  });
  const auto fire = registry.block_id("fire");
  if (own != view.entities.end() && own->entity->burning() && fire) {
    const kv_core::block::TextureId texture = registry.blocks[*fire].particle_texture;
    const float side = 0.55f * gw;
    // Two flame squares, each 0.55 of the width, run from −0.12 to 1.12 of the width, overhanging
    // both sides. Only the top 55% of each lies above the bottom edge.
    for (const float x : {-0.12f * gw, 0.57f * gw})
      paints.emplace_back(Paint::Texture{{x, gh - 0.55f * side, side, side}, Color::rgba(255, 255, 255, 190), texture});
  }
  return paints;
}

}  // namespace

SceneView paint_scene(renderer::Renderer& renderer, const renderer::FrameInput& frame, double dt, std::uint32_t width,
                      std::uint32_t height) {
  const WorldView& view = *frame.world;
  if (!view.world || !view.dimension) {  // nothing to draw a world from
    renderer.particle_requests.clear();   // every scene frame uses the requests up
    return {};
  }
  const kv_core::options::Options& options = frame.options;
  const Registry& registry = renderer.mesher->registry();
  const World& world = *view.world;
  const env::DimensionSky& dimension = *view.dimension;
  SceneState& state = renderer.scene_state;

  // Camera, meshes and visibility.
  glm::mat4 bob = move_bob(state.bob, view.look, dt, options.view_bobbing && !options.reduce_motion);
  SceneView scene;
  scene.eye = camera::Eye::make(view.look, registry, world, bob, static_cast<float>(width) / static_cast<float>(height));
  const glm::dvec3 cam = scene.eye.position;
  const std::array<double, 3> camera{cam.x, cam.y, cam.z};
  const BlockPos cell = cell_of(cam);
  const std::uint32_t distance = scene_distance(options.render_distance);
  renderer.world.update(renderer.device, renderer.quad_indices,
                        {world, camera, frame.time, distance, options.smooth_lighting});
  const world::frustum::Frustum frustum(scene.eye.view_proj);
  constexpr std::uint32_t sight_stopping = 0x82;  // opaque and a full cube
  // Unlike in_block, this mask of 0x82 leaves out the solid bit, so any opaque full cube around a
  // free camera sets see_all.
  renderer.world.see_all =
      view.free_camera && (registry.flags_of(world.block_at(cell)) & sight_stopping) == sight_stopping;
  renderer.world.find_visible(renderer.device, renderer.queue, frustum, camera, distance);

  // Medium, sky and light.
  const CameraMedium medium = camera_medium(registry, world, cam, cell);
  // Dimensions without weather ignore the view's rain and thunder.
  const float rain = dimension.has_weather ? clamp_low(view.rain, 0, 1) : 0;
  const float thunder = dimension.has_weather ? clamp_low(view.thunder, 0, 1) : 0;
  const float flash = lightning_flash(view.entities);
  scene.sky = env::day_cycle({view.world_time, &dimension, rain, thunder, flash, static_cast<float>(distance * 16),
                              medium.medium, medium.water});
  // Only a free camera in a cell with no sky light darkens the sky. darken_cave leaves day_light
  // alone, so the light table built next does not depend on depth.
  const float cave =
      view.free_camera && world.light(cell).sky == 0 ? darken_cave(scene.sky, world, cell) : 0.0f;
  scene.light_table =
      env::light_table({&dimension, scene.sky.day_light, rain, thunder, flash, options.brightness,
                        light_flicker(frame.time, options.reduce_motion)});
  // The free-camera and night-vision lifts stack, each acting on the table the previous one
  // already lifted.
  if (view.free_camera) lift_light(scene.light_table, {0.45, 0.45, 0.45});
  if (view.night_vision > 0) {
    const double n = std::min(view.night_vision, 1.0f);
    // n is capped at 1. At full night vision the shares are about 0.56 red, 0.72 green and 0.65
    // blue.
    lift_light(scene.light_table, {0.72 * n * 0.78, 0.72 * n, 0.72 * n * 0.9});
  }

  // Past half depth, eight blocks under the column top, the sky, clouds and rain curtain are
  // skipped.
  const bool open_sky = cave < 0.5f;
  if (medium.medium == env::Medium::air && open_sky) {
    const std::uint8_t biome = world.biome(cell.x, cell.z);
    const bool snowy = biome == 6 || biome == 7;
    env::celestial::draw_sky(renderer.stars, renderer.sky, *renderer.sheet,
                             {frame.time, &dimension, scene.sky, snowy ? 1.0f : 0.0f, !options.reduce_motion,
                              options.sky_wonders});
    // Wrapping at 3600 s keeps the float phase precise on long runs.
    const float phase = options.reduce_motion ? 0.0f : static_cast<float>(std::fmod(frame.time, 3600.0));
    const auto rays = options.light_rays == 0   ? env::celestial::LightRays::off
                      : options.light_rays == 1 ? env::celestial::LightRays::subtle
                                                : env::celestial::LightRays::cozy;
    env::celestial::after_rain(state.after_rain, renderer.sky,
                               {&dimension, scene.sky, rain, static_cast<float>(dt), phase, rays, options.sky_wonders});
  }

  // Caps the particle step at 0.1 s however long the frame took.
  move_particles(renderer, view, options,
                 {cam, static_cast<float>(std::clamp(dt, 0.0, 0.1)), rain, scene.sky.day_light, medium.medium});

  // The world's things, over the terrain.
  Painter painter{frustum,           frame.time,          view.clock,     renderer.mesher,
                  &world,            &scene.eye,          &renderer.queue, renderer.sheet.get(),
                  &renderer,         &renderer.items,     renderer.skins.get(), &state.particles,
                  &renderer.things,  &renderer.overlays,  &renderer.name_tags, static_cast<float>(dt),
                  static_cast<float>(height)};
  entity::living::draw_living(
      state.motion, painter,
      {view.own_entity, view.entities, std::min(distance * 16.0, 128.0), hides_own(view.look, cam),
       options.entity_shadows},
      static_cast<float>(dt));
  // The added 14 exceeds the 13.9-block distance from a section's centre to its corner (8√3). A
  // section is therefore drawn when any part of it may lie within reach.
  const double extras_reach = std::min(distance * 16.0, 64.0) + 14;
  for (const auto& [section, entry] : renderer.world.sections) {
    if (!any_extras(entry.mesh.extras)) continue;
    const glm::dvec3 centre(section.x * 16.0 + 8, section.y * 16.0 + 8, section.z * 16.0 + 8);
    if (glm::distance(centre, cam) < extras_reach)
      draw_extras(painter, {section.x * 16, section.y * 16, section.z * 16}, entry.mesh.extras);
  }
  draw_overlays(renderer, painter, view, height);

  if (!view.free_camera && view.held) {
    viewmodel::track_held(state.view_model, *view.held, static_cast<float>(dt));
    // The hand follows only the bob's sideways and vertical shift, at 0.6 strength, and not its
    // rotation.
    const glm::mat4 hand_matrix = translation({0.6f * bob[3][0], 0.6f * bob[3][1], 0});
    viewmodel::draw(state.view_model, painter, renderer.hand, *view.held, hand_matrix);
    scene.hand = true;
  }

  state.particles.draw(renderer.overlays, *renderer.sheet, world, scene.eye);
  // Clouds are skipped inside lava and deep underground.
  if (options.clouds && medium.medium != env::Medium::lava && open_sky)
    env::draw_clouds(renderer.overlays,
                     {&renderer.sheet->clouds, &dimension, scene.sky, cam, view.clock, rain, thunder});
  if (rain > 0.01f && medium.medium == env::Medium::air && open_sky)
    draw_curtain(renderer.overlays, world, cam, frame.time, rain);

  // A GUI scale of 0 is raised to 1 before screen_paints divides by it.
  scene.paints = screen_paints(registry, view, medium, cell, width, height, std::max(frame.gui_scale, 1u));
  return scene;
}

}  // namespace kv_render::paint
