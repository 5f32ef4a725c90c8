// Decoding .px pictures: one large 512 × 512 picture, and a set of 67 small
// interface pictures as the launcher's art folder holds them (icons, buttons
// and frames, a third of them built on a base picture).

#include "kv_core/pixel/px.hpp"
#include "kv_core/string_map.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kv_core::pixel::Palette;
using kv_core::pixel::PxImage;
using kv_core::pixel::PxSource;

constexpr const char* ramp_names[] = {"gray", "stone", "water", "oak", "spruce", "gold", "ink", "cream"};
constexpr std::string_view key_chars = "abcdefghijklmnop";

std::string palette_text() {
  std::string text = "[ramps]\n";
  for (std::size_t ramp = 0; ramp < std::size(ramp_names); ++ramp) {
    text += fmt::format("{} = [", ramp_names[ramp]);
    for (int shade = 0; shade < 5; ++shade)
      text += fmt::format("{}\"#{:02x}{:02x}{:02x}\"", shade ? ", " : "", 30 * ramp, 40 * shade, 200 - 20 * shade);
    text += "]\n";
  }
  return text;
}

// A picture of the given size whose rows mix sixteen colour keys with a few
// transparent pixels, as hand-drawn textures do.
std::string make_picture(std::uint32_t width, std::uint32_t height, unsigned seed, const std::string& base = {}) {
  std::string text = fmt::format("# generated\nsize {} {}\n", width, height);
  if (!base.empty()) text += fmt::format("base {}\n", base);
  for (std::size_t key = 0; key < key_chars.size(); ++key)
    text += fmt::format("{} {}.{}\n", key_chars[key], ramp_names[(key + seed) % std::size(ramp_names)], key % 5);
  text += "---\n";
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned noise = (x * 7 + y * 13 + seed) % 23;
      text += noise == 0 ? '.' : key_chars[(x / 3 + y / 2 + noise) % key_chars.size()];
    }
    text += '\n';
  }
  return text;
}

// The interface set: 16 × 16 icons, 32 × 20 buttons and 48 × 48 frames; every
// third picture only sets keys over the frame of its kind.
struct InterfaceSet {
  kv_core::StringMap<std::string> texts;
  std::vector<std::string> names;

  InterfaceSet() {
    const std::uint32_t sizes[][2] = {{16, 16}, {32, 20}, {48, 48}};
    for (unsigned kind = 0; kind < 3; ++kind)
      texts[fmt::format("frame{}", kind)] = make_picture(sizes[kind][0], sizes[kind][1], kind);
    for (unsigned i = 0; names.size() < 67; ++i) {
      const unsigned kind = i % 3;
      const std::string name = fmt::format("ui{}", i);
      texts[name] = i % 3 == 2 ? fmt::format("base frame{}\na {}.4\n", kind, ramp_names[i % std::size(ramp_names)])
                               : make_picture(sizes[kind][0], sizes[kind][1], i);
      names.push_back(name);
    }
  }

  // Looks a base up as the registry does: read its text and parse it.
  PxSource::BaseLookup lookup() const {
    return [this](std::string_view name) -> std::optional<PxSource> {
      const auto found = texts.find(name);
      if (found == texts.end()) return std::nullopt;
      kv_core::Result<PxSource> source = PxSource::parse(found->second);
      return source ? std::optional(std::move(*source)) : std::nullopt;
    };
  }
};

// The benchmark's palette: eight ramps of five shades.
const Palette& palette() {
  static const Palette parsed = *Palette::parse(palette_text());
  return parsed;
}

PxImage decode(const std::string& text, const PxSource::BaseLookup& lookup) {
  kv_core::Result<PxImage> image = PxSource::parse(text)->resolve(palette(), lookup);
  if (!image) std::abort();
  return std::move(*image);
}

void BM_DecodeLargePicture(benchmark::State& state) {
  const std::string text = make_picture(512, 512, 1);
  for (auto _ : state) benchmark::DoNotOptimize(decode(text, {}));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeLargePicture)->Unit(benchmark::kMillisecond);

void BM_DecodeInterfacePictures(benchmark::State& state) {
  const InterfaceSet set;
  const PxSource::BaseLookup lookup = set.lookup();
  for (auto _ : state)
    for (const std::string& name : set.names) benchmark::DoNotOptimize(decode(set.texts.find(name)->second, lookup));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.names.size()));
}
BENCHMARK(BM_DecodeInterfacePictures)->Unit(benchmark::kMicrosecond);

}  // namespace
