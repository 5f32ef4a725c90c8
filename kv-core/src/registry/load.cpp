// Loading a data folder and its layers into a registry, step by step in the
// order that keeps every id stable.

#include "kv_core/assets.hpp"
#include "kv_core/file.hpp"
#include "registry/building.hpp"

#include <algorithm>

namespace kv_core::registry {
namespace {

namespace fs = std::filesystem;

// Whether `path` starts with every component of `folder`.
bool lies_inside(const fs::path& path, const fs::path& folder) {
  auto part = path.begin();
  for (const fs::path& wanted : folder) {
    if (wanted.empty()) continue;  // a trailing separator
    if (part == path.end() || *part != wanted) return false;
    ++part;
  }
  return true;
}

// A definition file read whole into its record.
template <class Raw>
Result<Raw> read_definition(const fs::path& file) {
  // A parse failure passes its error through, and otherwise the record's own deserialize decides
  // the result.
  Result<definition::Document> document = definition::parse(definition::file_text(file));
  if (!document) return fail(std::move(document).error());
  return Raw::deserialize(*document);
}

// Load keeps references to the registry, the main path and the layers, so all of these must
// outlive it. load_layered builds it and runs it in a single expression.
class Load {
 public:
  Load(Registry& registry, const fs::path& main, const Layers& layers)
      : registry_(registry), main_(main), layers_(layers) {
    // The main folder comes first among the roots, and the layer folders follow in their given
    // order. files(), wear and recipes all visit the roots in this order.
    roots_.push_back(main);
    roots_.insert(roots_.end(), layers.folders.begin(), layers.folders.end());
  }

  // The order matters. Packs run after textures, so their sources replace the loaded ones. Items
  // run after blocks, so an item definition named after a block updates that block's item.
  // Untinted runs after blocks so that block names resolve. Structures run after blocks because
  // they parse block states.
  void run() {
    textures();
    packs();
    models();
    blocks();
    items();
    mobs();
    registry_.add_spawn_eggs();
    untinted();
    for (const fs::path& root : roots_) from(root / "wear", [&] { registry_.load_wear(root / "wear"); });
    structures();
    gui();
    registry_.load_recipes(recipe_dirs(roots_));
    // Functions are read from the layer folders only, never from the main folder.
    for (const fs::path& layer : layers_.folders) registry_.functions.read(layer, registry_.warnings);
    // Clearing the loading state drops the raw models and the missing set once every step is done.
    registry_.loading = {};
  }

 private:
  // Runs `step` for something read from `path`. When that lies outside the
  // main folder, the warnings the step added name it first.
  template <class Step>
  void from(const fs::path& path, Step step) {
    // Only the warnings added after this count belong to the step and get prefixed.
    const std::size_t first = registry_.warnings.size();
    step();
    if (lies_inside(path, main_)) return;
    for (std::size_t i = first; i < registry_.warnings.size(); ++i) {
      std::string& warning = registry_.warnings[i];
      // The warning's unprefixed text is erased from loading.missing before it is renamed with its
      // path.
      registry_.loading.missing.erase(warning);
      warning = fmt::format("{}: {}", path.string(), warning);
    }
  }

  // Every file with the extension in the folder `name` of each root.
  std::vector<fs::path> files(std::string_view name, std::string_view extension) const {
    std::vector<fs::path> found;
    for (const fs::path& root : roots_) {
      for (fs::path& file : assets::files_with_ext(root / name, extension)) found.push_back(std::move(file));
    }
    return found;
  }

  void textures() {
    // The main folder's textures load with true and each layer's with false. Layer warnings are
    // prefixed with their textures folder.
    registry_.load_textures(main_, true);
    for (const fs::path& layer : layers_.folders) {
      from(layer / "textures", [&] { registry_.load_textures(layer, false); });
    }
  }

  void packs() {
    TextureSet& set = registry_.textures;
    for (const PackLayer& pack : layers_.packs) {
      for (const auto& [key, text] : pack.sources) {
        Result<pixel::PxSource> source = pixel::PxSource::parse(text);
        if (!source) {
          warn(registry_, "texture {}: {}", key, source.error());
          continue;
        }
        // A pack source removes any supplied picture under the same key, so the source is the one
        // kept.
        set.supplied.erase(key);
        set.sources.insert_or_assign(key, std::move(*source));
      }
      for (const auto& [key, picture] : pack.pictures) {
        // A picture is accepted only when it has frames and every frame holds width times height
        // entries, so a 16 by 16 picture needs 256 per frame. Empty or zero-sized pictures are
        // dropped without a warning.
        const std::size_t size = std::size_t{picture.width} * picture.height;
        const bool whole = !picture.frames.empty() && size != 0 &&
                           std::all_of(picture.frames.begin(), picture.frames.end(),
                                       [&](const auto& frame) { return frame.size() == size; });
        if (whole) set.supplied.insert_or_assign(key, picture);
      }
    }
  }

  void models() {
    for (const fs::path& file : files("models", "toml")) {
      from(file, [&] {
        const std::string name = assets::stem(file);
        Result<model::RawModel> model = read_definition<model::RawModel>(file);
        if (!model) return warn(registry_, "model {}: {}", name, model.error());
        // Models are keyed by file stem, so a later root's model replaces an earlier one of the
        // same name.
        registry_.loading.raw_models.insert_or_assign(name, std::move(*model));
      });
    }
  }

  void blocks() {
    const std::vector<fs::path> list = files("blocks", "toml");
    // All block files from every root are read together, and their read warnings go straight to
    // the registry. Each definition is then added under its own file's name.
    for (const block::BlockDefinition& definition : block::read_block_files(list, registry_.warnings)) {
      from(definition.file, [&] { registry_.add_block_definition(definition.raw); });
    }
  }

  void items() {
    const std::vector<fs::path> list = files("items", "toml");
    for (const item::ItemDefinition& definition : item::read_item_files(list, registry_.warnings)) {
      from(definition.file, [&] { registry_.add_item(definition.raw); });
    }
  }

  void mobs() {
    for (const fs::path& file : files("mobs", "toml")) {
      from(file, [&] {
        Result<mobdef::RawMob> raw = mobdef::RawMob::parse(definition::file_text(file));
        if (!raw) return warn(registry_, "mob {}: {}", assets::stem(file), raw.error());
        Result<mobdef::Mob> mob = raw->build(registry_.palette);
        if (!mob) return warn(registry_, "mob {}", mob.error());
        // On a duplicate mob id, the first mob stays and the later one is dropped with a warning.
        if (registry_.mob_ids.contains(mob->id)) return warn(registry_, "duplicate mob {}", mob->id);
        // Creature indices are 16 bits.
        if (registry_.mobs.size() > 0xFFFF) return warn(registry_, "mob {}: out of mob ids", mob->id);
        // The new mob's index is the count before the push, so after the check above it is at most
        // 0xFFFF.
        registry_.mob_ids.emplace(mob->id, static_cast<std::uint16_t>(registry_.mobs.size()));
        registry_.mobs.push_back(std::move(*mob));
      });
    }
  }

  void untinted() {
    for (const PackLayer& pack : layers_.packs) {
      for (const std::string& name : pack.untinted) {
        // A name that matches no block is skipped without a warning.
        if (const std::optional<BlockId> id = registry_.block_id(name)) registry_.blocks[*id].tint = block::Tint::none;
      }
    }
  }

  void structures() {
    // Structures parse their block states against the blocks already in the registry.
    const auto parse_state = [&](std::string_view text) { return registry_.parse_state(text); };
    for (const fs::path& file : files("structures", "toml")) {
      from(file, [&] {
        const std::string name = assets::stem(file);
        Result<structure::RawStructure> raw = read_definition<structure::RawStructure>(file);
        if (!raw) return warn(registry_, "structure {}: {}", name, raw.error());
        Result<structure::Structure> built = raw->build(name, parse_state);
        if (!built) return warn(registry_, "structure {}: {}", name, built.error());
        registry_.structures.push_back(std::move(*built));
      });
    }
  }

  // The interface pictures of the main folder. A base is looked for in the
  // same folder only.
  void gui() {
    const fs::path folder = main_ / "textures" / "gui";
    const auto find_base = [&](std::string_view name) -> std::optional<pixel::PxSource> {
      // A base name holding '/' or ".." is refused, which keeps the lookup inside the gui folder.
      if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) return std::nullopt;
      const Result<std::string> text = file::read_text(folder / (std::string(name) + ".px"));
      if (!text) return std::nullopt;
      Result<pixel::PxSource> source = pixel::PxSource::parse(*text);
      if (!source) return std::nullopt;
      return std::move(*source);
    };
    // Only the main folder's gui pictures are read, and this step is not wrapped in from().
    for (const fs::path& file : assets::files_with_ext(folder, "px")) {
      std::string name = assets::stem(file);
      Result<pixel::PxSource> source = pixel::PxSource::parse(definition::file_text(file));
      if (!source) {
        warn(registry_, "gui {}: {}", name, source.error());
        continue;
      }
      Result<pixel::PxImage> picture = source->resolve(registry_.palette, find_base);
      if (!picture) {
        warn(registry_, "gui {}: {}", name, picture.error());
        continue;
      }
      // A later file of the same stem replaces an earlier one.
      registry_.gui.insert_or_assign(std::move(name), std::move(*picture));
    }
  }

  Registry& registry_;
  const fs::path& main_;
  const Layers& layers_;
  std::vector<fs::path> roots_;
};

}  // namespace

Result<Registry> Registry::load(const fs::path& folder) { return load_layered(folder, Layers{}); }

Result<Registry> Registry::load_layered(const fs::path& main, const Layers& layers) {
  // The palette must be read and parsed before anything else. Either failure returns an error, and
  // no registry is built.
  const Result<std::string> text = file::read_text(main / "textures" / "palette.toml");
  if (!text) return fail(fmt::format("cannot read palette in {}: {}", main.string(), text.error()));
  Result<pixel::Palette> palette = pixel::Palette::parse(*text);
  if (!palette) return fail(std::move(palette).error());

  // The registry takes ownership of the palette, and every other step then runs through Load.
  Registry registry(std::move(*palette));
  Load(registry, main, layers).run();
  return registry;
}

}  // namespace kv_core::registry
