// The recipe loader: recipe files into the recipe book.

#include "recipes/loader.hpp"

#include "kv_core/pixel/palette.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace kv_core::recipes {
namespace {

namespace def = definition;

// Runs `build` on every table of every entry of one list. An entry's first
// failure, in its expansion, its reading or its building, is its one warning
// and ends it; what its earlier tables built stays.
template <class Raw, class Build>
void each_entry(std::vector<std::string>& warnings, std::string_view label, const std::vector<def::Value>& entries,
                Build build) {
  // n counts from 1 so warnings read like "recipes/tools shaped #2: unknown item x".
  for (std::size_t n = 1; n <= entries.size(); ++n) {
    const def::Value& entry = entries[n - 1];
    // A template's result text without its placeholders groups its recipes.
    std::string hint;
    // The hint is read from the entry before expansion. Only a table whose result is text holding
    // a '{' gets one; otherwise it stays empty, and the recipe's group falls back to the item's
    // name in add.
    if (const def::Table* table = entry.get<def::Table>()) {
      const auto result = table->find("result");
      const std::string* text = result == table->end() ? nullptr : result->second.get<std::string>();
      if (text && text->find('{') != std::string::npos) hint = strip_placeholders(*text);
    }
    const auto warn = [&](std::string_view error) { warnings.push_back(fmt::format("{} #{}: {}", label, n, error)); };
    // One entry may expand to several tables; a failed expansion warns once and builds nothing.
    Result<std::vector<def::Value>> tables = expand(entry);
    if (!tables) {
      warn(tables.error());
      continue;
    }
    for (const def::Value& table : *tables) {
      // Each expanded table is read against the Raw type's own record.
      Result<Raw> raw = Raw::record().read_entry(table);
      if (!raw) {
        warn(raw.error());
        break;
      }
      if (Status built = build(*raw, hint); !built) {
        warn(built.error());
        break;
      }
    }
  }
}

}  // namespace

// ---- Look-ups ----

namespace {

// The item an id names; "nothing" counts as no item.
Result<ItemId> known_item(const registry::Registry& registry, std::string_view id) {
  const std::optional<ItemId> item = registry.item_id(id);
  // An unknown id and id 0 fail alike.
  if (!item || *item == 0) return fail(fmt::format("unknown item {}", id));
  return *item;
}

// The stack a recipe makes, checked against the item's stack size.
Result<ItemStack> result_stack(const registry::Registry& registry, std::string_view id, std::uint8_t count) {
  Result<ItemId> item = known_item(registry, id);
  if (!item) return fail(std::move(item).error());
  const std::uint8_t stack = registry.items[*item].stack;
  // E.g. with a stack of 16, counts 1 to 16 pass, while 0 and 17 fail.
  if (count == 0 || count > stack) return fail(fmt::format("{} cannot be made {} at a time (stack of {})", id, count, stack));
  return ItemStack{*item, count, std::nullopt};
}

// Included tags may overlap, so a tag's items are sorted and each is kept once.
void sort_unique(std::vector<ItemId>& items) {
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
}

}  // namespace

Result<Ingredient> Loader::ingredient(std::string_view text, ItemId result) {
  if (text.starts_with('#')) {
    const std::string_view name = text.substr(1);
    Result<std::vector<ItemId>> items = tag(name, 0);
    if (!items) return fail(std::move(items).error());
    // A recipe never takes its own result through a tag: e.g. #planks used to make oak_planks
    // drops oak_planks. Fuel passes 0 as the result.
    std::erase(*items, result);
    // The removal works on the returned copy, so the cached tag still holds the result for other
    // recipes.
    if (items->empty()) return fail(fmt::format("#{} holds nothing but the result", name));
    return Ingredient{std::move(*items), std::string(name)};
  }
  Result<ItemId> item = known_item(registry_, text);
  if (!item) return fail(std::move(item).error());
  return Ingredient{{*item}, std::nullopt};
}

Result<std::vector<ItemId>> Loader::tag(std::string_view name, std::uint8_t depth) {
  // Tags already resolved are reused from recipes.tags, so each is built once however many recipes
  // or tags name it.
  if (const auto resolved = recipes.tags.find(name); resolved != recipes.tags.end()) return resolved->second;

  std::vector<ItemId> items;
  if (const auto declared = declared_.find(name); declared != declared_.end()) {
    // A loop is never cached, because a tag is stored only once it resolves, so the depth check
    // catches it. ingredient starts at 0, and any declared tag met at depth 5, the sixth level,
    // fails, even in a chain with no loop.
    if (depth >= 5) return fail(fmt::format("#{} includes itself", name));
    const auto add_member = [&](std::string_view member) -> Status {
      if (member.starts_with('#')) {
        Result<std::vector<ItemId>> included = tag(member.substr(1), static_cast<std::uint8_t>(depth + 1));
        if (!included) return fail(std::move(included).error());
        items.insert(items.end(), included->begin(), included->end());
        return {};
      }
      Result<ItemId> item = known_item(registry_, member);
      if (!item) return fail(std::move(item).error());
      items.push_back(*item);
      return {};
    };
    for (const std::string& member : declared->second) {
      // A member holding "{color}" stands for one member per dye name, tried in dye_names order;
      // every occurrence in it is replaced.
      constexpr std::string_view placeholder = "{color}";
      if (member.find(placeholder) == std::string::npos) {
        if (Status added = add_member(member); !added) return fail(std::move(added).error());
        continue;
      }
      for (std::string_view dye : pixel::dye_names) {
        std::string text = member;
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + dye.size())) {
          text.replace(at, placeholder.size(), dye);
        }
        // Any member that fails, plain or expanded, fails the whole tag.
        if (Status added = add_member(text); !added) return fail(std::move(added).error());
      }
    }
  } else {
    // Family members share their base block's tags but are not its kind.
    for (std::size_t id = 0; id < registry_.items.size(); ++id) {
      const item::ItemKind& kind = registry_.items[id].kind;
      if (kind.kind != item::Kind::block || kind.block >= registry_.blocks.size()) continue;
      const block::Block& block = registry_.blocks[kind.block];
      if (!block.family_base && block.has_tag(name)) items.push_back(static_cast<ItemId>(id));
    }
  }
  // An empty tag is not cached, so each later use reports it again.
  if (items.empty()) return fail(fmt::format("nothing is tagged #{}", name));
  sort_unique(items);
  recipes.tags.emplace(std::string(name), items);
  return items;
}

// ---- Building ----

Status Loader::add(std::string_view group, ItemStack result, Shape shape) {
  // RecipeId is 16 bits.
  if (recipes.recipes.size() > std::numeric_limits<RecipeId>::max()) return fail(std::string("out of recipe ids"));
  const std::string& id = registry_.items[result.item].name;
  std::string name = id;
  if (recipes.by_name.contains(name)) {
    // Per item, numbering starts at 2 and the counter persists: recipes for torch are named torch,
    // torch_2, torch_3, and a number already taken by another name is skipped.
    unsigned& number = next_number_.try_emplace(id, 2).first->second;
    do {
      name = fmt::format("{}_{}", id, number++);
    } while (recipes.by_name.contains(name));
  }
  // A recipe's id is its index in recipes.recipes, which the check above keeps within RecipeId.
  const auto recipe_id = static_cast<RecipeId>(recipes.recipes.size());
  recipes.by_name.emplace(name, recipe_id);
  // With no group, a recipe is grouped under its result item's name.
  recipes.recipes.push_back(
      {std::move(name), group.empty() ? id : std::string(group), std::move(result), std::move(shape), recipe_id});
  return {};
}

Status Loader::shaped(const RawShaped& raw, std::string_view group) {
  Result<ItemStack> result = result_stack(registry_, raw.result, raw.count);
  if (!result) return fail(std::move(result).error());

  // The pattern's characters, each as its own text, row by row.
  std::vector<std::vector<std::string_view>> rows;
  // Each cell is one whole character found with unicode::next, so a multi-byte key is a single
  // cell; filled notes any cell that is not a space.
  bool filled = false;
  for (const std::string& row : raw.pattern) {
    std::vector<std::string_view>& cells = rows.emplace_back();
    for (std::size_t pos = 0; pos < row.size();) {
      const std::size_t start = pos;
      unicode::next(row, pos);
      cells.push_back(std::string_view(row).substr(start, pos - start));
      filled = filled || cells.back() != " ";
    }
    // A row that is too wide ends the scan early; the check below rejects it.
    if (cells.size() > 3) break;
  }
  if (rows.empty() || rows.size() > 3 || !filled ||
      std::any_of(rows.begin(), rows.end(), [](const auto& cells) { return cells.size() > 3; })) {
    return fail(fmt::format("{}: a pattern is 1x1 to 3x3", raw.result));
  }
  for (const auto& entry : raw.key) {
    const std::string& key = entry.first;
    // This is a substring search on the raw rows, so every key in the table must appear somewhere
    // in the pattern.
    const bool used = std::any_of(raw.pattern.begin(), raw.pattern.end(),
                                  [&](const std::string& row) { return row.find(key) != std::string::npos; });
    if (!used) return fail(fmt::format("{}: key {} is not in the pattern", raw.result, key));
  }

  // The bounds start past any real index, so the first non-space cell sets all four, and filled
  // ensures there is one. E.g. rows " A " and " B " give top 0, bottom 1, and left and right 1: a
  // shape 1 wide and 2 high.
  std::size_t top = 3, bottom = 0, left = 3, right = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      if (rows[row][column] == " ") continue;
      top = std::min(top, row), bottom = std::max(bottom, row);
      left = std::min(left, column), right = std::max(right, column);
    }
  }
  Shaped shape;
  shape.width = static_cast<std::uint8_t>(right - left + 1);
  shape.height = static_cast<std::uint8_t>(bottom - top + 1);
  shape.cells.resize(std::size_t{shape.width} * shape.height);
  for (std::size_t row = top; row <= bottom; ++row) {
    // Cells left of left or right of right are all spaces and are skipped before the index is
    // taken, so column - left never wraps.
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      const std::string_view character = rows[row][column];
      if (character == " ") continue;
      const auto key = raw.key.find(character);
      if (key == raw.key.end()) return fail(fmt::format("{}: no key for {}", raw.result, character));
      Result<Ingredient> accepted = ingredient(key->second, result->item);
      if (!accepted) return fail(std::move(accepted).error());
      shape.cells[(row - top) * shape.width + (column - left)] = std::move(*accepted);
    }
  }
  return add(raw.group.value_or(std::string(group)), std::move(*result), std::move(shape));
}

Status Loader::family(const RawFamily& raw) {
  const std::string suffix = "_" + raw.shape;
  std::vector<std::pair<const block::Block*, const block::Block*>> members;  // member, base
  for (const block::Block& block : registry_.blocks) {
    // Members are blocks whose name ends in "_" plus the shape and whose family base is in range.
    if (block.family_base && block.name.ends_with(suffix) && *block.family_base < registry_.blocks.size()) {
      members.emplace_back(&block, &registry_.blocks[*block.family_base]);
    }
  }
  if (members.empty()) return fail(fmt::format("no block has a {} variant", raw.shape));
  for (const auto& [member, base] : members) {
    // The member's block name is used as the result item id, and the "P" key always becomes the
    // base block, replacing any given one.
    RawShaped shaped_raw{member->name, raw.count, raw.pattern, raw.key, std::nullopt};
    shaped_raw.key.insert_or_assign("P", base->name);
    // Members are built in block order under the group named by the shape. The first failure ends
    // the family, but earlier members' recipes are kept.
    if (Status built = shaped(shaped_raw, raw.shape); !built) return built;
  }
  return {};
}

Status Loader::shapeless(const RawShapeless& raw, std::string_view group) {
  Result<ItemStack> result = result_stack(registry_, raw.result, raw.count);
  if (!result) return fail(std::move(result).error());
  // Nine at most, as many as a 3x3 pattern holds.
  if (raw.ingredients.empty() || raw.ingredients.size() > 9) {
    return fail(fmt::format("{}: needs 1 to 9 ingredients", raw.result));
  }
  Shapeless shape;
  for (const std::string& text : raw.ingredients) {
    Result<Ingredient> accepted = ingredient(text, result->item);
    if (!accepted) return fail(std::move(accepted).error());
    shape.ingredients.push_back(std::move(*accepted));
  }
  return add(raw.group.value_or(std::string(group)), std::move(*result), std::move(shape));
}

Status Loader::smelting(const RawSmelting& raw) {
  Result<ItemStack> result = result_stack(registry_, raw.result, raw.count);
  if (!result) return fail(std::move(result).error());
  Result<Ingredient> input = ingredient(raw.input, result->item);
  if (!input) return fail(std::move(input).error());
  // A tag input makes one smelting entry per item, each found through smelting_by_input by its
  // index in recipes.smelting.
  for (const ItemId item : input->items) {
    // A second recipe for an item fails, but entries already added for earlier items of the same
    // input stay.
    if (recipes.smelting_by_input.contains(item)) {
      return fail(fmt::format("two smelting recipes for {}", registry_.items[item].name));
    }
    recipes.smelting_by_input.emplace(item, recipes.smelting.size());
    recipes.smelting.push_back({*result, std::max<std::uint32_t>(raw.time, 1), item});
  }
  return {};
}

Status Loader::fuel(const RawFuel& raw) {
  for (const std::string& text : raw.items) {
    Result<Ingredient> burning = ingredient(text, 0);
    if (!burning) return fail(std::move(burning).error());
    // A later entry for an item overwrites its ticks, as these do over the automatic fuels.
    for (const ItemId item : burning->items) recipes.fuel.insert_or_assign(item, raw.ticks);
  }
  return {};
}

// ---- The load ----

void Loader::declare(std::string_view file_name, const RecipeFile& file) {
  for (const auto& [name, members] : file.tags) {
    // A later declaration of a name, in this file or another, replaces the earlier one and warns.
    const auto [at, added] = declared_.insert_or_assign(name, members);
    if (!added) warnings.push_back(fmt::format("{}: #{} is declared twice", file_name, name));
  }
}

void Loader::automatic_fuels() {
  for (std::size_t id = 0; id < registry_.items.size(); ++id) {
    const item::ItemKind& kind = registry_.items[id].kind;
    if (kind.kind != item::Kind::block || kind.block >= registry_.blocks.size()) continue;
    const block::Block& block = registry_.blocks[kind.block];
    if ((block.flags & block::flag::flammable) == 0 || block.sound != block::Sound::wood) continue;
    // Flammable blocks with the wood sound burn for 300 ticks, and slabs for 150. This runs before
    // any file's fuel list, which may override it.
    recipes.fuel[static_cast<ItemId>(id)] = block.shape.kind == block::ShapeKind::slab ? 150 : 300;
  }
}

void Loader::read(std::string_view file_name, const RecipeFile& file) {
  for (const auto& [from, to] : file.remainder) {
    Result<ItemId> used = known_item(registry_, from);
    // If from is unknown, its failure is carried on, so each pair gives at most one warning.
    Result<ItemId> left = used ? known_item(registry_, to) : std::move(used);
    if (!left) {
      warnings.push_back(fmt::format("{} remainder: {}", file_name, left.error()));
      continue;
    }
    recipes.remainders.insert_or_assign(*used, *left);
  }
  const auto label = [&](std::string_view pass) { return fmt::format("{} {}", file_name, pass); };
  // Lists run in this order within each file, and files run in load order, so together they decide
  // which recipe gets an item's bare name.
  each_entry<RawShaped>(warnings, label("shaped"), file.shaped,
                        [&](const RawShaped& raw, std::string_view hint) { return shaped(raw, hint); });
  each_entry<RawFamily>(warnings, label("family"), file.family,
                        [&](const RawFamily& raw, std::string_view) { return family(raw); });
  each_entry<RawShapeless>(warnings, label("shapeless"), file.shapeless,
                           [&](const RawShapeless& raw, std::string_view hint) { return shapeless(raw, hint); });
  each_entry<RawSmelting>(warnings, label("smelting"), file.smelting,
                          [&](const RawSmelting& raw, std::string_view) { return smelting(raw); });
  each_entry<RawFuel>(warnings, label("fuel"), file.fuel,
                      [&](const RawFuel& raw, std::string_view) { return fuel(raw); });
}

// Every file is parsed first, then all tags are declared, then automatic fuels are set, and only
// then are recipes read, so a recipe may use a tag declared in any file.
Loaded Recipes::load(std::span<const Source> files, const registry::Registry& registry) {
  Loader loader(registry);
  std::vector<std::pair<std::string_view, RecipeFile>> read;
  for (const Source& source : files) {
    Result<RecipeFile> file = read_recipe_file(source.text);
    // A file that does not parse is skipped whole, with one warning.
    if (!file) {
      loader.warnings.push_back(fmt::format("{}: {}", source.name, file.error()));
      continue;
    }
    read.emplace_back(source.name, std::move(*file));
  }
  for (const auto& [name, file] : read) loader.declare(name, file);
  loader.automatic_fuels();
  for (const auto& [name, file] : read) loader.read(name, file);
  return {std::move(loader.recipes), std::move(loader.warnings)};
}

}  // namespace kv_core::recipes
