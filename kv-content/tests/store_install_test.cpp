/*
 * Tests installing downloaded packs into a game folder's resourcepacks directory, reading back
 * their installed version, removing them, and making scratch download files. Archives are built in
 * memory with the test zip writer, and offer_for makes an offer whose size and sha256 match the
 * given bytes, so each test changes only what it checks. A parameterised suite checks which
 * archive layouts count as texture packs and which are refused for entry names that lead outside
 * the pack.
 */
#include "kv_content/store.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/zip_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace store = kv_content::store;

// Each named entry holds data, and a root pack.toml carries the version that installed_version
// reads back.
std::string pack_zip(const std::vector<std::string>& names, std::string_view version = "1.0") {
  std::vector<kv_test::ZipEntry> entries;
  for (const std::string& name : names) entries.push_back({.name = name, .data = "data"});
  entries.push_back({.name = "pack.toml", .data = "name = \"Stone\"\nversion = \"" + std::string(version) + "\"\n"});
  return kv_test::zip_archive(entries);
}

// Size and digest come from bytes, so install's size and fingerprint checks pass unless a case
// changes the bytes or the id.
store::Offer offer_for(std::string_view bytes, std::string id = "stone") {
  return {std::move(id), "Stone", "", "1.0", bytes.size(), store::sha256_hex(bytes), "/packs/stone.zip", ""};
}

class Install : public testing::Test {
 protected:
  // On success the result is the file name written under resourcepacks.
  kv_core::Result<std::string> install(std::string_view bytes, const store::Offer& offer) {
    return store::install(game.path(), offer, bytes);
  }
  fs::path packs() const { return game / "resourcepacks"; }

  kv_test::TempDir game;
};

struct ArchiveCase {
  const char* label;
  std::vector<kv_test::ZipEntry> entries;
  std::optional<std::string> error;
  friend void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.label; }
};

class Archives : public Install, public testing::WithParamInterface<ArchiveCase> {};

// Accepted archives are written unchanged as stone.zip and are all that resourcepacks holds;
// refused ones leave it empty.
TEST_P(Archives, InstallOnlyTexturePacksThatStayInside) {
  const ArchiveCase& c = GetParam();
  const std::string bytes = kv_test::zip_archive(c.entries);
  auto installed = install(bytes, offer_for(bytes));
  if (!c.error) {
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(*installed, "stone.zip");
    EXPECT_EQ(kv_test::read_file(packs() / "stone.zip"), bytes);
    EXPECT_EQ(kv_test::folder_names(packs()), std::vector<std::string>{"stone.zip"});
    return;
  }
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), *c.error);
  EXPECT_TRUE(kv_test::folder_names(packs()).empty());
}

const std::string outside = "That pack holds files that lead outside it, so it was not kept.";
const std::string texture_path = "textures/blocks/stone.px";

INSTANTIATE_TEST_SUITE_P(
    Store, Archives,
    testing::Values(ArchiveCase{"Textures", {{.name = texture_path}}, std::nullopt},
                    ArchiveCase{"ManifestInAFolder", {{.name = "a/pack.toml"}}, std::nullopt},
                    ArchiveCase{"OlderManifest", {{.name = "pack.mcmeta"}}, std::nullopt},
                    ArchiveCase{"ThreeDotsAreAName", {{.name = "...x"}, {.name = texture_path}}, std::nullopt},
                    ArchiveCase{"OnlyAReadme", {{.name = "readme.txt"}}, "That zip is not a texture pack."},
                    ArchiveCase{"ParentFolder", {{.name = "../evil"}, {.name = texture_path}}, outside},
                    ArchiveCase{"ParentBetweenBackslashes", {{.name = "a\\..\\b"}, {.name = texture_path}}, outside},
                    ArchiveCase{"ParentAtTheEnd", {{.name = "textures/.."}}, outside},
                    ArchiveCase{"Rooted", {{.name = "/textures/x.px"}}, outside},
                    ArchiveCase{"Drive", {{.name = "c:textures/x.px"}}, outside}),
    [](const testing::TestParamInfo<ArchiveCase>& info) { return std::string(info.param.label); });

// The cut download would fail both the size and the fingerprint checks, so the expected message
// shows that size is checked first.
TEST_F(Install, RefusesADownloadThatIsNotTheOfferedOne) {
  const std::string bytes = pack_zip({texture_path});
  store::Offer odd = offer_for(bytes, "../stone");
  std::string damaged = bytes;
  // Flipping one bit keeps the size, so only the fingerprint check can catch it.
  damaged[10] ^= 1;
  store::Offer no_zip = offer_for("plain text");

  struct Case {
    std::string_view bytes;
    store::Offer offer;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {bytes, odd, "That pack has an odd name."},
           {bytes.substr(1), offer_for(bytes), "The download was the wrong size. Try again."},
           {damaged, offer_for(bytes), "The download did not match the site's fingerprint, so it was thrown away."},
           {"plain text", no_zip, "not a readable zip file"},
       }) {
    auto refused = install(c.bytes, c.offer);
    ASSERT_FALSE(refused) << c.error;
    EXPECT_EQ(refused.error(), c.error);
  }
  // No refusal creates even the resourcepacks folder.
  EXPECT_TRUE(kv_test::folder_names(game.path()).empty());
}

TEST_F(Install, ReplacesAnInstalledPackWhole) {
  const std::string first = pack_zip({texture_path}, "1.0");
  const std::string second = pack_zip({texture_path}, "1.1");
  ASSERT_TRUE(install(first, offer_for(first)));
  EXPECT_EQ(store::installed_version(game.path(), "stone"), "1.0");
  // A link planted where an older install put its part file is never written through.
  kv_test::write_file(game / "elsewhere", "keep");
  fs::create_symlink(game / "elsewhere", packs() / ".stone.zip.part");

  ASSERT_TRUE(install(second, offer_for(second)));
  EXPECT_EQ(kv_test::read_file(packs() / "stone.zip"), second);
  EXPECT_EQ(store::installed_version(game.path(), "stone"), "1.1");
  // The planted link is left in place and the pack is replaced whole, so the link's target still
  // reads keep.
  EXPECT_EQ(kv_test::folder_names(packs()), (std::vector<std::string>{".stone.zip.part", "stone.zip"}));
  EXPECT_EQ(kv_test::read_file(game / "elsewhere"), "keep");
}

// Lookup is by the exact name <id>.zip: Stone.zip is not found for stone, a file that is no zip
// gives an empty version instead of none, a folder named folder.zip is read through its pack.toml,
// and an id with .. gives none.
TEST_F(Install, InstalledVersionReadsOnlyTheNamedPack) {
  EXPECT_EQ(store::installed_version(game.path(), "stone"), std::nullopt);
  kv_test::write_file(packs() / "Stone.zip", pack_zip({texture_path}, "2.0"));
  kv_test::write_file(packs() / "broken.zip", "not a zip");
  kv_test::write_file(packs() / "folder.zip/pack.toml", "version = \"3.0\"\n");
  kv_test::write_file(packs() / "folder.zip/textures/x.px", "x");
  EXPECT_EQ(store::installed_version(game.path(), "stone"), std::nullopt);
  EXPECT_EQ(store::installed_version(game.path(), "broken"), "");
  EXPECT_EQ(store::installed_version(game.path(), "folder"), "3.0");
  EXPECT_EQ(store::installed_version(game.path(), "../resourcepacks/folder"), std::nullopt);
}

TEST_F(Install, RemoveTakesOutPackFilesOnly) {
  const std::string bytes = pack_zip({texture_path});
  ASSERT_TRUE(install(bytes, offer_for(bytes)));
  ASSERT_TRUE(store::remove(game.path(), "stone"));
  EXPECT_FALSE(fs::exists(packs() / "stone.zip"));

  // Removing again passes on the system's error text.
  auto again = store::remove(game.path(), "stone");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "No such file or directory");

  fs::create_directories(packs() / "folder.zip");
  // A folder named like a pack is refused and left in place.
  EXPECT_FALSE(store::remove(game.path(), "folder"));
  EXPECT_TRUE(fs::is_directory(packs() / "folder.zip"));

  auto odd = store::remove(game.path(), "../folder");
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error(), "That pack has an odd name.");
}

// Each call makes a new, empty file in the game's .cache folder, named stone.zip. plus a part that
// differs per call, ending in .download.
TEST(Scratch, IsANewFileOfItsOwnInTheCacheFolderBesideTheGamesFolders) {
  kv_test::TempDir game;
  auto first = store::scratch(game.path(), "stone");
  auto second = store::scratch(game.path(), "stone");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(*first, *second) << "two downloads of one pack never share a file";
  for (const fs::path& made : {*first, *second}) {
    EXPECT_EQ(made.parent_path(), game / ".cache");
    EXPECT_TRUE(made.filename().string().starts_with("stone.zip.")) << made;
    EXPECT_EQ(made.extension(), ".download");
    EXPECT_EQ(fs::file_size(made), 0u);
  }
}

}  // namespace
