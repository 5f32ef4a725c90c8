/*
 * Checks packs::list, which lists the packs in a game's resourcepacks folder, along with open_pack
 * and is_safe_path. Each check builds a temporary game folder and fills resourcepacks with zip
 * archives or plain folders through add_pack. It then compares the whole listed vector with Pack
 * values built by pack and unusable. The PrintTo overloads give gtest readable failure messages.
 * The manifest cases each run once as a zip and once as a folder, so both kinds must yield the
 * same texts.
 */
#include "kv_content/packs.hpp"

#include "packs/source.hpp"
#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/zip_tools.hpp"
#include "kv_test/zip_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kv_content::packs {

// gtest finds this through argument-dependent lookup in Pack's namespace, so a failed comparison
// prints every field, with error shown as none when it is absent.
void PrintTo(const Pack& pack, std::ostream* os) {
  *os << "{file \"" << pack.file << "\", name \"" << pack.name << "\", description \"" << pack.description
      << "\", version \"" << pack.version << "\", author \"" << pack.author << "\", error "
      << (pack.error ? "\"" + *pack.error + "\"" : "none") << "}";
}

}  // namespace kv_content::packs

namespace {

namespace fs = std::filesystem;
using kv_content::packs::Pack;

using Files = std::vector<std::pair<std::string, std::string>>;

enum class Kind { zip, folder };

void PrintTo(Kind kind, std::ostream* os) { *os << (kind == Kind::zip ? "zip" : "folder"); }

// Puts a pack into game / resourcepacks / file: an archive, or a folder of files.
void add_pack(const fs::path& game, const std::string& file, const Files& files, Kind kind) {
  const fs::path path = game / "resourcepacks" / file;
  // A folder pack gets each file written under it, and a zip pack gets one archive at the same
  // path, so one file list serves both kinds.
  if (kind == Kind::folder) {
    fs::create_directories(path);
    for (const auto& [name, data] : files) kv_test::write_file(path / name, data);
    return;
  }
  std::vector<kv_test::ZipEntry> entries;
  for (const auto& [name, data] : files) entries.push_back({.name = name, .data = data});
  kv_test::write_file(path, kv_test::zip_archive(entries));
}

Pack pack(std::string file, std::string name, std::string description = "", std::string version = "",
          std::string author = "") {
  Pack pack;
  pack.file = std::move(file);
  pack.name = std::move(name);
  pack.description = std::move(description);
  pack.version = std::move(version);
  pack.author = std::move(author);
  return pack;
}

// The value expected for a pack that cannot be used: the given name, empty other texts, and the
// error message.
Pack unusable(std::string file, std::string name, std::string error) {
  Pack unusable = pack(std::move(file), std::move(name));
  unusable.error = std::move(error);
  return unusable;
}

// A texture at the pack's root, which alone makes a pack usable, as the "textures and no manifest"
// case shows.
const std::pair<std::string, std::string> texture{"textures/blocks/stone.px", "stone"};

// Wraps a JSON description value, given already quoted or as an object or array, into a minimal
// pack.mcmeta.
std::string mcmeta(const std::string& description) {
  return R"({"pack": {"pack_format": 1, "description": )" + description + "}}";
}

struct ManifestCase {
  const char* label;
  Files files;
  // The texts the pack shows, with "Stem" for the file's stem.
  std::string name;
  std::string description = "";
  std::string version = "";
  std::string author = "";
};

void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.label; }

// Parameters pair each manifest case with a Kind, so every case runs for a zip and for a folder.
class Manifests : public testing::TestWithParam<std::tuple<ManifestCase, Kind>> {};

TEST_P(Manifests, GiveThePackItsTexts) {
  const auto& [c, kind] = GetParam();
  kv_test::TempDir game;
  // One expected name "Stem" matches both the archive "@Stem.zip" and the folder "Stem", so this
  // relies on the listing dropping a leading @ and the .zip ending.
  const std::string file = kind == Kind::zip ? "@Stem.zip" : "Stem";
  add_pack(game.path(), file, c.files, kind);
  EXPECT_EQ(kv_content::packs::list(game.path()),
            std::vector<Pack>{pack(file, c.name, c.description, c.version, c.author)});
}

// Forty characters, the limit for both name and author.
const std::string forty(40, 'n');

INSTANTIATE_TEST_SUITE_P(
    Packs, Manifests,
    testing::Combine(
        testing::Values(
            ManifestCase{"full manifest",
                         {{"pack.toml",
                           "name = \"Cool Pack\"\ndescription = \"Blocks, but cooler\"\nversion = \"1.2\"\n"
                           "author = \"Ana\"\nuntinted = [\"grass\"]\nunknown = 3\n"},
                          {"pack.mcmeta", mcmeta("\"ignored\"")}},
                         "Cool Pack",
                         "Blocks, but cooler",
                         "1.2",
                         "Ana"},
            ManifestCase{"textures and no manifest", {texture}, "Stem"},
            ManifestCase{"blank name", {{"pack.toml", "name = \" \\t\\u3000 \""}}, "Stem"},
            ManifestCase{"texts cut to their limits",
                         {{"pack.toml", "name = \"" + forty + "xxxxxxxxxx\"\ndescription = \"" +
                                            std::string(160, 'd') + std::string(40, 'x') +
                                            "\"\nversion = \"1.0.0-beta.123456789\"\nauthor = \"" + forty +
                                            "x\""}},
                         forty,
                         std::string(160, 'd'),
                         "1.0.0-beta.12345",
                         forty},
            ManifestCase{"control characters dropped before the cut, blanks trimmed after",
                         {{"pack.toml", "name = \" \\u3000Fancy\\u0001\\u0085 Name\\t \"\nauthor = \" " +
                                            std::string(39, 'a') + "x\""}},
                         "Fancy Name",
                         "",
                         "",
                         std::string(39, 'a')},
            ManifestCase{"a key of the wrong type",
                         {{"pack.toml", "name = \"Named\"\nversion = 3"}, {"pack.mcmeta", mcmeta("\"Old\"")}},
                         "Stem",
                         "Old"},
            ManifestCase{"untinted not a list of strings", {{"pack.toml", "name = \"N\"\nuntinted = [1]"}}, "Stem"},
            ManifestCase{"invalid TOML", {{"pack.toml", "name = "}}, "Stem"},
            ManifestCase{"pack.toml not UTF-8", {{"pack.toml", "name = \"\xff\""}}, "Stem"},
            ManifestCase{"a blank description does not fall back",
                         {{"pack.toml", "description = \"  \""}, {"pack.mcmeta", mcmeta("\"Old\"")}},
                         "Stem"},
            ManifestCase{"mcmeta text", {{"pack.mcmeta", mcmeta("\"Old style\"")}}, "Stem", "Old style"},
            ManifestCase{"mcmeta component",
                         {{"pack.mcmeta", mcmeta(R"({"text": "§aA", "extra": [{"text": "B", "extra": ["C"]}, 1, "D"]})")}},
                         "Stem",
                         "§aABCD"},
            ManifestCase{"mcmeta array", {{"pack.mcmeta", mcmeta(R"(["One ", "Two"])")}}, "Stem", "One Two"},
            ManifestCase{"mcmeta nesting", {{"pack.mcmeta", mcmeta(R"([[[[[["six"]]]]], [[[[[["seven"]]]]]]])")}},
                         "Stem",
                         "six"},
            ManifestCase{"mcmeta cut but not trimmed",
                         {{"pack.mcmeta", mcmeta("\"  \\n" + std::string(130, 'd') + "\"")}},
                         "Stem",
                         "  " + std::string(118, 'd')},
            ManifestCase{"mcmeta without a description", {{"pack.mcmeta", R"({"pack": {"pack_format": 1}})"}}, "Stem"},
            ManifestCase{"mcmeta not JSON", {{"pack.mcmeta", "{\"pack\": "}}, "Stem"}),
        testing::Values(Kind::zip, Kind::folder)));

TEST(Packs, ListsFoldersAndZipArchivesByLowerCasedName) {
  kv_test::TempDir game;
  // Sorted by lower-cased file name, so "@@Cool.zip" comes first because @ sorts below letters.
  // Names starting with a dot and files other than zips are left out. "Cool.ZIP" is listed with
  // its name kept whole, and "a.zip.zip" shows as "a".
  for (const char* file : {"b.zip", "A.zip", "@@Cool.zip", "Cool.ZIP", "a.zip.zip", ".hidden.zip", "readme.txt",
                           "pack.rar"})
    add_pack(game.path(), file, {texture}, Kind::zip);
  for (const char* folder : {"Folder pack", ".hidden folder"}) add_pack(game.path(), folder, {texture}, Kind::folder);
  // A link to a folder is listed under the link's own name.
  fs::create_directory_symlink(game / "resourcepacks" / "Folder pack", game / "resourcepacks" / "linked");

  EXPECT_EQ(kv_content::packs::list(game.path()),
            (std::vector<Pack>{pack("@@Cool.zip", "Cool"), pack("A.zip", "A"), pack("a.zip.zip", "a"),
                               pack("b.zip", "b"), pack("Cool.ZIP", "Cool.ZIP"), pack("Folder pack", "Folder pack"),
                               pack("linked", "linked")}));
}

class PacksFromTools : public kv_test::ZipToolTest {};

TEST_P(PacksFromTools, ShowTheTextsOfPacksZippedByThePlayersTool) {
  kv_test::TempDir made;
  kv_test::TempDir game;
  // Zipped from inside the pack's folder, and with the folder around it.
  kv_test::write_file(made / "flat/pack.toml",
                      "name = \"Cool Pack\"\ndescription = \"Blocks, but cooler\"\n"
                      "version = \"1.2\"\nauthor = \"Ana\"\n");
  kv_test::write_file(made / "flat" / texture.first, texture.second);
  // The mcmeta lies one folder down, so that folder becomes the wrapped pack's root, while its
  // name comes from the archive's stem.
  kv_test::write_file(made / "around/Wrapped Pack/pack.mcmeta", mcmeta("\"Old style\""));
  kv_test::write_file(made / "around/Wrapped Pack" / texture.first, texture.second);
  for (const char* folder : {"flat", "around"}) {
    const kv_core::Status zipped =
        kv_test::zip_with(GetParam(), made / folder, game / "resourcepacks" / (std::string(folder) + ".zip"));
    ASSERT_TRUE(zipped) << zipped.error();
  }

  // "around.zip" sorts before "flat.zip", and only the flat one has a pack.toml that names it.
  EXPECT_EQ(kv_content::packs::list(game.path()),
            (std::vector<Pack>{pack("around.zip", "around", "Old style"),
                               pack("flat.zip", "Cool Pack", "Blocks, but cooler", "1.2", "Ana")}));
}

INSTANTIATE_TEST_SUITE_P(Packs, PacksFromTools, testing::ValuesIn(kv_test::zip_tools), kv_test::zip_tool_test_name);

TEST(Packs, NamesEqualWhenLowerCasedKeepTheFolderOrder) {
  kv_test::TempDir game;
  // All three names lower-case to the same text, so the listing must keep the order in which the
  // folder is read rather than break the tie some other way.
  for (const char* file : {"x.zip", "X.zip", "x.ZIP"}) add_pack(game.path(), file, {texture}, Kind::zip);
  std::vector<std::string> reading_order;
  for (const auto& entry : fs::directory_iterator(game / "resourcepacks"))
    reading_order.push_back(entry.path().filename());

  std::vector<std::string> listed;
  for (const Pack& pack : kv_content::packs::list(game.path())) listed.push_back(pack.file);
  EXPECT_EQ(listed, reading_order);
}

TEST(Packs, NoPacksFolderListsNothing) {
  kv_test::TempDir game;
  // A game folder that does not exist gives an empty list, not an entry with an error.
  EXPECT_TRUE(kv_content::packs::list(game / "missing").empty());
}

TEST(Packs, EachPackThatCannotBeUsedSaysWhy) {
  kv_test::TempDir game;
  const fs::path packs = game / "resourcepacks";
  // Bytes that are not a zip report the zip reader's own message.
  kv_test::write_file(packs / "broken.zip", "PK but not really");
  add_pack(game.path(), "docs.zip", {{"docs/readme.txt", "hi"}}, Kind::zip);
  // A textures folder one level down does not count, unlike a pack.mcmeta one level down.
  add_pack(game.path(), "nested.zip", {{"top/textures/a.px", "a"}}, Kind::zip);
  // Neither the empty part in "textures//a.px" nor the ".." path is used, so nothing usable is
  // left.
  add_pack(game.path(), "unsafe.zip", {{"textures//a.px", "a"}, {"textures/../pack.toml", ""}}, Kind::zip);
  add_pack(game.path(), "empty", {}, Kind::folder);
  // A link that points nowhere reports the system's message for a missing file.
  fs::create_symlink(packs / "nowhere", packs / "gone.zip");
  kv_test::write_file(packs / "huge.zip", "");
  // An empty file one byte past max_archive_size is reported as too big rather than as an
  // unreadable zip, so the size is checked before the contents.
  fs::resize_file(packs / "huge.zip", kv_content::packs::max_archive_size + 1);

  const std::string nothing = "Nothing in it that we can use";
  // Unusable packs are still listed in the same lower-cased order, each named by its stem.
  EXPECT_EQ(kv_content::packs::list(game.path()),
            (std::vector<Pack>{unusable("broken.zip", "broken", "not a readable zip file"),
                               unusable("docs.zip", "docs", nothing), unusable("empty", "empty", nothing),
                               unusable("gone.zip", "gone", "No such file or directory"),
                               unusable("huge.zip", "huge", "the file is too big"),
                               unusable("nested.zip", "nested", nothing), unusable("unsafe.zip", "unsafe", nothing)}));
}

TEST(Packs, ThePackRootIsTheFolderOfTheShallowestMcmeta) {
  kv_test::TempDir game;
  // pack.toml.txt and xpack.mcmeta do not count as manifests. Only Wrapped holds a pack.mcmeta, so
  // its pack.toml names the pack and Other's is ignored.
  add_pack(game.path(), "wrapped.zip",
           {{"pack.toml.txt", ""},
            {"xpack.mcmeta", ""},
            {"Wrapped/pack.mcmeta", mcmeta("\"inner\"")},
            {"Wrapped/pack.toml", "name = \"Inner\""},
            {"Other/pack.toml", "name = \"Outer\""}},
           Kind::zip);
  // The mcmeta with the shorter path wins although it lies two folders down: "a/b/pack.mcmeta" has
  // 15 characters against 20. This pack is a folder named shorter.zip, and its name still loses
  // the .zip.
  add_pack(game.path(), "shorter.zip",
           {{"longname/pack.mcmeta", mcmeta("\"long\"")}, {"a/b/pack.mcmeta", mcmeta("\"ab\"")}}, Kind::folder);

  EXPECT_EQ(kv_content::packs::list(game.path()),
            (std::vector<Pack>{pack("shorter.zip", "shorter", "ab"), pack("wrapped.zip", "Inner", "inner")}));
}

TEST(Packs, AManifestOverTheEntryLimitCountsAsMissing) {
  // Longer than max_entry_size by the 14 characters of the name line and "#", so pack.toml is not
  // read and the name falls back to the stem.
  const std::string big = "name = \"Big\"\n#" + std::string(kv_content::zip::max_entry_size, 'x');
  for (const Kind kind : {Kind::zip, Kind::folder}) {
    kv_test::TempDir game;
    // The folder kind is also named big.zip, so both kinds are expected to show "big".
    add_pack(game.path(), "big.zip", {{"pack.toml", big}, texture}, kind);
    EXPECT_EQ(kv_content::packs::list(game.path()), std::vector<Pack>{pack("big.zip", "big")});
  }
}

TEST(Packs, FolderPacksAreReadEightFoldersDeep) {
  kv_test::TempDir pack;
  // in.px lies eight folders down and is read; out.px, nine down, is not.
  kv_test::write_file(pack / "1/2/3/4/5/6/7/8/in.px", "");
  kv_test::write_file(pack / "1/2/3/4/5/6/7/8/9/out.px", "");
  const auto source = kv_content::packs::open_pack(pack.path());
  ASSERT_TRUE(source) << source.error();
  EXPECT_EQ(source->paths, std::vector<std::string>{"1/2/3/4/5/6/7/8/in.px"});
}

TEST(Packs, LinksBackToAFolderAlreadyReadAreNotFollowed) {
  kv_test::TempDir pack;
  kv_test::write_file(pack / "pack.toml", "");
  kv_test::write_file(pack / "textures/a.px", "");
  // Ten links to the pack's own folder, one from textures back up to it, and a link to itself:
  // none is followed, and only the self link appears, as a plain path.
  for (int i = 0; i < 10; ++i) fs::create_directory_symlink(".", pack / ("again" + std::to_string(i)));
  fs::create_directory_symlink("..", pack / "textures/up");
  fs::create_directory_symlink("../round", pack / "round");  // a link to itself
  const auto source = kv_content::packs::open_pack(pack.path());
  ASSERT_TRUE(source) << source.error();
  std::vector<std::string> paths = source->paths;
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"pack.toml", "round", "textures/a.px"}));
}

TEST(Packs, OnlyTheFirstFortyThousandPathsCount) {
  std::vector<kv_test::ZipEntry> entries;
  // 40000 stored entries fill the path limit, so the texture entry after them is never seen and
  // the pack has nothing usable.
  for (int i = 0; i < 40000; ++i) entries.push_back({.name = "a/" + std::to_string(100000 + i), .method = 0});
  entries.push_back({.name = "textures/late.px", .method = 0});
  kv_test::TempDir game;
  kv_test::write_file(game / "resourcepacks/many.zip", kv_test::zip_archive(entries));
  EXPECT_EQ(kv_content::packs::list(game.path()),
            std::vector<Pack>{unusable("many.zip", "many", "Nothing in it that we can use")});
}

TEST(Packs, SafePathsStayInsideTheirFolder) {
  // Parts of three or more dots and a lone "." part are accepted; only a part equal to ".." counts
  // as leaving.
  for (const char* safe : {"pack.toml", "textures/a.px", "...x", "a/./b"})
    EXPECT_TRUE(kv_content::packs::is_safe_path(safe)) << safe;
  // Refused: empty text, a leading slash, an empty part from "//" or a trailing slash, ".." parts,
  // a colon and a backslash.
  for (const char* unsafe : {"", "/abs", "a//b", "a/", "..", "../x", "a/../b", "C:x", "a\\b"})
    EXPECT_FALSE(kv_content::packs::is_safe_path(unsafe)) << unsafe;
}

}  // namespace
