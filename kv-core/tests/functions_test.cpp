/*
 * Tests reading the load, tick and join command files from a functions folder into three lists of
 * command lines. Warnings cover files that are cut short or cannot be read.
 */
#include "kv_core/functions.hpp"
#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kv_core::functions::Functions;
using testing::ElementsAre;

// Builds count lines such as say 0 and say 1, each ending in a line feed.
std::string commands(std::string_view command, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += fmt::format("{} {}\n", command, i);
  return text;
}

class CommandFiles : public testing::Test {
 protected:
  void write(std::string_view name, std::string_view text) { kv_test::write_file(dir / "functions" / name, text); }
  std::string path(std::string_view name) const { return (dir / "functions" / name).string(); }
  void read() { functions.read(dir.path(), warnings); }

  kv_test::TempDir dir;
  Functions functions;
  std::vector<std::string> warnings;
};

TEST_F(CommandFiles, KeepTheCommandLinesInOrder) {
  // Lines are trimmed, leading slashes are dropped, and blank or hash lines are skipped. So /# is
  // a comment, /// leaves nothing, and a space after a slash stays.
  write(
      "load.mcfunction",
      "say one\r\n\r\n   \n# a comment\n//say two\n/# a comment after a slash\n///\n/ say three  \n\tgive @p stone\n");
  write("join.mcfunction", "say hello");
  read();
  EXPECT_THAT(functions.load, ElementsAre("say one", "say two", " say three", "give @p stone"));
  EXPECT_TRUE(functions.tick.empty());
  EXPECT_THAT(functions.join, ElementsAre("say hello"));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(CommandFiles, KeepOnlyAsManyCommandsAsRun) {
  // Tick keeps 64 commands, and load and join keep 1000. Comment and blank lines are not counted,
  // and a file exactly at the limit gives no warning.
  write("tick.mcfunction", "# counted out\n\n" + commands("say", 100));
  write("load.mcfunction", commands("say", 1000));
  write("join.mcfunction", commands("say", 1001));
  read();
  EXPECT_EQ(functions.tick.size(), 64u);
  EXPECT_EQ(functions.tick.back(), "say 63");
  EXPECT_EQ(functions.load.size(), 1000u);
  EXPECT_EQ(functions.join.size(), 1000u);
  EXPECT_THAT(warnings, ElementsAre(path("tick.mcfunction") + ": only the first 64 commands run",
                                    path("join.mcfunction") + ": only the first 1000 commands run"));
}

TEST_F(CommandFiles, LimitEachFileNotTheList) {
  // The limit applies to each file on each read, so two reads of 600 append to 1200 without a
  // warning.
  write("load.mcfunction", commands("say", 600));
  read();
  read();
  EXPECT_EQ(functions.load.size(), 1200u);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(CommandFiles, WarnAboutAFileThatCannotBeRead) {
  // Bytes that are not valid UTF-8 make a file unreadable, while a folder with a command file's
  // name gives neither lines nor a warning.
  write("load.mcfunction", "say \xff\xfe\n");
  std::filesystem::create_directories(dir / "functions" / "tick.mcfunction");
  read();
  EXPECT_TRUE(functions.load.empty());
  EXPECT_TRUE(functions.tick.empty());
  EXPECT_THAT(warnings, ElementsAre(path("load.mcfunction") + ": could not be read"));
}

TEST_F(CommandFiles, AMissingFolderGivesNothing) {
  read();
  EXPECT_TRUE(functions.load.empty() && functions.tick.empty() && functions.join.empty());
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
