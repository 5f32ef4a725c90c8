// Text translation: what every label costs per frame in English and from the
// per-thread cache, and what a text no catalog entry knows costs to search.

#include "kv_core/lang.hpp"

#include <benchmark/benchmark.h>
#include <fmt/core.h>

namespace {

namespace lang = kv_core::lang;

// About 300 patterns and as many exact entries, spread over first letters
// the way a real catalog is; one in ten begins with a blank.
lang::Catalog large_catalog() {
  lang::Catalog catalog;
  for (int i = 0; i < 300; ++i) {
    const char first = static_cast<char>('A' + i % 26);
    const std::string english = i % 10 == 0 ? fmt::format("{{}} thing{} left", i)
                                            : fmt::format("{}ction {} with {{}} of {{}}", first, i);
    (void)catalog.add(english, fmt::format("[{}] {{2}} {{1}}", i));
    (void)catalog.add(fmt::format("{}abel {}", first, i), fmt::format("label {}", i));
  }
  catalog.index();
  return catalog;
}

void english(benchmark::State& state) {
  lang::install(lang::Lang::en, {});
  for (auto _ : state) benchmark::DoNotOptimize(lang::tr("Singleplayer").data());
}
BENCHMARK(english);

void cached(benchmark::State& state) {
  lang::Catalog catalog;
  (void)catalog.add("Singleplayer", "Einzelspieler");
  lang::install(lang::Lang::ja, std::move(catalog));
  for (auto _ : state) benchmark::DoNotOptimize(lang::tr("Singleplayer").data());
  lang::install(lang::Lang::en, {});
}
BENCHMARK(cached);

// The whole search, as the first sight of a text on a thread makes it.
void miss_among_300_patterns(benchmark::State& state) {
  const lang::Catalog catalog = large_catalog();
  constexpr std::string_view text = "Action log: 12 of 40 entries shown...";
  if (catalog.get(text)) state.SkipWithError("the text has a translation");
  for (auto _ : state) benchmark::DoNotOptimize(catalog.get(text));
}
BENCHMARK(miss_among_300_patterns);

void pattern_among_300(benchmark::State& state) {
  const lang::Catalog catalog = large_catalog();
  constexpr std::string_view text = "Action 52 with 12 of 40";
  if (catalog.get(text) != "[52] 40 12") state.SkipWithError("the pattern does not match");
  for (auto _ : state) benchmark::DoNotOptimize(catalog.get(text));
}
BENCHMARK(pattern_among_300);

}  // namespace
