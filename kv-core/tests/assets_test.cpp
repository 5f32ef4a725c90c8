/*
 * Tests the asset listing and stem helpers against a temporary folder. The fixture writes empty
 * files and lists results relative to the folder, so the expectations read as short relative
 * paths. The tests show the filtering rules, the ordering rules and the handling of missing
 * folders and looping symlinks.
 */
#include "kv_core/assets.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kv_core::assets::files_with_ext;
using kv_core::assets::stem;

class FilesWithExt : public testing::Test {
 protected:
  // Only names matter, so every file is written empty.
  void add(const std::string& relative) { kv_test::write_file(dir / relative, ""); }

  std::vector<std::string> listed(const std::string& extension) {
    std::vector<std::string> names;
    for (const fs::path& path : files_with_ext(dir.path(), extension))
      names.push_back(path.lexically_relative(dir.path()).string());
    return names;
  }

  kv_test::TempDir dir;
};

// b/a.toml comes first because its file name sorts before c.toml and z.toml. The folder only
// breaks ties between equal file names.
TEST_F(FilesWithExt, OrdersByFileNameThenByPath) {
  for (const char* file : {"a/z.toml", "b/a.toml", "c.toml", "x/same.px", "w/same.px", "a-b/same.px", "a/b/same.px"})
    add(file);
  EXPECT_EQ(listed("toml"), (std::vector<std::string>{"b/a.toml", "c.toml", "a/z.toml"}));
  // Component by component: "a" sorts before "a-b" although '/' > '-' byte for byte.
  EXPECT_EQ(listed("px"), (std::vector<std::string>{"a/b/same.px", "a-b/same.px", "w/same.px", "x/same.px"}));
}

TEST_F(FilesWithExt, MatchesTheExtensionExactly) {
  for (const char* file : {"x.TOML", "toml", ".toml", "y.toml.bak", "archive.tar.toml", "more.toml/inner.toml"})
    add(file);
  EXPECT_EQ(listed("toml"), (std::vector<std::string>{"archive.tar.toml", "more.toml/inner.toml"}));
}

// Byte order puts 'Z' before 'a', and the name whose first byte is 0xC3 after 'z'.
TEST_F(FilesWithExt, NamesAreComparedAsBytes) {
  for (const char* file : {"\xC3\xA9.px", "z.px", "Z.px", "a.px"}) add(file);
  EXPECT_EQ(listed("px"), (std::vector<std::string>{"Z.px", "a.px", "z.px", "\xC3\xA9.px"}));
}

// A path that names a regular file gives nothing, the same as a missing folder.
TEST_F(FilesWithExt, MissingFolderGivesNothing) {
  EXPECT_TRUE(files_with_ext(dir / "absent", "toml").empty());
  add("file.toml");
  EXPECT_TRUE(files_with_ext(dir / "file.toml", "toml").empty());
}

// Both links lead into `real`, yet each file appears once. The route used to reach them is not
// fixed, so only file names are checked.
TEST_F(FilesWithExt, FollowsFolderLinksButEntersEachFolderOnce) {
  add("real/one.px");
  add("real/deeper/two.px");
  fs::create_directory_symlink(dir / "real", dir / "alias");              // a second way in
  fs::create_directory_symlink(dir / "real", dir / "real/deeper/loop");  // a cycle
  const auto names = listed("px");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(fs::path(names[0]).filename(), "one.px");
  EXPECT_EQ(fs::path(names[1]).filename(), "two.px");
}

// An empty stem is expected for '..', '/' and a name with an invalid UTF-8 byte. A leading-dot
// name is kept whole, and a trailing slash gives the last folder's name.
TEST(Stem, DropsOnlyTheLastExtension) {
  struct Case {
    const char* path;
    const char* stem;
  };
  for (const Case c : {Case{"textures/gui/ui_panel.px", "ui_panel"}, Case{"font/default.txt", "default"},
                       Case{"archive.tar.gz", "archive.tar"}, Case{"dir/..", ""}, Case{"..", ""},
                       Case{".profile", ".profile"}, Case{"plain", "plain"}, Case{"a/b/", "b"}, Case{"/", ""},
                       Case{"bad\xFF.px", ""}})
    EXPECT_EQ(stem(c.path), c.stem) << c.path;
}

}  // namespace
