/*
 * Tests the install step of the launcher. It covers how a release's folder name is built from its
 * version and checksum, which unpacker command an archive name picks, and where the game program
 * is looked for inside a staging folder. It also covers what install_game leaves in the data
 * folder after a first install, a reinstall and each kind of failure. Each parameterised suite
 * runs one test body over a table of inputs and expected results. The InstallGame fixture puts the
 * download at data/downloads/ab12cd.part, the name its default checksum gives. The last tests
 * check run_tool's error texts and file_sha256's progress count.
 */
#include "archive_support.hpp"
#include "kelvarn_launcher/install.hpp"
#include "kelvarn_launcher/system.hpp"
#include "kv_core/sha256.hpp"
#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/zip_writer.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace kelvarn_launcher::install {
namespace {

namespace fs = std::filesystem;

// One row of the folder-name table: the version and checksum handed to release_folder, and the
// folder name expected back. PrintTo names a row in test output by its two inputs.
struct Folder {
  const char* version;
  const char* sha256;
  const char* folder;
  friend void PrintTo(const Folder& f, std::ostream* os) { *os << f.version << " / " << f.sha256; }
};

class ReleaseFolder : public testing::TestWithParam<Folder> {};

// The rows show the rule. Only digits and dots of the version are kept, so "v1.2.0-beta+7" becomes
// "1.2.07". Only ASCII letters and digits of the checksum are kept, so "3F-9a/0c" becomes
// "3F9a0c". The two parts are joined by "-".
TEST_P(ReleaseFolder, KeepsDigitsAndDotsOfTheVersionAndLettersAndDigitsOfTheChecksum) {
  model::Release release;
  release.version = GetParam().version;
  release.sha256 = GetParam().sha256;
  EXPECT_EQ(release_folder(release), GetParam().folder);
}

// The rows also show the lengths: the version is kept to 20 characters ("123456789.123456789.123"
// gives "123456789.123456789.") and the checksum to 12. "../.." keeps only its dots, bytes outside
// ASCII are dropped, and two empty inputs still give "-".
INSTANTIATE_TEST_SUITE_P(Install, ReleaseFolder,
                         testing::Values(Folder{"1.2.0", "3f9a0c11be72aa55", "1.2.0-3f9a0c11be72"},
                                         Folder{"v1.2.0-beta+7", "3F-9a/0c", "1.2.07-3F9a0c"},
                                         Folder{"123456789.123456789.123", "ab", "123456789.123456789.-ab"},
                                         Folder{"../..", "../x", "....-x"},
                                         Folder{"\xc3\xa4" "1", "\xc3\xa9" "2", "1-2"},
                                         Folder{"", "", "-"}));

// One row of the unpacker table: the archive's file name, the path of the download, and either the
// expected command or the error text expected when there is none.
struct Choice {
  const char* file;
  const char* archive;
  std::optional<Unpacker> unpacker;
  const char* error;
  friend void PrintTo(const Choice& c, std::ostream* os) { *os << c.file; }
};

class UnpackerChoice : public testing::TestWithParam<Choice> {};

// The staging folder is the same for every row. The ending is matched without regard to case, and
// the error repeats the name in lower case, so "Game.RAR" is reported as "game.rar".
TEST_P(UnpackerChoice, GoesByTheEndingOfTheFileName) {
  auto chosen = unpacker_for(GetParam().file, GetParam().archive, "/data/game/.new-1-ab");
  if (GetParam().unpacker) {
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(*chosen, *GetParam().unpacker);
  } else {
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.error(), GetParam().error);
  }
}

// The tar command expected for gzip archives. --force-local keeps a colon in the path from being
// read as a remote host. The two --no-same options keep owners and modes stored in the archive
// from being applied. -C unpacks into the staging folder.
const Unpacker tar{"tar",
                   {"--force-local", "--no-same-owner", "--no-same-permissions", "-xzf", "/d/a.part", "-C",
                    "/data/game/.new-1-ab"}};
// The unzip command expected for zip archives: quiet, unpacking into the staging folder given
// after -d.
const Unpacker unzip{"unzip", {"-q", "/d/a.part", "-d", "/data/game/.new-1-ab"}};

INSTANTIATE_TEST_SUITE_P(
    Install, UnpackerChoice,
    testing::Values(Choice{"Game.TAR.GZ", "/d/a.part", tar, ""}, Choice{"kelvarn.tgz", "/d/a.part", tar, ""},
                    Choice{"game.Zip", "/d/a.part", unzip, ""},
                    Choice{"-x.zip", "-x.part", Unpacker{"unzip", {"-q", "./-x.part", "-d", "/data/game/.new-1-ab"}},
                           ""},
                    Choice{"game.tar.bz2", "/d/a.part", std::nullopt, "Do not know how to unpack game.tar.bz2."},
                    Choice{"Game.RAR", "/d/a.part", std::nullopt, "Do not know how to unpack game.rar."},
                    Choice{"", "/d/a.part", std::nullopt, "Do not know how to unpack ."}));

// An unpacked release, a `run` from its record, and where the game is found.
struct Search {
  // Also the name of the generated test, set by the name generator at the end of the
  // instantiation.
  const char* name;
  // In the rows, content starting with "->" stands for a link to the rest of the text, and a name
  // ending in "/" stands for a folder.
  Tree tree;
  const char* run;
  std::optional<std::string> found;  // relative to the staging folder
  friend void PrintTo(const Search& s, std::ostream* os) { *os << s.name; }
};

class ProgramSearch : public testing::TestWithParam<Search> {};

// A real program is placed in "outside", beside the staging folder, so rows can aim links or a
// `run` at something that must never be chosen. The result is normalised before comparing because
// a `run` such as "./bin/game" can leave "." parts in it.
TEST_P(ProgramSearch, FindsTheGameOnlyInsideTheStagingFolder) {
  kv_test::TempDir temp;
  make_tree(temp / "outside", {{"kelvarn", "#!/bin/sh\n"}});
  const fs::path staging = temp / "staging";
  make_tree(staging, GetParam().tree);
  const std::optional<fs::path> found = find_game(staging, GetParam().run);
  if (GetParam().found) {
    ASSERT_TRUE(found);
    EXPECT_EQ(found->lexically_normal(), staging / *GetParam().found);
  } else {
    EXPECT_EQ(found, std::nullopt);
  }
}

// The executable's name sits between spaces inside the <string> element, so a row that finds it
// shows the padding is not taken as part of the name.
std::string plist(std::string_view executable) {
  return "<?xml version=\"1.0\"?>\n<plist><dict>\n  <key>CFBundleName</key><string>Kelvarn</string>\n"
         "  <key>CFBundleExecutable</key>\n  <string> " +
         std::string(executable) + " </string>\n</dict></plist>\n";
}

// From the rows: "Kelvarn" beats "kelvarn" and "ulverdane" at one level, and a match at the top
// beats one a folder down. Nothing two folders down is found. When Info.plist names a missing
// program, or a name with a slash, the bundle's MacOS file "a" is taken before "b". A relative
// `run` inside staging wins, an absolute or escaping one is ignored, and links that resolve
// outside staging are refused.
INSTANTIATE_TEST_SUITE_P(
    Install, ProgramSearch,
    testing::Values(
        Search{"PlainProgram", {{"kelvarn", "#!"}, {"data.bin", "x"}}, "", "kelvarn"},
        Search{"NamesInOrder", {{"ulverdane", "#!"}, {"kelvarn", "#!"}, {"Kelvarn", "#!"}}, "", "Kelvarn"},
        Search{"OneFolderDown", {{"a/readme", "x"}, {"kelvarn-1.2/ulverdane", "#!"}}, "", "kelvarn-1.2/ulverdane"},
        Search{"TopBeforeFolders", {{"a/kelvarn", "#!"}, {"ulverdane", "#!"}}, "", "ulverdane"},
        Search{"NotTwoFoldersDown", {{"a/b/kelvarn", "#!"}}, "", std::nullopt},
        Search{"NotAFolder", {{"kelvarn/", ""}}, "", std::nullopt},
        Search{"Bundle",
               {{"Kelvarn.app/Contents/Info.plist", plist("Kelvarn")},
                {"Kelvarn.app/Contents/MacOS/Helper", "#!"},
                {"Kelvarn.app/Contents/MacOS/Kelvarn", "#!"}},
               "",
               "Kelvarn.app/Contents/MacOS/Kelvarn"},
        Search{"BundleInAFolder", {{"dist/Kelvarn.app/Contents/MacOS/Kelvarn", "#!"}}, "",
               "dist/Kelvarn.app/Contents/MacOS/Kelvarn"},
        Search{"BundleOfAnotherName", {{"Other.app/Contents/MacOS/Other", "#!"}}, "", std::nullopt},
        Search{"AppFoldersAreNotSearched", {{"Tools.app/kelvarn", "#!"}}, "", std::nullopt},
        Search{"PlistNamesAMissingProgram",
               {{"Kelvarn.app/Contents/Info.plist", plist("Gone")},
                {"Kelvarn.app/Contents/MacOS/b", "#!"},
                {"Kelvarn.app/Contents/MacOS/a", "#!"}},
               "",
               "Kelvarn.app/Contents/MacOS/a"},
        Search{"PlistNameWithASlashIsNotUsed",
               {{"Kelvarn.app/Contents/Info.plist", plist("../MacOS/b")},
                {"Kelvarn.app/Contents/MacOS/b", "#!"},
                {"Kelvarn.app/Contents/MacOS/a", "#!"}},
               "",
               "Kelvarn.app/Contents/MacOS/a"},
        Search{"RunNamesAProgram", {{"bin/game", "#!"}, {"kelvarn", "#!"}}, "./bin/game", "bin/game"},
        Search{"RunNamesABundle", {{"Kelvarn.app/Contents/MacOS/Kelvarn", "#!"}, {"kelvarn", "#!"}}, "Kelvarn.app",
               "Kelvarn.app/Contents/MacOS/Kelvarn"},
        Search{"AbsoluteRunIsIgnored", {{"kelvarn", "#!"}}, "/bin/sh", "kelvarn"},
        Search{"RunOutsideIsIgnored", {{"kelvarn", "#!"}}, "../outside/kelvarn", "kelvarn"},
        Search{"LinkInsideIsFollowed", {{"bin/real", "#!"}, {"kelvarn", "->bin/real"}}, "", "kelvarn"},
        Search{"LinkOutsideIsRefused", {{"kelvarn", "->/bin/sh"}}, "", std::nullopt},
        Search{"RunLinkOutsideIsRefused", {{"game", "->../outside/kelvarn"}, {"ulverdane", "#!"}}, "game", "ulverdane"},
        Search{"FolderLinkOutsideIsRefused", {{"sub", "->../outside"}}, "", std::nullopt},
        Search{"BundleLinkOutsideIsRefused", {{"Kelvarn.app/Contents/MacOS/Kelvarn", "->/bin/sh"}}, "",
               std::nullopt}),
    [](const testing::TestParamInfo<Search>& info) { return std::string(info.param.name); });

// A launcher data folder and an archive to install into it.
class InstallGame : public testing::Test {
 protected:
  // The fields follow model::Release's aggregate order: version 1.2.0, the given file name, size
  // 0, the checksum and an empty last field. The default checksum matches the download's file
  // name.
  model::Release release(std::string_view file, std::string_view sha256 = "ab12cd") {
    return {"1.2.0", std::string(file), 0, std::string(sha256), ""};
  }
  // Writes the bytes where the launcher keeps downloads and returns that path.
  fs::path archive(std::string_view bytes) {
    kv_test::write_file(temp / "data/downloads/ab12cd.part", bytes);
    return temp / "data/downloads/ab12cd.part";
  }
  // Sorted so the comparisons do not depend on the order the directory is listed in.
  std::vector<std::string> game_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp / "data/game")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  kv_test::TempDir temp;
  // Declared after temp, so it is built from a live temp: members initialise in declaration order.
  const fs::path data = temp / "data";
};

TEST_F(InstallGame, UnpacksAZipRecordsItAndMakesTheProgramRunnable) {
  const fs::path zip =
      archive(kv_test::zip_archive({{"kelvarn-1.2.0/"}, {"kelvarn-1.2.0/kelvarn", std::string(game_script)}}));
  auto installed = install_game(data, zip, release("kelvarn.zip"));
  ASSERT_TRUE(installed) << installed.error();
  // The program path is relative to the data folder: game/ + release folder + the path inside the
  // archive.
  EXPECT_EQ(*installed, (model::Installed{"1.2.0", "ab12cd", "game/1.2.0-ab12cd/kelvarn-1.2.0/kelvarn"}));
  EXPECT_EQ(kv_test::read_file(data / "installed.json"),
            "{\n  \"version\": \"1.2.0\",\n  \"sha256\": \"ab12cd\",\n"
            "  \"program\": \"game/1.2.0-ab12cd/kelvarn-1.2.0/kelvarn\"\n}");
  // The unpacked script must come out with mode 0755.
  EXPECT_EQ(fs::status(data / installed->program).permissions(), fs::perms(0755));
  EXPECT_EQ(game_entries(), std::vector<std::string>{"1.2.0-ab12cd"});
  EXPECT_TRUE(fs::exists(zip)) << "the caller removes the download";
  EXPECT_EQ(read_installed(data), *installed);
}

TEST_F(InstallGame, ReinstallingReplacesTheReleaseAndRemovesOnlyWhatInstallsLeft) {
  // The leftovers show what counts as an install's own. Removed: the .new- and .old- staging
  // folders, a folder or link whose checksum part is 12 characters, and the release being
  // replaced. Kept: "1.1.0-ff", other files and folders, and a link with any other name.
  make_tree(data / "game", {{"1.1.0-0123456789ab/kelvarn", "#!"},
                            {"1.0-FFFFFFFFFFFF", "->../../elsewhere"},
                            {".new-1.1.0-ff/half", "x"},
                            {".old-1.1.0-ff/half", "x"},
                            {"notes.txt", "kept"},
                            {"photos/cat.png", "kept"},
                            {"1.1.0-ff/kept", "not a release folder's name"},
                            {"linked", "->../../elsewhere"},
                            {"1.2.0-ab12cd/kelvarn", "#! old"},
                            {"1.2.0-ab12cd/old-only", "x"}});
  make_tree(temp / "elsewhere", {{"kept", "x"}});
  auto installed = install_game(data, archive(tar_gz({{"kelvarn", "#! new"}})), release("kelvarn.tar.gz"));
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(game_entries(), (std::vector<std::string>{"1.1.0-ff", "1.2.0-ab12cd", "linked", "notes.txt", "photos"}));
  EXPECT_EQ(kv_test::read_file(data / "game/1.2.0-ab12cd/kelvarn"), "#! new");
  EXPECT_FALSE(fs::exists(data / "game/1.2.0-ab12cd/old-only"));
  EXPECT_TRUE(fs::exists(data / "game/photos/cat.png"));
  // Removing a link to a folder must not remove what the link points to.
  EXPECT_TRUE(fs::exists(temp / "elsewhere/kept")) << "a linked folder goes as a link";
}

TEST_F(InstallGame, AColonInARelativeDataFolderNamesNoOtherHost) {
  const fs::path before = fs::current_path();
  fs::current_path(temp.path());
  // Run from inside temp so the relative path is used as written.
  const fs::path data_1 = "data:1";  // "data" would be a host to tar
  kv_test::write_file(data_1 / "downloads/ab12cd.part", tar_gz({{"kelvarn", "#!"}}));
  auto installed = install_game(data_1, data_1 / "downloads/ab12cd.part", release("kelvarn.tar.gz"));
  // The working directory is restored before any assertion can stop the test early, so later tests
  // do not start in the removed temp folder.
  fs::current_path(before);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_TRUE(fs::exists(temp / "data:1/game/1.2.0-ab12cd/kelvarn"));
}

// One failing install. The archive bytes come from a function called when the test runs, and error
// holds only the start of the expected text.
struct Failure {
  const char* name;
  const char* file;
  std::function<std::string()> bytes;
  const char* error;  // the start of it
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

class InstallFailure : public InstallGame, public testing::WithParamInterface<Failure> {};

// An older release and its installed.json are set up first. After each failure they must be
// untouched, and no staging folder may be left under game.
TEST_P(InstallFailure, LeavesNoStagingAndKeepsWhatWorked) {
  make_tree(data / "game", {{"1.1.0-ff/kelvarn", "#!"}});
  const std::string before = R"({"version":"1.1.0","sha256":"ff","program":"game/1.1.0-ff/kelvarn"})";
  kv_test::write_file(data / "installed.json", before);
  auto installed = install_game(data, archive(GetParam().bytes()), release(GetParam().file));
  ASSERT_FALSE(installed);
  EXPECT_TRUE(installed.error().starts_with(GetParam().error)) << installed.error();
  EXPECT_EQ(game_entries(), std::vector<std::string>{"1.1.0-ff"});
  EXPECT_EQ(kv_test::read_file(data / "installed.json"), before);
}

// Tool failures begin with the tool's name and ": ". An archive whose only program is a link to
// /bin/sh counts as having no game.
INSTANTIATE_TEST_SUITE_P(
    Install, InstallFailure,
    testing::Values(Failure{"NotAnArchive", "kelvarn.tar.gz", [] { return std::string("not gzip"); }, "tar: "},
                    Failure{"NoGame", "kelvarn.tar.gz", [] { return tar_gz({{"readme.txt", "hello"}}); },
                            "The download has no game in it."},
                    Failure{"GameOutside", "kelvarn.tar.gz", [] { return tar_gz({{"kelvarn", "->/bin/sh"}}); },
                            "The download has no game in it."},
                    Failure{"UnknownKind", "kelvarn.rar", [] { return std::string("Rar!"); },
                            "Do not know how to unpack kelvarn.rar."},
                    Failure{"BrokenZip", "kelvarn.zip", [] { return std::string("PK broken"); }, "unzip: "}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// Three error forms are checked. A tool that cannot start gives the system's reason. One that
// fails silently gives its name and ": ". Otherwise its standard error follows the name, with
// surrounding spaces and newlines trimmed and the byte that is not UTF-8 shown as the replacement
// character.
TEST(RunTool, SaysWhyAToolFailed) {
  auto missing = system::run_tool("no-such-unpacker", {"a", "b", "c", "d"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "no-such-unpacker could not be started: No such file or directory");
  auto silent = system::run_tool("false", {"a", "b", "c", "d"});
  ASSERT_FALSE(silent);
  EXPECT_EQ(silent.error(), "false: ");
  auto talking = system::run_tool("sh", {"-c", "printf ' \\n bad \\377\\n' >&2; exit 3"});
  ASSERT_FALSE(talking);
  EXPECT_EQ(talking.error(), "sh: bad \xef\xbf\xbd");
  EXPECT_TRUE(system::run_tool("true", {}));
}

// The progress counter must end equal to the file's size, here 3,000,000 bytes. A missing file's
// error is the system's reason alone.
TEST(FileSha256, StoresTheBytesReadAsItGoes) {
  kv_test::TempDir temp;
  const std::string bytes(3'000'000, 'k');
  kv_test::write_file(temp / "a.part", bytes);
  std::atomic<std::uint64_t> progress{0};
  auto digest = file_sha256(temp / "a.part", progress);
  ASSERT_TRUE(digest);
  EXPECT_EQ(*digest, kv_core::sha256::hex_of(bytes));
  EXPECT_EQ(progress, bytes.size());
  EXPECT_EQ(file_sha256(temp / "missing.part", progress).error(), "No such file or directory");
}

}  // namespace
}  // namespace kelvarn_launcher::install
