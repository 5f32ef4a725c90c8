// The scene pass's goal: at most 4 ms of the calling thread's CPU time a
// frame for `paint_scene` (no wait for the GPU inside it). Measured with a
// headless renderer over 25 × 25 chunk columns of hills with trees, water and
// torches, meshed before timing, at render distance 12: 50 walking players
// wearing two garments and named, within 40 blocks; about 2,000 live
// particles kept up by requests; clouds, light rain and a held pickaxe; the
// camera moving a tenth of a block a frame. Beside the whole pass, its step
// groups are each timed alone on the frame's state (meshes, sky and clouds,
// particles, living, extras and overlays, hand), and a whole
// `Renderer::render` is timed with `Device::poll` left out.

#include "kv_core/entity.hpp"
#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/blockpaint.hpp"
#include "kv_render/entity/entity_input.hpp"
#include "kv_render/env/celestial.hpp"
#include "kv_render/env/clouds.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/paint/extras.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/textures/sheet.hpp"
#include "kv_test/files.hpp"
#include "kv_test/font.hpp"
#include "kv_test/mesh_world.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/scene_registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

namespace {

using kv_core::math::BlockPos;
using kv_render::paint::EntityEntry;
using kv_render::renderer::Renderer;

constexpr std::int32_t reach = 12;  // chunk columns each way of the middle one
constexpr std::uint32_t width = 960, height = 540;
constexpr int sea_level = 62;
constexpr std::size_t creatures = 50, live_particles = 2000;

// Not inlined: inlined, g++ 12 warns of a free of a string never allocated
// inside the destroyed Result.
template <class T, class E>
[[gnu::noinline]] T take(kv_core::Result<T, E> result) {
  if (!result) std::abort();
  return std::move(*result);
}

double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Rolling hills between y 55 and 73; below the sea level they are flooded.
int ground(int x, int z) {
  return 64 + static_cast<int>(std::lround(4 * std::sin(x * 0.11) + 3 * std::cos(z * 0.09) + 2 * std::sin((x + z) * 0.05)));
}

// Trees stand on a grid 11 × 13 blocks, torches on one 7 × 7, both on dry land.
bool tree_at(int x, int z) { return x % 11 == 5 && z % 13 == 6 && ground(x, z) > sea_level; }
bool torch_at(int x, int z) { return x % 7 == 3 && z % 7 == 3 && ground(x, z) > sea_level && !tree_at(x, z); }
int nearest(int v, int step, int offset) {
  return static_cast<int>(std::lround(static_cast<double>(v - offset) / step)) * step + offset;
}

// The cell at (x, y, z) and its light: sky light over the ground, block
// light in torch cells.
kv_test::Cell terrain_cell(const kv_core::registry::Registry& registry, int x, int y, int z) {
  const int h = ground(x, z);
  if (y < h - 3) return {registry.state("stone"), 0};
  if (y < h) return {registry.state("dirt"), 0};
  if (y == h) return {registry.state(h > sea_level ? "grass" : "dirt"), 0};
  if (y <= sea_level) return {registry.state("water"), 0xf0};
  const int tx = nearest(x, 11, 5), tz = nearest(z, 13, 6);
  if (std::abs(x - tx) <= 2 && std::abs(z - tz) <= 2 && tree_at(tx, tz)) {
    const int th = ground(tx, tz);
    if (x == tx && z == tz && y <= th + 4) return {registry.state("fence"), 0xf0};  // the kit has no logs
    if (y >= th + 3 && y <= th + 5) return {registry.state("leaves"), 0xf0};
  }
  if (y == h + 1 && torch_at(x, z)) return {registry.state("torch"), 0xfe};
  return {0, 0xf0};
}

// A headless renderer over the hills, every section meshed.
struct Scene {
  Scene() {
    kv_test::write_file(assets / "font" / "default.txt", kv_test::ascii_font_text());
    kv_test::write_file(assets / "textures" / "palette.toml", kv_test::test_palette());
    kv_test::write_file(assets / "textures" / "particle" / "spark.px", kv_test::solid_px("#ffff00"));
    kv_test::load_columns(world, {-reach, -reach}, {reach, reach});
    for (std::int32_t cz = -reach; cz <= reach; ++cz)
      for (std::int32_t cx = -reach; cx <= reach; ++cx)
        for (std::int32_t sy : {3, 4})
          kv_test::fill_section(world, {cx, sy, cz}, [&](int x, int y, int z) {
            return terrain_cell(*registry, cx * 16 + x, sy * 16 + y, cz * 16 + z);
          });
    renderer.emplace(take(Renderer::headless(width, height, registry, assets.path())));
    // Clouds over about two cells in five, in short runs.
    auto& clouds = renderer->sheet->clouds;
    for (std::size_t i = 0; i < clouds.size(); ++i)
      clouds[i] = (i / 3 * 2654435761u >> 7) % 5 < 2 ? 1 : 0;

    sky.cloud_height = 128;
    sky.has_weather = true;
    sky.day_sky = {0.4f, 0.6f, 1.0f};
    sky.day_horizon = {0.7f, 0.8f, 1.0f};
    sky.sunset = {1.0f, 0.5f, 0.2f};
    sky.clouds = {1, 1, 1};
    options.render_distance = 12;
    options.clouds = true;
    options.particles = 2;

    const std::uint16_t helmet = *registry->item_id("helmet"), parachute = *registry->item_id("parachute");
    entities.resize(creatures);
    for (std::size_t i = 0; i < creatures; ++i) {
      entities[i].id = static_cast<std::uint32_t>(i + 1);
      entities[i].kind = 0;
      entities[i].worn = {helmet, parachute, 0, 0};
      entities[i].name = "Creature " + std::to_string(i);
    }
    held.main = kv_core::item::ItemStack{*registry->item_id("pickaxe"), 1, std::nullopt};

    view.world = &world;
    view.dimension = &sky;
    view.world_time = 3000;
    view.clock = 3000;
    view.rain = 0.2f;
    view.held = &held;
    view.look.yaw = -90;
    view.look.on_ground = 1;
    view.entities = entries;
    move(0);

    // Meshed before timing, at most a minute.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    do {
      frame(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while ((renderer->world.in_flight > 0 || !renderer->world.dirty.empty()) &&
             std::chrono::steady_clock::now() < until);
  }

  // The state of frame `n`: the camera walks to and fro along x a tenth of a
  // block a frame, the players walk in a ring 10 to 38 blocks around it, and
  // requests bring the particles back up to about 2,000.
  void move(std::size_t n) {
    const double walked = 0.1 * static_cast<double>(n % 200);
    const double x = 0.5 + (walked < 10 ? walked : 20 - walked);
    view.look.position = {x, ground(static_cast<int>(x), 0) + 2.62, 0.5};
    entries.clear();
    for (std::size_t i = 0; i < creatures; ++i) {
      const double angle = static_cast<double>(i) * 2.4 + 0.05 * static_cast<double>(n);
      const double distance = 10 + static_cast<double>(i % 8) * 4;
      const double ex = x + distance * std::cos(angle), ez = 0.5 + distance * std::sin(angle);
      entries.push_back({&entities[i], {ex, ground(static_cast<int>(ex), static_cast<int>(ez)) + 1.0, ez},
                         static_cast<float>(glm::degrees(angle)), 0, 0});
    }
    view.entities = entries;
    const auto& list = renderer->scene_state.particles.list;
    for (std::size_t wanted = live_particles - std::min(list.size(), live_particles); wanted > 0;) {
      const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(wanted, 500));
      renderer->particle_requests.push_back({"spark", view.look.position + glm::dvec3(8, 0, 0), count, 6});
      wanted -= count;
    }
  }

  // One scene pass as the frame runs it, the batches emptied first.
  kv_render::paint::SceneView frame(double dt) {
    Renderer& r = *renderer;
    for (kv_render::dynamic::Batch* batch : {&r.sky, &r.things, &r.overlays, &r.name_tags, &r.hand}) batch->clear();
    r.outlines.clear();
    r.hidden_outlines.clear();
    time += dt;
    return kv_render::paint::paint_scene(r, {&view, options, draw_list, time, 1}, dt, width, height);
  }

  kv_render::paint::Painter painter(const kv_render::camera::Eye& eye, const kv_render::world::frustum::Frustum& frustum,
                                    kv_render::particles::Particles& particles) {
    Renderer& r = *renderer;
    return {frustum,    time,     view.clock, r.mesher,    &world,       &eye,         &r.queue,      r.sheet.get(), &r,
            &r.items,   r.skins.get(), &particles, &r.things, &r.overlays, &r.name_tags, 0.05f,
            static_cast<float>(height)};
  }

  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::scene_registry();
  kv_test::TempDir assets;
  kv_core::world::World world;
  std::optional<Renderer> renderer;
  kv_render::env::DimensionSky sky;
  kv_core::options::Options options;
  kv_core::ui2d::DrawList draw_list;
  std::vector<kv_core::entity::Entity> entities;
  std::vector<EntityEntry> entries;
  kv_render::viewmodel::HandView held;
  kv_render::paint::WorldView view;
  double time = 0;
};

Scene& scene() {
  static Scene made;
  return made;
}

// Seconds of the calling thread's CPU time that `step` takes.
template <class Step>
double timed(Step&& step) {
  const double start = thread_seconds();
  step();
  return thread_seconds() - start;
}

// The whole pass, then each step group alone on the frame's state; the
// groups that keep state (particles, motion, the hand) run on copies.
void paint_scene(benchmark::State& state) {
  Scene& made = scene();
  Renderer& r = *made.renderer;
  constexpr float dt = 0.05f;
  double meshes = 0, sky = 0, particles = 0, living = 0, extras = 0, hand = 0;
  std::size_t n = 0, live = 0, living_quads = 0, cloud_quads = 0;
  for (auto _ : state) {
    made.move(++n);
    kv_render::paint::SceneView scene;
    state.SetIterationTime(timed([&] { scene = made.frame(dt); }));
    live = r.scene_state.particles.list.size();

    const glm::dvec3 cam = scene.eye.position;
    const std::array<double, 3> camera{cam.x, cam.y, cam.z};
    const kv_render::world::frustum::Frustum frustum(scene.eye.view_proj);
    const std::uint32_t distance = made.options.render_distance;
    meshes += timed([&] {
      r.world.update(r.device, r.quad_indices, {made.world, camera, made.time, distance, made.options.smooth_lighting});
      r.world.find_visible(r.device, r.queue, frustum, camera, distance);
    });

    r.sky.clear();
    r.overlays.clear();
    sky += timed([&] {
      const auto day = kv_render::env::day_cycle({made.view.world_time, &made.sky, made.view.rain, 0, 0,
                                                  static_cast<float>(distance * 16), kv_render::env::Medium::air, {}});
      kv_render::env::celestial::draw_sky(r.stars, r.sky, *r.sheet, {made.time, &made.sky, day, 0.0f, true, true});
      kv_render::env::celestial::AfterRain after = r.scene_state.after_rain;
      kv_render::env::celestial::after_rain(
          after, r.sky, {&made.sky, day, made.view.rain, dt, 0, kv_render::env::celestial::LightRays::subtle, true});
      kv_render::env::draw_clouds(r.overlays,
                                  {&r.sheet->clouds, &made.sky, day, cam, made.view.clock, made.view.rain, 0});
    });
    cloud_quads = r.overlays.vertices.size() / 4;

    kv_render::particles::Particles store = r.scene_state.particles;
    const kv_core::registry::Registry& registry = *made.registry;
    r.overlays.clear();
    particles += timed([&] {
      store.emit_weather(registry, made.world, cam, made.view.rain, made.sky.ambient_particle, dt);
      store.emit_scenery(registry, made.world, cam, 0, dt);
      const kv_render::particles::StepContext context{dt, registry, made.world};
      std::erase_if(store.list, [&](kv_render::particles::Particle& particle) { return !particle.step(context); });
      store.draw(r.overlays, *r.sheet, made.world, scene.eye);
    });

    kv_render::paint::Painter painter = made.painter(scene.eye, frustum, store);
    kv_render::entity::motion::Motion motion = r.scene_state.motion;
    r.things.clear();
    r.name_tags.clear();
    living += timed([&] {
      kv_render::entity::living::draw_living(motion, painter, {std::nullopt, made.entries, 128, false, true}, dt);
    });
    living_quads = (r.things.vertices.size() + r.name_tags.vertices.size()) / 4;

    r.things.clear();
    r.overlays.clear();
    extras += timed([&] {
      for (const auto& [section, entry] : r.world.sections) {
        const glm::dvec3 centre(section.x * 16.0 + 8, section.y * 16.0 + 8, section.z * 16.0 + 8);
        if (glm::distance(centre, cam) < 64 + 14)
          kv_render::paint::draw_extras(painter, {section.x * 16, section.y * 16, section.z * 16}, entry.mesh.extras);
      }
      kv_render::blockpaint::paint_cursor(painter, made.view.target);
      kv_render::blockpaint::draw_previews(painter, {});
    });

    kv_render::viewmodel::ViewModelState view_model = r.scene_state.view_model;
    r.hand.clear();
    hand += timed([&] {
      kv_render::viewmodel::track_held(view_model, made.held, dt);
      kv_render::viewmodel::draw(view_model, painter, r.hand, made.held, glm::mat4(1));
    });
  }
  const double frames = static_cast<double>(state.iterations()), ms = 1e3 / frames;
  state.counters["living_quads"] = static_cast<double>(living_quads);
  state.counters["cloud_quads"] = static_cast<double>(cloud_quads);
  state.counters["live_particles"] = static_cast<double>(live);
  state.counters["visible_sections"] = static_cast<double>(r.world.visible.size());
  state.counters["meshes_ms"] = meshes * ms;
  state.counters["sky_clouds_ms"] = sky * ms;
  state.counters["particles_ms"] = particles * ms;
  state.counters["living_ms"] = living * ms;
  state.counters["extras_overlays_ms"] = extras * ms;
  state.counters["hand_ms"] = hand * ms;
}
BENCHMARK(paint_scene)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// A whole frame: the scene pass, uploads and draw calls; the wait for the GPU
// after it is not timed.
void render(benchmark::State& state) {
  Scene& made = scene();
  Renderer& r = *made.renderer;
  std::size_t n = 0;
  for (auto _ : state) {
    made.move(++n);
    made.time += 0.05;
    const double seconds = timed([&] { take(r.render({&made.view, made.options, made.draw_list, made.time, 1})); });
    state.SetIterationTime(seconds);
    if (!r.device.poll()) std::abort();
  }
}
BENCHMARK(render)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
