// Loading the registry: a large generated data folder (2,000 blocks, 3,000
// items, 4,000 pictures), a small one like the launcher's art folder (the
// palette and 60 interface pictures) and a folder of definitions (300 block
// models with their blocks, 80 creatures, recipe files of about 2,000
// recipes, with a layer folder over it), whole and stage by stage.

#include "recipe_book.hpp"

#include "kv_core/registry.hpp"
#include "kv_core/assets.hpp"
#include "kv_core/block_file.hpp"
#include "kv_core/file.hpp"
#include "kv_core/item_file.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/model.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kv_core::registry::Registry;

constexpr int block_count = 2000;
constexpr int item_count = 3000;
constexpr int block_pictures = 2200;
constexpr int item_pictures = 1500;
constexpr int other_pictures = 300;  // particles and environment

// Creates the parent folders first, because most pictures land in subfolders that do not exist
// yet, such as textures/block/set3; the binary mode writes the text without newline translation.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Six ramps share the same five shades, and the dyes table gets one entry for each name in
// kv_core::pixel::dye_names; the ramp names must match the ramps list in picture(), whose keys
// refer to them as ramp.shade.
std::string palette_text() {
  std::string text = "[ramps]\n";
  for (const char* ramp : {"gray", "stone", "oak", "leaf", "water", "gold"}) {
    text += fmt::format("{} = [\"#202020\", \"#505050\", \"#808080\", \"#b0b0b0\", \"#e0e0e0\"]\n", ramp);
  }
  text += "[dyes]\n";
  for (std::string_view dye : kv_core::pixel::dye_names)
    text += fmt::format("{} = [\"#301010\", \"#603030\", \"#905050\", \"#c07070\", \"#f09090\"]\n", dye);
  return text;
}

// A 16 × 16 picture of eight keys with a clear pixel here and there.
std::string picture(unsigned seed, std::uint32_t width = 16, std::uint32_t height = 16) {
  // Key k maps to ramps[(k + seed) % 6] at shade k % 5; with seed 0, key 'c' becomes oak.2 and key
  // 'g' becomes gray.1.
  constexpr std::string_view keys = "abcdefgh";
  constexpr const char* ramps[] = {"gray", "stone", "oak", "leaf", "water", "gold"};
  std::string text = fmt::format("size {} {}\n", width, height);
  for (std::size_t key = 0; key < keys.size(); ++key)
    text += fmt::format("{} {}.{}\n", keys[key], ramps[(key + seed) % std::size(ramps)], key % 5);
  text += "---\n";
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x)
      text += (x * 7 + y * 13 + seed) % 31 == 0 ? '.' : keys[(x / 2 + y + seed) % 8];
    text += '\n';
  }
  return text;
}

// One block definition of a mix of shapes, properties and families.
std::string block_entry(int i) {
  std::string entry = fmt::format("[[block]]\nid = 'block_{}'\n", i);
  // Every tenth block, those with i % 10 == 7, names three face textures instead of one; i = 47
  // names tex_47, tex_48 and tex_49. The highest name any block reaches is tex_1999, which is
  // below block_pictures, so every name has a written picture.
  if (i % 10 == 7) {
    entry += fmt::format("tex = {{ side = 'tex_{}', top = 'tex_{}', bottom = 'tex_{}' }}\n", i, i + 1, i + 2);
  } else {
    entry += fmt::format("tex = 'tex_{}'\n", i);
  }
  switch (i % 10) {
    case 0:
      entry += "shape = 'stairs'\n";
      break;
    case 1:
      entry += "shape = 'slab'\n";
      break;
    case 2:
      entry += "shape = 'torch'\nlight = 14\n";
      break;
    case 3:
      entry += "shape = 'door'\ndefault = { facing = 'east', hinge = 'right' }\n";
      break;
    case 4:
      entry += "props = ['facing', 'powered']\ninteract = 'toggle_lit'\n";
      break;
    case 5:
      entry += "family = ['stairs', 'slab', 'fence']\n";
      break;
    case 6:
      entry += "shape = 'cross'\ntint = 'grass'\n";
      break;
    // Remainders 7, 8 and 9 add nothing here, so those blocks differ from the plain ones only by
    // the texture table above.
    default:
      break;
  }
  // Only ids ending in 99 get colors, which makes 20 of the 2,000 blocks.
  if (i % 100 == 99) entry += "colors = true\n";
  return entry;
}

std::string item_entry(int i) {
  constexpr const char* kinds[] = {"misc", "tool:pickaxe", "food", "disc:song", "dye:red", "wear:head"};
  // Icons wrap at item_pictures, so the 3,000 items share the 1,500 icons two by two, and kinds
  // cycle every six; item 1501 takes icon_1 and tool:pickaxe.
  return fmt::format("[[item]]\nid = 'item_{}'\nicon = 'icon_{}'\nkind = '{}'\n", i, i % item_pictures,
                     kinds[i % std::size(kinds)]);
}

// A fresh folder under the system's temporary folder, removed at exit.
fs::path make_folder(std::string_view name) {
  // mkdtemp rewrites the trailing XXXXXX in place with unique characters and creates the folder,
  // so pattern holds the final path afterwards; a null return stops the run.
  std::string pattern = (fs::temp_directory_path() / fmt::format("kv-bench-{}-XXXXXX", name)).string();
  if (!mkdtemp(pattern.data())) std::abort();
  // The list outlives every call, and the exit handler is registered only on the first call, when
  // the list is still empty, so each folder made is removed once at exit.
  static std::vector<fs::path> made;
  if (made.empty()) {
    std::atexit([] {
      // The error_code form of remove_all reports failures instead of throwing them inside the
      // exit handler.
      std::error_code ignored;
      for (const fs::path& folder : made) fs::remove_all(folder, ignored);
    });
  }
  made.push_back(pattern);
  return pattern;
}

const fs::path& large_folder() {
  // The static lambda writes the folder once, on first use; later calls return the same path
  // without writing anything.
  static const fs::path folder = [] {
    const fs::path root = make_folder("large");
    write(root / "textures/palette.toml", palette_text());
    for (int i = 0; i < block_pictures; ++i)
      write(root / fmt::format("textures/block/set{}/tex_{}.px", i % 20, i), picture(i));
    for (int i = 0; i < item_pictures; ++i) write(root / fmt::format("textures/item/icon_{}.px", i), picture(i + 7));
    for (int i = 0; i < other_pictures; ++i)
      write(root / fmt::format("textures/{}/p_{}.px", i % 2 ? "particle" : "environment", i), picture(i + 3));
    for (int file = 0; file < 20; ++file) {
      std::string text;
      // File f holds blocks f, f + 20, f + 40 and so on, 100 blocks per file; the items below
      // split the same way, 30 files of 100.
      for (int i = file; i < block_count; i += 20) text += block_entry(i);
      write(root / fmt::format("blocks/file_{}.toml", file), text);
    }
    for (int file = 0; file < 30; ++file) {
      std::string text;
      for (int i = file; i < item_count; i += 30) text += item_entry(i);
      write(root / fmt::format("items/file_{}.toml", file), text);
    }
    return root;
  }();
  return folder;
}

const fs::path& small_folder() {
  static const fs::path folder = [] {
    const fs::path root = make_folder("small");
    write(root / "textures/palette.toml", palette_text());
    for (int i = 0; i < 60; ++i) {
      // Every third picture is 48 × 48 and the rest are 16 × 16.
      const std::uint32_t side = i % 3 == 0 ? 48 : 16;
      write(root / fmt::format("textures/gui/ui_{}.px", i),
            i % 4 == 3 ? fmt::format("base ui_{}\n", i - 1) : picture(i, side, side));
    }
    return root;
  }();
  return folder;
}

constexpr int model_count = 300;
constexpr int mob_count = 80;

// A block model of one to four boxes.
std::string model_file(int i) {
  std::string text;
  // Model i has i % 4 + 1 boxes, and box e spans 4e to 4e + 4 on each axis. For i = 6 that gives
  // three boxes, 0–4, 4–8 and 8–12, textured dirt, stone and dirt, the two pictures the
  // definitions folder writes.
  for (int element = 0; element <= i % 4; ++element) {
    const int low = element * 4;
    text += fmt::format("[[element]]\nfrom = [{0}, {0}, {0}]\nto = [{1}, {1}, {1}]\ntex = '{2}'\n", low, low + 4,
                        element % 2 ? "stone" : "dirt");
  }
  return text;
}

// A creature of ten parts hanging from its body, in three variants.
std::string mob_file(int i) {
  // The body's front grid has 8 columns and 6 rows, the first two numbers of its size, and it uses
  // only the palette letters o, w and k.
  std::string text = fmt::format(
      "id = 'mob_{0}'\nname = 'Mob {0}'\ncategory = 'animal'\nhitbox = [0.6, 0.7]\nanim = 'biped'\n"
      "egg = ['#102030', 'gray.1']\npalette = {{ o = '#e08020', w = '#f0f0f0', k = 'gray.0' }}\n"
      "[[part]]\nname = 'body'\nsize = [8, 6, 12]\nat = [-4, 6, -6]\nfill = 'o'\n"
      "front = '''\nowwwwwwo\nokkkkkko\nowwwwwwo\nowwwwwwo\nokkkkkko\nowwwwwwo\n'''\n",
      i);
  for (int part = 1; part < 10; ++part) {
    // Parts 1 to 9 vary their width, offset and tilt with their number; part 4 is size [3, 4, 3]
    // at [-1, 0, -1], tilted 20, filled k.
    text += fmt::format(
        "[[part]]\nname = 'part_{0}'\nparent = 'body'\nsize = [{1}, 4, 3]\nat = [{2}, 0, -1]\n"
        "pivot = [0, 4, 0]\nrot = [{3}, 0, 0]\nfill = '{4}'\n",
        part, 2 + part % 3, part - 5, part * 5, part % 2 ? 'w' : 'k');
  }
  for (const char* variant : {"snow", "dusk", "pale"}) {
    // The variant's colour is chosen by its first letter, so each of the three names must start
    // with a different letter.
    text += fmt::format("[[variant]]\nname = '{}'\npalette = {{ o = '#{}' }}\n", variant,
                        variant[0] == 's' ? "f0f0f0" : variant[0] == 'd' ? "402010" : "e0c0a0");
  }
  return text;
}

// The definitions folder and its layer.
struct Definitions {
  // The root folder that is loaded.
  fs::path main;
  // The layer folders loaded over main; only the first of its folders is set.
  kv_core::registry::Layers layers;
};

const Definitions& definitions_folder() {
  static const Definitions folders = [] {
    const fs::path root = make_folder("definitions");
    write(root / "textures/palette.toml", palette_text());
    // The only two pictures here, named by the tex values that model_file writes.
    write(root / "textures/block/stone.px", picture(1));
    write(root / "textures/block/dirt.px", picture(2));
    std::string blocks;
    for (int i = 0; i < model_count; ++i) {
      write(root / fmt::format("models/set{}/m_{}.toml", i % 5, i), model_file(i));
      // Each model gets a block that names it through model:m_i, so the block pass resolves all
      // 300 models.
      blocks += fmt::format("[[block]]\nid = 'mblock_{0}'\nshape = 'model:m_{0}'\n", i);
    }
    write(root / "blocks/models.toml", blocks);
    for (int i = 0; i < mob_count; ++i) write(root / fmt::format("mobs/mob_{}.toml", i), mob_file(i));
    write(root / "items/recipe_items.toml", kv_bench::recipe_items_toml());
    const std::vector<std::string> texts = kv_bench::recipe_file_texts();
    for (std::size_t file = 0; file < texts.size(); ++file)
      write(root / fmt::format("recipes/set{}/file_{}.toml", file % 3, file), texts[file]);
    const fs::path layer = make_folder("definitions-layer");
    // The layer holds a model with the same stem as m_0, with four boxes where the main file has
    // one.
    write(layer / "models/m_0.toml", model_file(3));
    // mob_file(mob_count) gives mob_80, an id that the main folder does not use.
    write(layer / "mobs/mob_layer.toml", mob_file(mob_count));
    write(layer / "recipes/more.toml", "[[shapeless]]\nresult = 'made_0'\ningredients = ['part_1', '#parts_3']\n");
    // The layer path becomes the first of the Layers folders, which BM_StageRecipes reads back as
    // folders[0].
    return Definitions{root, {{layer}, {}}};
  }();
  return folders;
}

// The read block models of the definitions folder, by name.
kv_core::StringMap<kv_core::model::RawModel> read_models() {
  kv_core::StringMap<kv_core::model::RawModel> models;
  // Models are keyed by file stem, so models/set2/m_7.toml is stored as m_7; with
  // insert_or_assign, a stem found twice keeps the last file read.
  for (const fs::path& file : kv_core::assets::files_with_ext(definitions_folder().main / "models", "toml")) {
    kv_core::Result<kv_core::definition::Document> document =
        kv_core::definition::parse(kv_core::definition::file_text(file));
    if (!document) std::abort();
    kv_core::Result<kv_core::model::RawModel> model = kv_core::model::RawModel::deserialize(*document);
    if (!model) std::abort();
    models.insert_or_assign(kv_core::assets::stem(file), std::move(*model));
  }
  return models;
}

Registry load(const fs::path& folder, const kv_core::registry::Layers& layers = {}) {
  // A failed load aborts, so a broken folder stops the run instead of timing an error path.
  kv_core::Result<Registry> registry = Registry::load_layered(folder, layers);
  if (!registry) std::abort();
  return std::move(*registry);
}

// The definition stages over every root: listing the model, creature and
// structure files, the garments and the recipes.
void definition_stages(Registry& registry, std::span<const fs::path> roots) {
  // The count of files only keeps the listings from being optimised away; the listing itself is
  // the work being measured.
  std::size_t files = 0;
  for (const fs::path& root : roots) {
    for (const char* folder : {"models", "mobs", "structures"})
      files += kv_core::assets::files_with_ext(root / folder, "toml").size();
    // Garments are loaded per root, while the recipes below are loaded once over the directories
    // of all roots together.
    registry.load_wear(root / "wear");
  }
  registry.load_recipes(kv_core::registry::recipe_dirs(roots));
  benchmark::DoNotOptimize(files);
}

// A registry started from the folder's palette, with its pictures found.
Registry with_textures(const fs::path& folder) {
  // The registry starts from the folder's own palette, so pictures referring to ramp.shade names
  // can resolve against it.
  Registry registry(*kv_core::pixel::Palette::parse(*kv_core::file::read_text(folder / "textures/palette.toml")));
  registry.load_textures(folder, true);
  return registry;
}

void BM_LoadLarge(benchmark::State& state) {
  for (auto _ : state) {
    const Registry registry = load(large_folder());
    benchmark::DoNotOptimize(registry.blocks.size());
    // The counters are overwritten on every iteration, so the reported values are those of the
    // last load.
    state.counters["blocks"] = static_cast<double>(registry.blocks.size());
    state.counters["items"] = static_cast<double>(registry.items.size());
    state.counters["textures"] = static_cast<double>(registry.textures.names.size());
    state.counters["warnings"] = static_cast<double>(registry.warnings.size());
  }
}
BENCHMARK(BM_LoadLarge)->Unit(benchmark::kMillisecond);

void BM_LoadSmall(benchmark::State& state) {
  for (auto _ : state) {
    const Registry registry = load(small_folder());
    benchmark::DoNotOptimize(registry.gui.size());
  }
}
BENCHMARK(BM_LoadSmall)->Unit(benchmark::kMillisecond);

void BM_LoadDefinitions(benchmark::State& state) {
  const Definitions& folders = definitions_folder();
  for (auto _ : state) {
    const Registry registry = load(folders.main, folders.layers);
    benchmark::DoNotOptimize(registry.recipes.recipes.size());
    state.counters["models"] = static_cast<double>(registry.models.size());
    state.counters["mobs"] = static_cast<double>(registry.mobs.size());
    state.counters["recipes"] = static_cast<double>(registry.recipes.recipes.size());
    state.counters["warnings"] = static_cast<double>(registry.warnings.size());
  }
}
BENCHMARK(BM_LoadDefinitions)->Unit(benchmark::kMillisecond);

// Stage: reading and parsing the block model files.
void BM_StageModels(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_models().size());
}
BENCHMARK(BM_StageModels)->Unit(benchmark::kMillisecond);

// Stage: the block pass over the blocks that use the models, each model
// resolved for its block.
void BM_StageBlockPassWithModels(benchmark::State& state) {
  const fs::path& folder = definitions_folder().main;
  std::vector<std::string> warnings;
  // Reading the block files and the models happens once, outside the timed loop.
  const auto definitions =
      kv_core::block::read_block_files(kv_core::assets::files_with_ext(folder / "blocks", "toml"), warnings);
  const kv_core::StringMap<kv_core::model::RawModel> models = read_models();
  for (auto _ : state) {
    // Building a fresh registry with its textures, and copying the models into it, is left out of
    // the timing, so only add_block_definition is measured.
    state.PauseTiming();
    Registry registry = with_textures(folder);
    registry.loading.raw_models = models;
    state.ResumeTiming();
    for (const auto& definition : definitions) registry.add_block_definition(definition.raw);
    benchmark::DoNotOptimize(registry.models.size());
    state.counters["models"] = static_cast<double>(registry.models.size());
  }
}
BENCHMARK(BM_StageBlockPassWithModels)->Unit(benchmark::kMillisecond);

// Stage: reading the creature files and building each creature.
void BM_StageCreatures(benchmark::State& state) {
  const fs::path& folder = definitions_folder().main;
  const std::vector<fs::path> files = kv_core::assets::files_with_ext(folder / "mobs", "toml");
  // The registry serves only for its palette, which every creature's build reads; it is built
  // once.
  const Registry registry = with_textures(folder);
  for (auto _ : state) {
    std::size_t parts = 0;
    for (const fs::path& file : files) {
      kv_core::Result<kv_core::mobdef::RawMob> raw =
          kv_core::mobdef::RawMob::parse(kv_core::definition::file_text(file));
      if (!raw) std::abort();
      kv_core::Result<kv_core::mobdef::Mob> mob = raw->build(registry.palette);
      if (!mob) std::abort();
      parts += mob->parts.size();
    }
    benchmark::DoNotOptimize(parts);
  }
}
BENCHMARK(BM_StageCreatures)->Unit(benchmark::kMillisecond);

// Stage: the recipe files of both folders read and built into the book.
void BM_StageRecipes(benchmark::State& state) {
  const Definitions& folders = definitions_folder();
  // A single registry is loaded once, and each iteration loads the recipes of the main and layer
  // folders into it again.
  Registry registry = load(folders.main, folders.layers);
  const std::vector<fs::path> roots = {folders.main, folders.layers.folders[0]};
  for (auto _ : state) {
    registry.load_recipes(kv_core::registry::recipe_dirs(roots));
    benchmark::DoNotOptimize(registry.recipes.recipes.size());
  }
}
BENCHMARK(BM_StageRecipes)->Unit(benchmark::kMillisecond);

// The definition stages over the small folder, which has no definition
// folders, against its whole load measured alongside: they should cost
// nothing measurable.
void BM_StageDefinitionsSmall(benchmark::State& state) {
  Registry registry = load(small_folder());
  const std::vector<fs::path> roots = {small_folder()};
  using Clock = std::chrono::steady_clock;
  Clock::duration stages{};
  for (auto _ : state) {
    // The stages are timed by hand so that their cost can be set against the whole loads that run
    // after the loop.
    const auto start = Clock::now();
    definition_stages(registry, roots);
    stages += Clock::now() - start;
    benchmark::DoNotOptimize(registry.recipes.recipes.size());
  }
  const auto start = Clock::now();
  constexpr int loads = 20;
  // The 20 whole loads run after the benchmark loop, outside its timing, and give the average cost
  // of one load.
  for (int i = 0; i < loads; ++i) benchmark::DoNotOptimize(load(small_folder()).gui.size());
  const double load_time = std::chrono::duration<double>(Clock::now() - start).count() / loads;
  const double stage_time = std::chrono::duration<double>(stages).count() / static_cast<double>(state.iterations());
  // The share is the stage time per iteration against the average load; 5 µs of stages against a 2
  // ms load gives 0.25.
  state.counters["share_of_load_pct"] = 100 * stage_time / load_time;
}
BENCHMARK(BM_StageDefinitionsSmall)->Unit(benchmark::kMicrosecond);

// Stage: listing and parsing every picture, decoding none.
void BM_StageTextures(benchmark::State& state) {
  for (auto _ : state) {
    const Registry registry = with_textures(large_folder());
    benchmark::DoNotOptimize(registry.textures.sources.size());
  }
}
BENCHMARK(BM_StageTextures)->Unit(benchmark::kMillisecond);

// Stage: reading the blocks files into records.
void BM_StageReadBlocks(benchmark::State& state) {
  const std::vector<fs::path> files = kv_core::assets::files_with_ext(large_folder() / "blocks", "toml");
  for (auto _ : state) {
    std::vector<std::string> warnings;
    benchmark::DoNotOptimize(kv_core::block::read_block_files(files, warnings).size());
  }
}
BENCHMARK(BM_StageReadBlocks)->Unit(benchmark::kMillisecond);

// Stage: the block pass over every record, pictures decoded as they are used.
void BM_StageBlockPass(benchmark::State& state) {
  std::vector<std::string> warnings;
  const auto definitions =
      kv_core::block::read_block_files(kv_core::assets::files_with_ext(large_folder() / "blocks", "toml"), warnings);
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh registry with its pictures listed but not decoded is built outside the timing, so
    // decoding happens inside the timed block pass as each block uses its textures.
    Registry registry = with_textures(large_folder());
    state.ResumeTiming();
    for (const auto& definition : definitions) registry.add_block_definition(definition.raw);
    benchmark::DoNotOptimize(registry.next_state());
  }
}
BENCHMARK(BM_StageBlockPass)->Unit(benchmark::kMillisecond);

// Stage: reading the items files and the item pass.
void BM_StageItems(benchmark::State& state) {
  const std::vector<fs::path> files = kv_core::assets::files_with_ext(large_folder() / "items", "toml");
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs a new registry, since adding the same items twice would not measure a
    // first pass.
    Registry registry = with_textures(large_folder());
    state.ResumeTiming();
    for (const auto& definition : kv_core::item::read_item_files(files, registry.warnings))
      registry.add_item(definition.raw);
    benchmark::DoNotOptimize(registry.items.size());
  }
}
BENCHMARK(BM_StageItems)->Unit(benchmark::kMillisecond);

}  // namespace
