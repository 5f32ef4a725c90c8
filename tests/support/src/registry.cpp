/*
 * Builds a test registry from a palette, pixel textures, raw models, block and item definition
 * text and mobs, and reports every input that does not parse as a non-fatal test failure so the
 * test keeps running. RegistryBuilder owns one registry_. Each adding method changes it and
 * returns *this, so calls can be chained. The lookups then read entries back by name. An input
 * that fails leaves its entry out, and a lookup that misses reports the miss and falls back to
 * index 0.
 */
#include "kv_test/registry.hpp"

#include "kv_core/block_file.hpp"
#include "kv_core/item_file.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace kv_test {
namespace {

// When the text does not parse, a default-constructed palette is returned, so the builder still
// constructs and only the recorded failure marks the test.
kv_core::pixel::Palette parsed(std::string_view text) {
  kv_core::Result<kv_core::pixel::Palette> palette = kv_core::pixel::Palette::parse(text);
  if (!palette) {
    ADD_FAILURE() << "palette: " << palette.error();
    return {};
  }
  return std::move(*palette);
}

// Reads a definitions file text and hands each entry's record to `add`; what
// does not read fails the test.
template <class File, class Raw, class Add>
void add_entries(std::string_view toml, kv_core::Result<File> (*read_file)(std::string),
                 std::vector<kv_core::definition::Value> File::*entries,
                 kv_core::Result<Raw> (*read_entry)(const kv_core::definition::Value&), Add add) {
  kv_core::Result<File> file = read_file(std::string(toml));
  if (!file) {
    ADD_FAILURE() << file.error();
    return;
  }
  // Each entry is read on its own, so one bad entry is reported and skipped while the rest of the
  // file still reaches `add`.
  for (const kv_core::definition::Value& entry : (*file).*entries) {
    kv_core::Result<Raw> raw = read_entry(entry);
    if (raw) {
      add(*raw);
    } else {
      ADD_FAILURE() << raw.error();
    }
  }
}

}  // namespace

// The default palette holds one ramp, gray, and sixteen dyes, each given as three colours from
// dark to light.
std::string_view test_palette() {
  return R"([ramps]
gray = ["#404040", "#808080", "#c0c0c0"]

[dyes]
white = ["#c8c8c8", "#e0e0e0", "#f8f8f8"]
light_gray = ["#707070", "#909090", "#b0b0b0"]
gray = ["#303030", "#484848", "#606060"]
black = ["#080808", "#141414", "#202020"]
brown = ["#402010", "#603018", "#804020"]
red = ["#600000", "#a00000", "#e00000"]
orange = ["#804000", "#c06000", "#f08000"]
yellow = ["#808000", "#c0c000", "#f0f000"]
lime = ["#408000", "#60c000", "#80f000"]
green = ["#004000", "#006000", "#008000"]
cyan = ["#006060", "#009090", "#00c0c0"]
light_blue = ["#204080", "#3060c0", "#4080f0"]
blue = ["#000060", "#0000a0", "#0000e0"]
purple = ["#400060", "#6000a0", "#8000e0"]
magenta = ["#800080", "#c000c0", "#f000f0"]
pink = ["#804050", "#c06080", "#f080a0"]
)";
}

// One element with only its `to` corner set, to 16 on each axis; every other field keeps its
// default.
kv_core::model::RawModel one_box_model() {
  kv_core::model::RawElement box;
  box.to = {16, 16, 16};
  kv_core::model::RawModel model;
  model.element.push_back(std::move(box));
  return model;
}

// Pixel text with one key line mapping `a` to the colour, a separator, then 16 rows of 16 `a`. For
// example, solid_px("#808080") gives "a #808080\n---\n" followed by sixteen identical rows.
std::string solid_px(std::string_view colour) {
  std::string px = fmt::format("a {}\n---\n", colour);
  for (int row = 0; row < 16; ++row) px += "aaaaaaaaaaaaaaaa\n";
  return px;
}

RegistryBuilder::RegistryBuilder() : RegistryBuilder(test_palette()) {}

RegistryBuilder::RegistryBuilder(std::string_view palette) : registry_(parsed(palette)) {}

RegistryBuilder& RegistryBuilder::texture(std::string key, std::string_view px) {
  kv_core::Result<kv_core::pixel::PxSource> source = kv_core::pixel::PxSource::parse(px);
  if (!source) {
    ADD_FAILURE() << key << ": " << source.error();
    return *this;
  }
  // A second call with the same key replaces the earlier source.
  registry_.textures.sources.insert_or_assign(std::move(key), std::move(*source));
  return *this;
}

RegistryBuilder& RegistryBuilder::model(std::string name, kv_core::model::RawModel model) {
  registry_.loading.raw_models.insert_or_assign(std::move(name), std::move(model));
  return *this;
}

RegistryBuilder& RegistryBuilder::blocks(std::string_view toml) {
  add_entries(toml, kv_core::block::read_block_file, &kv_core::block::BlockFile::block, kv_core::block::read_block,
              [&](const kv_core::block::RawBlock& raw) { registry_.add_block_definition(raw); });
  return *this;
}

RegistryBuilder& RegistryBuilder::items(std::string_view toml) {
  add_entries(toml, kv_core::item::read_item_file, &kv_core::item::ItemFile::item, kv_core::item::read_item,
              [&](const kv_core::item::RawItem& raw) { registry_.add_item(raw); });
  return *this;
}

RegistryBuilder& RegistryBuilder::mob(kv_core::mobdef::Mob mob) {
  // The index is the size before the push, so the id maps to the slot the mob is about to fill.
  // emplace keeps an existing id, so a repeated id keeps its first index while the new mob is
  // still appended.
  const auto index = static_cast<std::uint16_t>(registry_.mobs.size());
  registry_.mob_ids.emplace(mob.id, index);
  registry_.mobs.push_back(std::move(mob));
  return *this;
}

RegistryBuilder& RegistryBuilder::spawn_eggs() {
  registry_.add_spawn_eggs();
  return *this;
}

const kv_core::block::Block& RegistryBuilder::block(std::string_view name) const {
  const auto id = registry_.block_id(name);
  if (!id) ADD_FAILURE() << "no block " << name;
  // On a miss the failure is recorded and block 0 is returned, so the caller still gets a
  // reference; this needs blocks to be non-empty.
  return registry_.blocks[id.value_or(0)];
}

const kv_core::item::Item& RegistryBuilder::item(std::string_view name) const {
  const auto id = registry_.item_id(name);
  if (!id) ADD_FAILURE() << "no item " << name;
  return registry_.items[id.value_or(0)];
}

kv_core::block::TextureId RegistryBuilder::texture_id(std::string_view key) const {
  const auto id = registry_.textures.id(key);
  if (!id) ADD_FAILURE() << "no texture " << key;
  // A missing key is reported and yields texture id 0.
  return id.value_or(0);
}

}  // namespace kv_test
