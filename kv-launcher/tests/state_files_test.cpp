/*
 * Checks the launcher's two state files in its data folder. write_session and read_session handle
 * session.json: writing creates the folder as 0700 and the file as 0600, leaves a single entry
 * behind, and replaces any existing file or symlink instead of writing into it. Reading gives no
 * session for a missing or incomplete record and leaves the file alone. write_installed writes
 * installed.json and keeps the previous file when it refuses a record. install::read_installed
 * accepts a record only if its relative program path names an existing regular file inside the
 * data folder.
 */
#include "kelvarn_launcher/install.hpp"
#include "kelvarn_launcher/state_files.hpp"
#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

namespace kelvarn_launcher::model {
namespace {

namespace fs = std::filesystem;

const Saved saved_ada{"tok-1", {"Ada", "ada@example.com"}};
// The exact bytes saved_ada is written as: compact JSON, with token first and then the account's
// username and email.
constexpr std::string_view ada_bytes = R"({"token":"tok-1","account":{"username":"Ada","email":"ada@example.com"}})";

// lstat reports a symlink itself rather than its target. The mask keeps the permission bits, so a
// regular file stat'ed as 0100600 gives 0600.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  // EXPECT, because a fatal assert cannot be used in a function that returns a value; on failure
  // the zeroed info makes the result 0.
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(SessionFile, NewFolderAndFileAreTheOwnersOnly) {
  kv_test::TempDir temp;
  // Two levels of this path do not exist yet, so write_session must create the folders; the 0700
  // check is on the innermost one.
  const fs::path data = temp / "share/KelvarnLauncher";
  ASSERT_TRUE(write_session(data, saved_ada));
  EXPECT_EQ(kv_test::read_file(data / "session.json"), ada_bytes);
  EXPECT_EQ(mode_of(data), 0700u);
  EXPECT_EQ(mode_of(data / "session.json"), 0600u);
  EXPECT_EQ(read_session(data), saved_ada);
  // Exactly one entry, session.json, must remain once the write has finished.
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST(SessionFile, ReplacesAReadableFileWithAPrivateOne) {
  kv_test::TempDir temp;
  kv_test::write_file(temp / "session.json", "old");
  // The old file is readable by others; the 0600 that follows shows the old permissions are not
  // carried over.
  fs::permissions(temp / "session.json", fs::perms(0644));
  ASSERT_TRUE(write_session(temp.path(), saved_ada));
  EXPECT_EQ(kv_test::read_file(temp / "session.json"), ada_bytes);
  EXPECT_EQ(mode_of(temp / "session.json"), 0600u);
}

TEST(SessionFile, DoesNotWriteThroughAPlantedLink) {
  kv_test::TempDir temp;
  kv_test::write_file(temp / "elsewhere", "theirs");
  fs::create_directory(temp / "data");
  // session.json is a symlink pointing at a file outside the data folder.
  fs::create_symlink(temp / "elsewhere", temp / "data/session.json");
  ASSERT_TRUE(write_session(temp / "data", saved_ada));
  // The link's target keeps its contents, and the link itself is replaced by a regular file
  // holding the session.
  EXPECT_EQ(kv_test::read_file(temp / "elsewhere"), "theirs");
  EXPECT_FALSE(fs::is_symlink(temp / "data/session.json"));
  EXPECT_EQ(kv_test::read_file(temp / "data/session.json"), ada_bytes);
}

TEST(SessionFile, AnythingButASavedSessionIsNoSessionAndStaysInPlace) {
  kv_test::TempDir temp;
  // An empty folder, with no session.json at all, reads as no session.
  EXPECT_EQ(read_session(temp.path()), std::nullopt);
  // An account without an email is not a saved session.
  const std::string no_email = R"({"token":"t","account":{"username":"Ada"}})";
  kv_test::write_file(temp / "session.json", no_email);
  EXPECT_EQ(read_session(temp.path()), std::nullopt);
  // Reading never deletes or rewrites a file it rejects.
  EXPECT_EQ(kv_test::read_file(temp / "session.json"), no_email);
}

TEST(InstalledFile, IsReplacedWholeOrNotAtAll) {
  kv_test::TempDir temp;
  // The hash is kept in the case it is given ("3F9A"), even though the program folder's name is
  // lowercase.
  const Installed installed{"1.2.0", "3F9A", "game/1.2.0-3f9a/kelvarn"};
  ASSERT_TRUE(write_installed(temp.path(), installed));
  const std::string written = kv_test::read_file(temp / "installed.json");
  // Pretty-printed with two-space indentation, in the order version, sha256, program, with no
  // trailing newline.
  EXPECT_EQ(written, "{\n  \"version\": \"1.2.0\",\n  \"sha256\": \"3F9A\",\n  \"program\": \"game/1.2.0-3f9a/kelvarn\"\n}");

  // The program path holds a byte that is not valid UTF-8, so the record is refused and its error
  // says so.
  auto refused = write_installed(temp.path(), Installed{"1.3.0", "ab", "game/\xff"});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("invalid UTF-8"), std::string::npos) << refused.error();
  // The refused write leaves the earlier installed.json byte for byte as it was.
  EXPECT_EQ(kv_test::read_file(temp / "installed.json"), written);
}

struct InstallRecord {
  const char* name;
  const char* program;
  bool installed;
  friend void PrintTo(const InstallRecord& c, std::ostream* os) { *os << c.name; }
};

class ReadInstalled : public testing::TestWithParam<InstallRecord> {};

TEST_P(ReadInstalled, AcceptsOnlyAProgramThatExistsInsideTheDataFolder) {
  kv_test::TempDir temp;
  const fs::path data = temp / "data";
  kv_test::write_file(data / "game/1.2.0-ab/kelvarn", "#!/bin/sh\n");
  kv_test::write_file(temp / "outside", "#!/bin/sh\n");
  fs::create_directory(data / "game/1.2.0-ab/folder");
  // write_installed accepts every program path here; the check under test happens only in
  // read_installed.
  ASSERT_TRUE(write_installed(data, Installed{"1.2.0", "AB", GetParam().program}));
  const auto installed = install::read_installed(data);
  if (GetParam().installed)
    EXPECT_EQ(installed, (Installed{"1.2.0", "AB", GetParam().program}));
  else
    EXPECT_EQ(installed, std::nullopt);
}

// "dots" is accepted and read back exactly as written, not normalised. "parent" leaves the data
// folder and is refused even though its target exists. "gone" differs from the real file only in
// case, so lookups are case-sensitive. "folder" names a directory, not a file.
INSTANTIATE_TEST_SUITE_P(InstalledFile, ReadInstalled,
                         testing::Values(InstallRecord{"plain", "game/1.2.0-ab/kelvarn", true},
                                         InstallRecord{"dots", "./game/./1.2.0-ab/kelvarn", true},
                                         InstallRecord{"empty", "", false},
                                         InstallRecord{"parent", "game/../../outside", false},
                                         InstallRecord{"absolute", "/bin/sh", false},
                                         InstallRecord{"gone", "game/1.2.0-ab/Kelvarn", false},
                                         InstallRecord{"folder", "game/1.2.0-ab/folder", false}));

// First there is no record at all; then the record lacks sha256, and is refused although its
// program file exists.
TEST(InstalledFile, UnreadableRecordIsNothingInstalled) {
  kv_test::TempDir temp;
  EXPECT_EQ(install::read_installed(temp.path()), std::nullopt);
  kv_test::write_file(temp / "kelvarn", "");
  kv_test::write_file(temp / "installed.json", R"({"version":"1","program":"kelvarn"})");
  EXPECT_EQ(install::read_installed(temp.path()), std::nullopt);
}

}  // namespace
}  // namespace kelvarn_launcher::model
