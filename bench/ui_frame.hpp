#pragma once

// What the benchmarks of UI frames share: every allocation of the program
// counted (include this header from its one source file only), the
// allocations a warm frame makes, and the reference that copies a frame's
// paints into a reused draw list, the least any UI producing that frame could
// cost. GCC takes the matching free for a mismatch once it sees through both.

#include "kv_core/options.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_ui/game_view.hpp"
#include "kv_ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace kv_bench {

inline std::atomic<std::uint64_t> allocations = 0;

}  // namespace kv_bench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  kv_bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kv_bench {

// The allocations per frame of the Ui drawing `view`, counted outside the
// timing loop, whose own bookkeeping may allocate.
inline double allocations_per_frame(kv_ui::Ui& ui, const kv_ui::GameView& view, kv_core::options::Options& options) {
  constexpr int counted_frames = 100;
  const std::uint64_t before = allocations.load();
  for (int i = 0; i < counted_frames; ++i) benchmark::DoNotOptimize(ui.draw(view, options).paints.data());
  return static_cast<double>(allocations.load() - before) / counted_frames;
}

// Copies the frame's paints once an iteration.
inline void copy_paints(benchmark::State& state, const kv_core::ui2d::DrawList& frame) {
  kv_core::ui2d::DrawList copy;
  for (auto _ : state) {
    copy.clear();
    for (const kv_core::ui2d::Paint& paint : frame.paints) copy.push(paint);
    benchmark::DoNotOptimize(copy.paints.data());
  }
  state.counters["paints"] = static_cast<double>(copy.paints.size());
}

}  // namespace kv_bench
