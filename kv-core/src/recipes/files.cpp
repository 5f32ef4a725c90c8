// Finding, naming and reading recipe files.

#include "kv_core/assets.hpp"
#include "kv_core/recipe_file.hpp"
#include "kv_core/registry.hpp"

namespace kv_core::recipes {

namespace def = definition;

// Built once, on the first call, after which the same record is returned every time; each entry
// names the key a member is read from.
const def::Record<RawShaped>& RawShaped::record() {
  static const auto record = def::Record<RawShaped>("RawShaped")
                                 .required("result", &RawShaped::result)
                                 .field("count", &RawShaped::count)
                                 .required("pattern", &RawShaped::pattern)
                                 .required("key", &RawShaped::key)
                                 .field("group", &RawShaped::group);
  return record;
}

// Unlike RawShaped, key is optional here: Loader::family always sets the "P" key to the base block
// itself.
const def::Record<RawFamily>& RawFamily::record() {
  static const auto record = def::Record<RawFamily>("RawFamily")
                                 .required("shape", &RawFamily::shape)
                                 .field("count", &RawFamily::count)
                                 .required("pattern", &RawFamily::pattern)
                                 .field("key", &RawFamily::key);
  return record;
}

const def::Record<RawShapeless>& RawShapeless::record() {
  static const auto record = def::Record<RawShapeless>("RawShapeless")
                                 .required("result", &RawShapeless::result)
                                 .field("count", &RawShapeless::count)
                                 .required("ingredients", &RawShapeless::ingredients)
                                 .field("group", &RawShapeless::group);
  return record;
}

// A time of 0 is raised to 1 by Loader::smelting.
const def::Record<RawSmelting>& RawSmelting::record() {
  static const auto record = def::Record<RawSmelting>("RawSmelting")
                                 .required("input", &RawSmelting::input)
                                 .required("result", &RawSmelting::result)
                                 .field("count", &RawSmelting::count)
                                 .field("time", &RawSmelting::time);
  return record;
}

// Both the item list and the burn ticks must be given.
const def::Record<RawFuel>& RawFuel::record() {
  static const auto record =
      def::Record<RawFuel>("RawFuel").required("items", &RawFuel::items).required("ticks", &RawFuel::ticks);
  return record;
}

// Every section is optional, so one file may hold any mix of tags, remainders and recipe lists.
Result<RecipeFile> read_recipe_file(std::string text) {
  static const auto record = def::Record<RecipeFile>("RecipeFile")
                                 .field("tags", &RecipeFile::tags)
                                 .field("remainder", &RecipeFile::remainder)
                                 .field("shaped", &RecipeFile::shaped)
                                 .field("family", &RecipeFile::family)
                                 .field("shapeless", &RecipeFile::shapeless)
                                 .field("smelting", &RecipeFile::smelting)
                                 .field("fuel", &RecipeFile::fuel);
  return record.read_text(std::move(text));
}

}  // namespace kv_core::recipes

namespace kv_core::registry {

// One recipes folder per root, kept in the roots' order; read_recipe_files treats the first as the
// main folder.
std::vector<std::filesystem::path> recipe_dirs(std::span<const std::filesystem::path> roots) {
  std::vector<std::filesystem::path> folders;
  folders.reserve(roots.size());
  for (const std::filesystem::path& root : roots) folders.push_back(root / "recipes");
  return folders;
}

// Files come folder by folder in the order given, and within a folder in the order files_with_ext
// lists them. That order later decides which recipe takes an item's bare name and which gets a
// number.
std::vector<recipes::Source> read_recipe_files(std::span<const std::filesystem::path> folders) {
  std::vector<recipes::Source> files;
  for (std::size_t folder = 0; folder < folders.size(); ++folder) {
    for (const std::filesystem::path& file : assets::files_with_ext(folders[folder], "toml")) {
      // The main folder's files go by their stem alone; a layer's by their path.
      std::string name = folder == 0 ? "recipes/" + assets::stem(file) : file.string();
      // Only the text is read here; parsing waits for Recipes::load.
      files.push_back({std::move(name), definition::file_text(file)});
    }
  }
  return files;
}

}  // namespace kv_core::registry
