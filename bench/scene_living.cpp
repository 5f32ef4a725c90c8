// The living pass's goal: at most 1 ms of the calling thread's CPU time for a
// pass over 100 creatures in view within 40 blocks. Measured over the scene
// world with a headless renderer: bipeds and quadrupeds in a grid in front of
// the camera, half of them named, a third players wearing two garments,
// shadows on, the batches emptied before every pass. The first pass, which
// packs every skin into a fresh skin store, is reported apart; steady passes
// are also run over 1,000 creatures, and over 100 that each hold a stack with
// every other one saddled.

#include "kv_core/entity.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/entity/entity_input.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/renderer.hpp"
#include "kv_test/files.hpp"
#include "kv_test/font.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/scene_world.hpp"
#include "kv_test/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace {

using kv_core::entity::Entity;
using kv_render::entity::living::EntityInput;
using kv_render::paint::EntityEntry;

constexpr glm::dvec3 camera{4.5, 72, -18};

// The scene world behind a small headless renderer, and a camera looking
// toward +z and a little down over it.
struct Scene {
  Scene() {
    kv_test::write_file(assets / "font" / "default.txt", kv_test::ascii_font_text());
    kv_test::write_file(assets / "textures" / "palette.toml", kv_test::test_palette());
    auto made = kv_render::renderer::Renderer::headless(64, 48, world.registry, assets.path());
    if (!made) std::abort();
    renderer.emplace(std::move(*made));

    const float pitch = 15, aspect = 16.0f / 9;
    const glm::mat4 view = kv_render::paint::rotation_x(pitch) * kv_render::paint::rotation_y(180);
    const float f = 1 / std::tan(glm::radians(35.0f));
    glm::mat4 projection(0);
    projection[0][0] = f / aspect;
    projection[1][1] = f;
    projection[2][3] = -1;
    projection[3][2] = 0.05f;
    const glm::mat4 inverse = glm::inverse(view);
    eye = {projection * view, camera, glm::vec3(inverse[0]), glm::vec3(inverse[1]), -glm::vec3(inverse[2])};
  }

  kv_render::paint::Painter painter(kv_render::entity::skins::SkinStore& skins) {
    kv_render::renderer::Renderer& r = *renderer;
    return {kv_render::world::frustum::Frustum(eye.view_proj),
            5.0,
            100.0,
            r.mesher,
            &world.world,
            &eye,
            &r.queue,
            r.sheet.get(),
            &r,
            &r.items,
            &skins,
            &r.scene_state.particles,
            &r.things,
            &r.overlays,
            &r.name_tags,
            0.05f,
            1080.0f};
  }

  kv_test::TempDir assets;
  kv_test::SceneWorld world;
  std::optional<kv_render::renderer::Renderer> renderer;
  kv_render::camera::Eye eye;
};

Scene& scene() {
  static Scene made;
  return made;
}

// `count` creatures in a square grid 26 blocks across, 10 to 36 blocks
// ahead of the camera: zombies, players, sheep, wolves and horses in turn.
struct Crowd {
  explicit Crowd(std::size_t count) {
    const kv_core::registry::Registry& registry = *scene().world.registry;
    const std::uint16_t helmet = *registry.item_id("helmet"), parachute = *registry.item_id("parachute");
    const std::size_t side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const double step = 26.0 / static_cast<double>(side);
    const char* kinds[] = {"zombie", "player", "sheep", "wolf", "horse"};
    entities.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      Entity& entity = entities[i];
      entity.id = static_cast<std::uint32_t>(i + 1);
      if (i % 3 == 0) {
        entity.kind = 0;  // a player in helmet and parachute
        entity.worn = {helmet, parachute, 0, 0};
      } else {
        entity.kind = 1;
        entity.index = *registry.mob_id(kinds[i % 5]);
      }
      if (i % 2 == 0) entity.name = "Creature";
    }
    for (std::size_t i = 0; i < count; ++i) {
      const double x = camera.x - 13 + step * static_cast<double>(i % side);
      const double z = camera.z + 10 + step * static_cast<double>(i / side);
      entries.push_back({&entities[i], {x, 65, z}, static_cast<float>(i * 37 % 360), 0, 0});
    }
  }

  // Each holds a pickaxe, and every other one wears a saddle.
  void carry() {
    const kv_core::item::ItemId pickaxe = *scene().world.registry->item_id("pickaxe");
    for (std::size_t i = 0; i < entities.size(); ++i) {
      entities[i].held = kv_core::item::ItemStack{pickaxe, 1, std::nullopt};
      if (i % 2 == 1) entities[i].flags |= kv_render::entity::flags::saddled;
    }
  }

  std::vector<Entity> entities;
  std::vector<EntityEntry> entries;
};

double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

EntityInput input_of(const Crowd& crowd) {
  EntityInput input;
  input.entries = crowd.entries;
  input.max_distance = 128;
  input.entity_shadows = true;
  return input;
}

void steady_pass(benchmark::State& state) {
  Scene& made = scene();
  Crowd crowd(static_cast<std::size_t>(state.range(0)));
  if (state.range(1)) crowd.carry();
  kv_render::paint::Painter painter = made.painter(*made.renderer->skins);
  kv_render::entity::motion::Motion motion;
  kv_render::entity::living::draw_living(motion, painter, input_of(crowd), 0.05f);  // packs the skins
  std::size_t quads = 0;
  double seconds = 0;  // of the calling thread's CPU time, in the passes alone
  for (auto _ : state) {
    painter.things->clear();
    painter.name_tags->clear();
    const double start = thread_seconds();
    kv_render::entity::living::draw_living(motion, painter, input_of(crowd), 0.05f);
    seconds += thread_seconds() - start;
    quads = (painter.things->vertices.size() + painter.name_tags->vertices.size()) / 4;
  }
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["us_per_creature"] =
      seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
}
BENCHMARK(steady_pass)->Args({100, 0})->Args({1000, 0})->Args({100, 1})->Unit(benchmark::kMicrosecond);

// The first pass over 100 creatures, every skin packed into a fresh store.
void first_pass(benchmark::State& state) {
  Scene& made = scene();
  const Crowd crowd(100);
  for (auto _ : state) {
    kv_render::entity::skins::SkinStore skins(made.renderer->device);
    kv_render::paint::Painter painter = made.painter(skins);
    kv_render::entity::motion::Motion motion;
    painter.things->clear();
    painter.name_tags->clear();
    kv_render::entity::living::draw_living(motion, painter, input_of(crowd), 0.05f);
  }
}
BENCHMARK(first_pass)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
