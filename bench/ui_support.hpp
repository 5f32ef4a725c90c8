#pragma once

// What the UI benchmarks share: every allocation of the program counted, the
// launcher's art read back as the launcher reads it at start-up, and the
// timing of a frame against its reference. A benchmark program includes this
// once.

#include "kelvarn_launcher/app/art.hpp"
#include "kv_core/font.hpp"
#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string_view>

namespace kv_bench {

inline std::atomic<std::uint64_t> allocations = 0;

// The registry and font of the launcher's art, written out under `folder` in
// the temporary directory first.
struct Art {
  kv_core::registry::Registry registry;
  kv_core::font::Font font;

  static Art load(std::string_view folder) {
    const auto art = kelvarn_launcher::app::write_art(std::filesystem::temp_directory_path() / folder);
    if (!art) std::abort();
    auto registry = kv_core::registry::Registry::load(*art);
    auto font = kv_core::font::Font::load(*art / "font/default.txt");
    if (!registry || !font) std::abort();
    return {std::move(*registry), std::move(*font)};
  }
};

// Times Ui::draw of the view; the allocations of a warm frame are counted
// first, outside the timing loop, whose own bookkeeping may allocate.
inline void time_frames(benchmark::State& state, kv_ui::Ui& ui, const kv_ui::GameView& view,
                        kv_core::options::Options& options) {
  std::size_t paints = ui.draw(view, options).paints().size();
  constexpr int counted_frames = 100;
  const std::uint64_t before = allocations.load();
  for (int i = 0; i < counted_frames; ++i) benchmark::DoNotOptimize(ui.draw(view, options).paints().data());
  state.counters["allocs/frame"] = static_cast<double>(allocations.load() - before) / counted_frames;

  for (auto _ : state) paints = ui.draw(view, options).paints().size();
  state.counters["paints"] = static_cast<double>(paints);
}

// The reference of a frame: its paints copied into a reused draw list, the
// least any UI producing it could cost.
inline void copy_paints(benchmark::State& state, const kv_core::ui2d::DrawList& frame) {
  kv_core::ui2d::DrawList copy;
  for (auto _ : state) {
    copy.clear();
    for (const kv_core::ui2d::Paint& paint : frame.paints()) copy.push(paint);
    benchmark::DoNotOptimize(copy.paints().data());
  }
  state.counters["paints"] = static_cast<double>(copy.paints().size());
}

}  // namespace kv_bench

// Every allocation is counted. GCC takes the matching free for a mismatch, or
// for the free of a local, once it sees through both.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
void* operator new(std::size_t size) {
  kv_bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
