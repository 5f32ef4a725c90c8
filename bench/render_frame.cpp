// The renderer's share of the launcher's goals: at most 300 ms from start to
// the first frame, and at most 1 ms of CPU a frame. Measured: a headless
// 1140 × 780 renderer over the launcher's art made and its first frame drawn,
// with its device, block pages, sprite sheet and pipelines also timed on
// their own; then, for a launcher-sized draw list (110 background tiles,
// three nine-slice panels, two dozen lines of text), the calling thread's CPU
// time of the interface pass alone and of a whole frame. The wait for the GPU
// (Device::poll) after each frame is not counted.

#include "kelvarn_launcher/app/art.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/gui.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/textures/sheet.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using kv_core::Color;
using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;
using kv_render::renderer::Renderer;

constexpr std::uint32_t width = 1140, height = 780, gui_scale = 2;

// Not inlined: inlined here, g++ 12 warns of a free of a string that was
// never allocated inside the destroyed Result.
template <class T, class E>
[[gnu::noinline]] T take(kv_core::Result<T, E> result) {
  if (!result) std::abort();
  return std::move(*result);
}

// The launcher's art written out as at start-up, for the run's length.
struct Art {
  Art() {
    std::string pattern = (fs::temp_directory_path() / "kv-bench-frame-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    folder = take(kelvarn_launcher::app::write_art(root));
    registry = std::make_shared<const kv_core::registry::Registry>(take(kv_core::registry::Registry::load(folder)));
  }
  ~Art() { fs::remove_all(root); }

  fs::path root;
  fs::path folder;
  std::shared_ptr<const kv_core::registry::Registry> registry;
};

const Art& art() {
  static const Art written;
  return written;
}

// About what the launcher's screen paints, in GUI pixels of a 570 × 390 window.
DrawList launcher_screen() {
  DrawList list;
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 11; ++column)
      list.push(Paint::Image{std::string_view("fm_planks"), {column * 52.0f, row * 39.0f, 52, 39}, std::nullopt});
  for (const Rect panel : {Rect{20, 20, 250, 200}, Rect{300, 20, 250, 120}, Rect{20, 240, 530, 130}}) {
    const float edge = 7, inner_w = panel.w - 2 * edge, inner_h = panel.h - 2 * edge;
    const float xs[] = {panel.x, panel.x + edge, panel.x + panel.w - edge};
    const float ys[] = {panel.y, panel.y + edge, panel.y + panel.h - edge};
    const float ws[] = {edge, inner_w, edge}, hs[] = {edge, inner_h, edge};
    const float sx[] = {0, 7, 9}, sw[] = {7, 2, 7};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        list.push(Paint::Image{std::string_view("ui_panel"), {xs[i], ys[j], ws[i], hs[j]},
                               Rect{sx[i], sx[j], sw[i], sw[j]}});
  }
  for (int line = 0; line < 24; ++line)
    list.push(Paint::Text{"Sign in with your Kelvarn account " + std::to_string(line),
                          {30.0f + (line % 2) * 280, 30.0f + (line / 2) * 28.0f}, Color::rgba(58, 50, 64), 1,
                          line % 3 == 0});
  list.fill({40, 180, 200, 20}, Color::rgba(106, 143, 66));
  return list;
}

void construction_and_first_frame(benchmark::State& state) {
  const kv_core::options::Options options{};
  const DrawList list = launcher_screen();
  for (auto _ : state) {
    Renderer renderer = take(Renderer::headless(width, height, art().registry, art().folder));
    benchmark::DoNotOptimize(take(renderer.render({nullptr, options, list, 0, gui_scale})));
    if (!renderer.device.poll()) std::abort();
  }
}
BENCHMARK(construction_and_first_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void construction(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(take(Renderer::headless(width, height, art().registry, art().folder)));
}
BENCHMARK(construction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void device(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(take(kv_render::gpu::request_device(kv_gpu::Instance{}, nullptr)));
}
BENCHMARK(device)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The parts of construction on one device.
struct Parts : benchmark::Fixture {
  void SetUp(benchmark::State&) override {
    if (!gpu) gpu = take(kv_render::gpu::request_device(kv_gpu::Instance{}, nullptr));
  }
  std::optional<kv_render::gpu::Gpu> gpu;
};

BENCHMARK_DEFINE_F(Parts, block_pages)(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(kv_render::textures::blocks::load(gpu->device, gpu->queue, art().registry->textures,
                                                               gpu->device.limits().max_texture_array_layers));
}
BENCHMARK_REGISTER_F(Parts, block_pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_DEFINE_F(Parts, sprite_sheet)(benchmark::State& state) {
  const auto font = take(kv_core::font::Font::load(art().folder / "font/default.txt"));
  for (auto _ : state)
    kv_render::textures::sheet::SpriteSheet(gpu->device, gpu->queue, *art().registry, font, art().folder);
}
BENCHMARK_REGISTER_F(Parts, sprite_sheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_DEFINE_F(Parts, pipelines)(benchmark::State& state) {
  for (auto _ : state) kv_render::pipelines::Pipelines(gpu->device, kv_gpu::TextureFormat::rgba8_unorm);
}
BENCHMARK_REGISTER_F(Parts, pipelines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Steady frames of one renderer.
struct Frames : benchmark::Fixture {
  void SetUp(benchmark::State&) override {
    if (!renderer) renderer = std::make_unique<Renderer>(take(Renderer::headless(width, height, art().registry, art().folder)));
  }
  std::unique_ptr<Renderer> renderer;
  const DrawList list = launcher_screen();
  const kv_core::options::Options options{};
};

BENCHMARK_DEFINE_F(Frames, draw_gui)(benchmark::State& state) {
  kv_render::gui::GuiBatch batch;
  for (auto _ : state) {
    kv_render::gui::draw_gui({*renderer->sheet, renderer->font, *renderer->mesher, renderer->items, renderer->queue, *renderer->skins, 1.0, width, height, gui_scale}, {}, list, batch);
    benchmark::DoNotOptimize(batch.vertices.data());
  }
  state.counters["quads"] = static_cast<double>(batch.vertices.size() / 4);
  state.counters["draws"] = static_cast<double>(batch.runs.size());
}
BENCHMARK_REGISTER_F(Frames, draw_gui)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(Frames, render)(benchmark::State& state) {
  double time = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(take(renderer->render({nullptr, options, list, time += 0.033, gui_scale})));
    state.PauseTiming();
    if (!renderer->device.poll()) std::abort();
    state.ResumeTiming();
  }
}
BENCHMARK_REGISTER_F(Frames, render)->Unit(benchmark::kMicrosecond);

}  // namespace
