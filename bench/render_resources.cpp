// The renderer's start-up resources, which count toward the launcher's
// 300 ms from start to first frame: packing the art folder's interface
// pictures and the font's glyphs into a fresh sprite-sheet atlas, and building
// the block texture pages, for the art folder's small texture set and for a
// generated full page of 2,048 textures (an eighth cut out, a sixteenth
// animated) with the mip levels and the uploads also timed on their own.

#include "kelvarn_launcher/app/art.hpp"
#include "kv_core/font.hpp"
#include "kv_core/registry.hpp"
#include "kv_gpu/gpu.hpp"
#include "kv_render/textures/atlas.hpp"
#include "kv_render/textures/blocks.hpp"
#include "kv_render/textures/mips.hpp"
#include "kv_render/textures/sheet.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace mips = kv_render::textures::mips;
using kv_core::Color;
using kv_core::pixel::PxImage;
using kv_core::registry::TextureSet;

struct Gpu {
  kv_gpu::Adapter adapter;
  kv_gpu::Device device;
  kv_gpu::Queue queue;
};

// One headless device for the whole run; none without EGL.
const Gpu* gpu() {
  static const std::optional<Gpu> made = []() -> std::optional<Gpu> {
    auto adapter = kv_gpu::Instance{}.request_adapter();
    if (!adapter) return std::nullopt;
    auto device = adapter->request_device({"bench", adapter->limits()});
    if (!device) return std::nullopt;
    auto queue = device->queue();
    return Gpu{std::move(*adapter), std::move(*device), std::move(queue)};
  }();
  return made ? &*made : nullptr;
}

// Not inlined: inlined here, g++ 12 warns of a free of a string that was
// never allocated inside the destroyed Result.
template <class T>
[[gnu::noinline]] T take(kv_core::Result<T> result) {
  if (!result) std::abort();
  return std::move(*result);
}

// The launcher's art as it loads at start-up: written out, then read back.
struct Art {
  kv_core::registry::Registry registry;
  kv_core::font::Font font;
};

const Art& art() {
  static const Art loaded = [] {
    std::string pattern = (fs::temp_directory_path() / "kv-bench-art-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path folder = take(kelvarn_launcher::app::write_art(pattern));
    Art read{take(kv_core::registry::Registry::load(folder)),
             take(kv_core::font::Font::load(folder / "font/default.txt"))};
    fs::remove_all(pattern);
    return read;
  }();
  return loaded;
}

// The glyphs by code point, then the interface pictures tallest first, as
// the sprite sheet packs them.
std::vector<PxImage> sheet_pictures() {
  std::vector<PxImage> pictures;
  std::vector<char32_t> chars = art().font.chars();
  std::sort(chars.begin(), chars.end());
  for (const char32_t c : chars) pictures.push_back(kv_render::textures::sheet::glyph_picture(art().font.glyph(c)));
  std::vector<PxImage> interface;
  for (const auto& [name, picture] : art().registry.gui) interface.push_back(picture);
  std::stable_sort(interface.begin(), interface.end(), [](const PxImage& a, const PxImage& b) {
    return a.height != b.height ? a.height > b.height : a.width > b.width;
  });
  pictures.insert(pictures.end(), interface.begin(), interface.end());
  return pictures;
}

// 2,048 pictures with a little noise; every eighth has clear holes and every
// sixteenth four frames.
const TextureSet& large_set() {
  static const TextureSet set = [] {
    TextureSet made;
    for (std::uint32_t id = 0; id < 2048; ++id) {
      PxImage picture = PxImage::blank(16, 16);
      picture.frames.resize(id % 16 == 5 ? 4 : 1);
      for (std::uint32_t frame = 0; frame < picture.frames.size(); ++frame) {
        auto& pixels = picture.frames[frame];
        pixels.resize(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
          const auto shade = static_cast<std::uint8_t>((i * 7 + id * 13 + frame * 31) % 256);
          const bool hole = id % 8 == 3 && (i * 5 + id) % 3 == 0;
          pixels[i] = Color::rgba(shade, static_cast<std::uint8_t>(255 - shade), 90, hole ? 0 : 255);
        }
      }
      made.pictures.push_back(std::move(picture));
    }
    return made;
  }();
  return set;
}

void BM_AtlasArtInserts(benchmark::State& state) {
  if (!gpu()) return state.SkipWithError("no GPU adapter");
  const std::vector<PxImage> pictures = sheet_pictures();
  std::size_t placed = 0;
  for (auto _ : state) {
    kv_render::textures::atlas::Atlas atlas(gpu()->device, "sprite sheet", 1024);
    placed = 0;
    for (const PxImage& picture : pictures)
      placed += atlas.insert(gpu()->queue, picture.width, picture.height, picture.frames[0]).has_value();
    if (!gpu()->device.poll()) return state.SkipWithError("the device stopped");
  }
  state.counters["pictures"] = static_cast<double>(pictures.size());
  state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_AtlasArtInserts)->Unit(benchmark::kMillisecond);

void load_pages(benchmark::State& state, const TextureSet& set) {
  if (!gpu()) return state.SkipWithError("no GPU adapter");
  for (auto _ : state) {
    const auto pages = kv_render::textures::blocks::load(gpu()->device, gpu()->queue, set,
                                                         gpu()->device.limits().max_texture_array_layers);
    if (!gpu()->device.poll()) return state.SkipWithError("the device stopped");
    state.counters["layers"] = pages.first.size().depth_or_array_layers + pages.second.size().depth_or_array_layers;
  }
}

void BM_BlockPagesArt(benchmark::State& state) { load_pages(state, art().registry.textures); }
BENCHMARK(BM_BlockPagesArt)->Unit(benchmark::kMillisecond);

void BM_BlockPagesLarge(benchmark::State& state) { load_pages(state, large_set()); }
BENCHMARK(BM_BlockPagesLarge)->Unit(benchmark::kMillisecond);

// The CPU's share of the large build: alpha classes and every mip chain.
void BM_BlockPagesLargeMips(benchmark::State& state) {
  for (auto _ : state) {
    for (const PxImage& picture : large_set().pictures) {
      const mips::Alpha alpha = mips::alpha_class(picture.frames);
      for (const auto& frame : picture.frames) benchmark::DoNotOptimize(mips::mip_chain(frame, alpha));
    }
  }
}
BENCHMARK(BM_BlockPagesLargeMips)->Unit(benchmark::kMillisecond);

// The GPU's share: a fresh 2,048-layer page and its five level writes.
void BM_BlockPagesLargeUploads(benchmark::State& state) {
  if (!gpu()) return state.SkipWithError("no GPU adapter");
  std::vector<std::vector<Color>> levels;
  for (std::uint32_t level = 0; level < mips::mip_levels; ++level)
    levels.emplace_back(std::size_t{2048} * (256 >> (2 * level)), Color::rgba(1, 2, 3));
  for (auto _ : state) {
    const auto page =
        gpu()->device.create_texture({"block textures",
                                      {16, 16, 2048},
                                      mips::mip_levels,
                                      kv_gpu::TextureFormat::rgba8_unorm,
                                      kv_gpu::TextureUsage::copy_dst | kv_gpu::TextureUsage::texture_binding});
    for (std::uint32_t level = 0; level < mips::mip_levels; ++level) {
      const std::uint32_t side = 16 >> level;
      gpu()->queue.write_texture({.texture = &page, .mip_level = level}, std::as_bytes(std::span(levels[level])),
                                 {0, 4 * side, side}, {side, side, 2048});
    }
    if (!gpu()->device.poll()) return state.SkipWithError("the device stopped");
  }
}
BENCHMARK(BM_BlockPagesLargeUploads)->Unit(benchmark::kMillisecond);

}  // namespace
