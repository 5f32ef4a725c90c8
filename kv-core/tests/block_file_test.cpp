/*
 * Tests the TOML readers for block and item definition files. Each FileCase writes one file, reads
 * it through the multi-file reader and compares the ids kept and the exact warning text, with $F
 * replaced by the path. The cases show one warning per rejected entry and entry numbers that count
 * failed entries too. A whole-file parse error drops every entry, and array-form entries fill keys
 * in declared order. Further tests read single entries into RawBlock or RawItem and check
 * entry_id.
 */
#include "kv_core/block_file.hpp"
#include "kv_core/item_file.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

namespace def = kv_core::definition;
using kv_core::block::BlockDefinition;
using kv_core::block::RawBlock;
using kv_core::block::TexSpec;
using kv_core::item::RawItem;

// The key list quoted in unknown-field warnings. Its order is also the order in which array-form
// entries fill keys.
const std::string block_keys =
    "one of `id`, `name`, `tex`, `shape`, `layer`, `tint`, `overlay`, `hardness`, `sound`, `light`, `opacity`, "
    "`tab`, `family`, `colors`, `tags`, `solid`, `opaque`, `replaceable`, `gravity`, `climbable`, `flammable`, "
    "`bouncy`, `slippery`, `slow`, `sticky`, `unmovable`, `needs_floor`, `cull_same`, `leaves`, `interact`, "
    "`facing`, `props`, `default`, `model_tex`, `alt_model`, `alt_tex`, `join`, `item`, `lore`";
// Nine item keys, in the order that array-form item entries fill them.
const std::string item_keys = "one of `id`, `name`, `icon`, `kind`, `tab`, `stack`, `lore`, `extra`, `protect`";

// The 39 values of a block in key order, each of its key's type.
const std::string all_block_values =
    "'a', 'A', 't', 'cube', 'opaque', 'none', 'o', 1.5, 'wood', 3, 4, 'deco', ['f'], true, ['t'], true, false, true, "
    "true, true, true, true, true, true, true, true, false, true, true, 'sit', 'all', ['lit'], {lit = 'true'}, "
    "{}, 'm', {}, {}, false, 'lore'";

// One blocks file (written as F; "$F" in a warning stands for its path)
// read into the ids of its records and its warnings.
struct FileCase {
  const char* name;
  std::string text;
  std::vector<std::string> ids;
  std::vector<std::string> warnings;
  // Lets gtest print a failing case by its name rather than by its bytes.
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

std::string with_path(std::string text, const std::string& path) {
  // After each replacement the search resumes past the inserted path, so a path that itself
  // contains $F is not rescanned.
  for (std::size_t at = text.find("$F"); at != std::string::npos; at = text.find("$F", at + path.size())) {
    text.replace(at, 2, path);
  }
  return text;
}

using ReadIds = std::function<std::vector<std::string>(const std::filesystem::path&, std::vector<std::string>&)>;

// Writes the case's file, reads it and compares the ids read and the warnings.
void check(const FileCase& c, const ReadIds& read) {
  kv_test::TempDir dir;
  const std::filesystem::path path = dir / "definitions/f.toml";
  kv_test::write_file(path, c.text);
  std::vector<std::string> warnings;
  // Ids and warnings are compared separately, so a failure shows both which entries survived and
  // why the others did not.
  EXPECT_EQ(read(path, warnings), c.ids);
  std::vector<std::string> expected;
  for (const std::string& warning : c.warnings) expected.push_back(with_path(warning, path.string()));
  EXPECT_EQ(warnings, expected);
}

class BlocksFile : public testing::TestWithParam<FileCase> {};

TEST_P(BlocksFile, ReadsRecordsAndWarnsOncePerBadEntry) {
  check(GetParam(), [](const std::filesystem::path& path, std::vector<std::string>& warnings) {
    std::vector<std::string> ids;
    // Each definition read also records the file it came from.
    for (const BlockDefinition& definition : kv_core::block::read_block_files(std::vector{path}, warnings)) {
      ids.push_back(definition.raw.id);
      EXPECT_EQ(definition.file, path);
    }
    return ids;
  });
}

// Invalid UTF-8 gives neither ids nor warnings. A bad value drops only its own entry, and an id
// that is not a string shows as (?). When an entry has both an unknown key and a bad value, the
// key first in byte order is reported. [block] as a table, an unknown top-level key or a repeated
// key each drop the whole file with one parse warning. An array of 40 values is too long by one.
// The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlocksFile,
    testing::Values(
        FileCase{"empty", "", {}, {}}, FileCase{"no_block_key", "# nothing here\n", {}, {}},
        FileCase{"not_utf8", "[[block]]\nid = 'st\xFFone'\n", {}, {}},
        FileCase{"inline_array", "block = [{ id = 'a' }, { id = 'b' }]", {"a", "b"}, {}},
        FileCase{"third_entry_light_300",
                 "[[block]]\nid = 'a'\n[[block]]\nid = 'b'\n[[block]]\nid = 'c'\nlight = 300\n[[block]]\nid = 'd'\n",
                 {"a", "b", "d"},
                 {"$F block #2 (c): invalid value: integer `300`, expected u8\nin `light`\n"}},
        FileCase{"index_counts_failed_entries",
                 "[[block]]\nid = 5\n[[block]]\nid = 'b'\nsolid = 'yes'\n[[block]]\nid = 'c'\n",
                 {"c"},
                 {"$F block #0 (?): invalid type: integer `5`, expected a string\nin `id`\n",
                  "$F block #1 (b): invalid type: string \"yes\", expected a boolean\nin `solid`\n"}},
        FileCase{"hardness_text",
                 "[[block]]\nid = 'a'\nhardness = 'hard'\n",
                 {},
                 {"$F block #0 (a): invalid type: string \"hard\", expected f32\nin `hardness`\n"}},
        FileCase{"tex_number",
                 "[[block]]\nid = 'a'\ntex = 5\n[[block]]\nid = 'b'\ntex = ['x']\n",
                 {},
                 {"$F block #0 (a): data did not match any variant of untagged enum TexSpec\nin `tex`\n",
                  "$F block #1 (b): data did not match any variant of untagged enum TexSpec\nin `tex`\n"}},
        FileCase{"key_in_other_case",
                 "[[block]]\nid = 'a'\nSolid = true\n",
                 {},
                 {"$F block #0 (a): unknown field `Solid`, expected " + block_keys + "\n"}},
        // Keys go in byte order: "zap" comes after "light", "aaa" before it.
        FileCase{"unknown_key_after_bad_light",
                 "[[block]]\nzap = 1\nid = 'a'\nlight = 300\n",
                 {},
                 {"$F block #0 (a): invalid value: integer `300`, expected u8\nin `light`\n"}},
        FileCase{"unknown_key_before_bad_light",
                 "[[block]]\nlight = 300\nid = 'a'\naaa = 1\n",
                 {},
                 {"$F block #0 (a): unknown field `aaa`, expected " + block_keys + "\n"}},
        FileCase{"entry_of_another_kind", "block = [5, 'b']", {},
                 {"$F block #0 (?): invalid type: integer `5`, expected struct RawBlock\n",
                  "$F block #1 (?): invalid type: string \"b\", expected struct RawBlock\n"}},
        FileCase{"array_entries", "block = [['a', 'A'], [" + all_block_values + "], [" + all_block_values + ", 'x']]",
                 {"a", "a"},
                 {"$F block #2 (?): invalid length 40, expected fewer elements in array\n"}},
        FileCase{"block_not_a_list",
                 "[block]\nid = 'a'\n",
                 {},
                 {"$F: TOML parse error at line 1, column 1\n  |\n1 | [block]\n  | ^^^^^^^\n"
                  "invalid type: map, expected a sequence\nin `block`\n"}},
        FileCase{"unknown_top_level_key",
                 "[[block]]\nid = 'a'\n[[blocks]]\nid = 'b'\n",
                 {},
                 {"$F: TOML parse error at line 3, column 3\n  |\n3 | [[blocks]]\n  |   ^^^^^^\n"
                  "unknown field `blocks`, expected `block`\n"}},
        FileCase{"key_given_twice",
                 "[[block]]\nid = 'a'\nid = 'b'\n",
                 {},
                 {"$F: TOML parse error at line 3, column 6\n  |\n3 | id = 'b'\n  |      ^^^\n"
                  "Error while parsing key-value pair: cannot redefine existing string 'id'\n"}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The missing file and the folder path are skipped without a warning. Entries keep the order of
// the list and the file they came from.
TEST(BlocksFiles, ReadInOrderAndMissingFilesAddNothing) {
  kv_test::TempDir dir;
  kv_test::write_file(dir / "a.toml", "[[block]]\nid = 'one'\n");
  kv_test::write_file(dir / "b.toml", "[[block]]\nid = 'two'\n[[block]]\nid = 'three'\n");
  std::vector<std::string> warnings;
  const std::vector<std::filesystem::path> files{dir / "a.toml", dir / "missing.toml", dir.path(), dir / "b.toml"};
  const std::vector<BlockDefinition> read = kv_core::block::read_block_files(files, warnings);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].raw.id, "one");
  EXPECT_EQ(read[2].raw.id, "three");
  EXPECT_EQ(read[2].file, dir / "b.toml");
  EXPECT_TRUE(warnings.empty());
}

// Parses text as a whole blocks file and returns its first raw entry, so the per-entry reader can
// be tested alone. It returns an empty Value on failure or when the file has no entry.
def::Value first_entry(const std::string& text) {
  kv_core::Result<kv_core::block::BlockFile> file = kv_core::block::read_block_file(text);
  EXPECT_TRUE(file) << file.error();
  return file && !file->block.empty() ? file->block[0] : def::Value{};
}

// A failed read is reported and replaced by a default RawBlock so the later expectations still
// run.
RawBlock block_of(const std::string& text) {
  kv_core::Result<RawBlock> raw = kv_core::block::read_block(first_entry(text));
  EXPECT_TRUE(raw) << raw.error();
  return raw ? *raw : RawBlock{};
}

// With only an id, optional keys stay unset and list keys stay empty.
TEST(RawBlock, OnlyAnIdLeavesEverythingElseAtItsDefault) {
  const RawBlock raw = block_of("[[block]]\nid = 'stone'\n");
  EXPECT_EQ(raw.id, "stone");
  EXPECT_FALSE(raw.name || raw.tex || raw.shape || raw.hardness || raw.light || raw.opacity || raw.solid || raw.item);
  EXPECT_FALSE(raw.colors || raw.gravity || raw.leaves);
  EXPECT_TRUE(raw.family.empty() && raw.tags.empty() && raw.props.empty() && raw.defaults.empty());
}

TEST(RawBlock, ValuesOfEveryKind) {
  const RawBlock raw = block_of(R"(
[[block]]
id = "door"
hardness = 2
light = 255
tags = ["wood", "door"]
default = { facing = "north", hinge = "left" }
tex = { all = "oak", stages = ["a", "b"], glow = 3 }
props = ["facing"]
item = false
colors = true
)");
  // An integer hardness is accepted as a float, and 255 is the top of light's u8 range.
  EXPECT_EQ(raw.hardness, 2.0f);
  EXPECT_EQ(raw.light, 255);
  EXPECT_EQ(raw.tags, (std::vector<std::string>{"wood", "door"}));
  EXPECT_EQ(raw.defaults, (def::TextTable{{"facing", "north"}, {"hinge", "left"}}));
  ASSERT_TRUE(raw.tex);
  // A tex table stays a generic table of Values, with numbers held as 64-bit integers.
  const def::Table* tex = std::get_if<def::Table>(&*raw.tex);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->size(), 3u);
  EXPECT_EQ(tex->at("glow"), (def::Value{std::int64_t{3}}));
  EXPECT_EQ(raw.item, false);
  EXPECT_TRUE(raw.colors);

  // A plain string tex takes the string alternative of TexSpec.
  EXPECT_EQ(block_of("[[block]]\ntex = 'oak'\n").tex, TexSpec("oak"));
}

// Array entries fill keys in declared order, and a short array leaves the remaining keys unset.
TEST(RawBlock, ArrayEntryTakesKeysInOrder) {
  const RawBlock two = block_of("block = [['a', 'A']]");
  EXPECT_EQ(two.id, "a");
  EXPECT_EQ(two.name, "A");
  EXPECT_FALSE(two.tex);
  const RawBlock all = block_of("block = [[" + all_block_values + "]]");
  EXPECT_EQ(all.hardness, 1.5f);
  EXPECT_EQ(all.interact, "sit");
  EXPECT_EQ(all.props, (std::vector<std::string>{"lit"}));
  EXPECT_EQ(all.lore, "lore");
}

// entry_id gives "?" when id is not a string or the entry is an array.
TEST(EntryId, NamesTheEntry) {
  EXPECT_EQ(kv_core::block::entry_id(first_entry("[[block]]\nid = 'x'\n")), "x");
  EXPECT_EQ(kv_core::block::entry_id(first_entry("[[block]]\nid = 1\n")), "?");
  EXPECT_EQ(kv_core::block::entry_id(first_entry("block = [['x']]")), "?");
}

class ItemsFile : public testing::TestWithParam<FileCase> {};

TEST_P(ItemsFile, ReadsRecordsAndWarnsOncePerBadEntry) {
  check(GetParam(), [](const std::filesystem::path& path, std::vector<std::string>& warnings) {
    std::vector<std::string> ids;
    for (const auto& item : kv_core::item::read_item_files(std::vector{path}, warnings)) ids.push_back(item.raw.id);
    return ids;
  });
}

// Item warnings name only the entry index, never the id. [[items]] is an unknown top-level key,
// ten array values are one too many, and a float protect is rejected as a u8.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemsFile,
    testing::Values(
        FileCase{"empty", "", {}, {}},
        FileCase{"items_instead_of_item",
                 "[[items]]\nid = 'a'\n",
                 {},
                 {"$F: TOML parse error at line 1, column 3\n  |\n1 | [[items]]\n  |   ^^^^^\n"
                  "unknown field `items`, expected `item`\n"}},
        FileCase{"bad_entries_show_no_id",
                 "[[item]]\nid = 'a'\nstack = 300\n[[item]]\nid = 'b'\nKind = 'tool'\n[[item]]\nid = 'c'\n",
                 {"c"},
                 {"$F item #0: invalid value: integer `300`, expected u8\nin `stack`\n",
                  "$F item #1: unknown field `Kind`, expected " + item_keys + "\n"}},
        FileCase{"array_entries",
                 "item = [['a', 'A', 'icon', 'wear:head', 'arms', 16, 'lore', ['x'], 3], "
                 "['b', 'B', 'i', 'misc', 'arms', 1, 'l', [], 0, 'extra']]",
                 {"a"},
                 {"$F item #1: invalid length 10, expected fewer elements in array\n"}},
        FileCase{"protect_float", "[[item]]\nid = 'a'\nprotect = 1.5\n", {},
                 {"$F item #0: invalid type: floating point `1.5`, expected u8\nin `protect`\n"}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Reads one entry that sets every item key. kind keeps the prefixed word as plain text.
TEST(RawItem, ReadsEveryKey) {
  kv_core::Result<kv_core::item::ItemFile> file = kv_core::item::read_item_file(R"(
[[item]]
id = "helmet"
name = "Iron Helmet"
icon = "helmet_iron"
kind = "wear:head"
tab = "arms"
stack = 1
lore = "Shiny."
extra = ["a", "b"]
protect = 2
)");
  ASSERT_TRUE(file) << file.error();
  ASSERT_EQ(file->item.size(), 1u);
  kv_core::Result<RawItem> item = kv_core::item::read_item(file->item[0]);
  ASSERT_TRUE(item) << item.error();
  EXPECT_EQ(item->id, "helmet");
  EXPECT_EQ(item->name, "Iron Helmet");
  EXPECT_EQ(item->icon, "helmet_iron");
  EXPECT_EQ(item->kind, "wear:head");
  EXPECT_EQ(item->tab, "arms");
  EXPECT_EQ(item->stack, 1);
  EXPECT_EQ(item->lore, "Shiny.");
  EXPECT_EQ(item->extra, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(item->protect, 2);
}

}  // namespace
