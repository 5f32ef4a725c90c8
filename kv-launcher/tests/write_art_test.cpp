/*
 * Checks write_art, which writes every entry of the art table under the data folder's "art" folder
 * and returns that folder. A file that already holds its text is left untouched, which the tests
 * observe through modification times set far in the past. Edited or missing files are rewritten,
 * and files not in the table are kept. A failure's error names the path that could not be made or
 * written, followed by the system's message for the error.
 */
#include "kelvarn_launcher/app/art.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace kelvarn_launcher::app {
namespace {

namespace fs = std::filesystem;

// Every carried file under `folder` holds its text.
void expect_all_written(const fs::path& folder) {
  // Each ArtFile pairs a path relative to the art folder with the text it must hold.
  for (const ArtFile& file : art) {
    const fs::path path = folder / file.path;
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(kv_test::read_file(path), file.text) << path;
  }
}

// Sets every carried file's modification time well into the past, so that a
// rewrite cannot go unnoticed within the clock's resolution.
fs::file_time_type age_all(const fs::path& folder) {
  // Thirty days back, so any rewrite would show a current time.
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  // Sets the time on every file in the table, so the returned time is what an untouched file must
  // keep.
  for (const ArtFile& file : art) fs::last_write_time(folder / file.path, old);
  return old;
}

TEST(WriteArt, FreshFolderGetsEveryFile) {
  kv_test::TempDir data;
  const auto folder = write_art(data.path());
  ASSERT_TRUE(folder) << folder.error();
  // The returned folder is always data/"art".
  EXPECT_EQ(*folder, data / "art");
  expect_all_written(*folder);
}

TEST(WriteArt, SecondRunRewritesNothing) {
  kv_test::TempDir data;
  ASSERT_TRUE(write_art(data.path()));
  const fs::file_time_type old = age_all(data / "art");

  ASSERT_TRUE(write_art(data.path()));
  // An unchanged time shows that files already holding their text were not written again.
  for (const ArtFile& file : art) EXPECT_EQ(fs::last_write_time(data / "art" / file.path), old) << file.path;
}

TEST(WriteArt, RestoresEditedAndRemovedFilesAndLeavesTheRest) {
  kv_test::TempDir data;
  ASSERT_TRUE(write_art(data.path()));
  const fs::path folder = data / "art";
  const fs::file_time_type old = age_all(folder);
  // One file is edited, a whole folder is removed, and a file that is not in the table is added.
  kv_test::write_file(folder / "font/default.txt", "glyph A\n");
  fs::remove_all(folder / "textures/gui");
  kv_test::write_file(folder / "textures/extra.px", "mine");

  ASSERT_TRUE(write_art(data.path()));
  expect_all_written(folder);
  // The palette file was neither edited nor removed, so it keeps its old time.
  EXPECT_EQ(fs::last_write_time(folder / "textures/palette.toml"), old);
  // The added file survives, so write_art does not clear the folder.
  EXPECT_EQ(kv_test::read_file(folder / "textures/extra.px"), "mine");
}

TEST(WriteArt, PlainFileNamedArtFailsNamingTheFolder) {
  kv_test::TempDir data;
  kv_test::write_file(data / "art", "not a folder");

  const auto folder = write_art(data.path());
  ASSERT_FALSE(folder);
  // The error names art/textures, the folder that cannot be created under a plain file, and gives
  // the "not a directory" message.
  EXPECT_EQ(folder.error(), (data / "art" / "textures").string() + ": " +
                                std::make_error_code(std::errc::not_a_directory).message());
}

TEST(WriteArt, UnwritableFileFailsNamingTheFile) {
  kv_test::TempDir data;
  // A folder where the palette file belongs can be neither read nor replaced.
  fs::create_directories(data / "art" / "textures" / "palette.toml");

  const auto folder = write_art(data.path());
  ASSERT_FALSE(folder);
  // The error names the palette path itself, with the "is a directory" message.
  EXPECT_EQ(folder.error(), (data / "art" / "textures" / "palette.toml").string() + ": " +
                                std::make_error_code(std::errc::is_a_directory).message());
}

}  // namespace
}  // namespace kelvarn_launcher::app
