/*
 * Tests the Zip reader, which opens archive bytes into a name-ordered map of entries and reads an
 * entry back as text or as nothing. Archives come from the test zip writer, from external zip
 * tools and Python's zipfile, and from hand-patched bytes. The small helpers find the end record
 * and central directory so tests can damage exact fields. The cases cover compression methods,
 * data descriptors, extra fields, name order and duplicates, invalid UTF-8 names, comments,
 * malformed directories, damaged entries and the entry size limit, and the last test checks the
 * writer itself with unzip.
 */
#include "kv_content/zip.hpp"

#include "kv_core/process.hpp"
#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/zip_tools.hpp"
#include "kv_test/zip_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kv_content::zip::max_entry_size;
using kv_content::zip::Zip;
using kv_test::zip_archive;
using kv_test::ZipEntry;

// ZIP method numbers: 0 stores and 8 deflates.
constexpr std::uint16_t stored = 0;
constexpr std::uint16_t deflated = 8;

// entries() yields names in key order, so the list comes out sorted.
std::vector<std::string> names(const Zip& zip) {
  std::vector<std::string> out;
  for (const auto& [name, entry] : zip.entries()) out.push_back(name);
  return out;
}

// Moves the bytes in; the test fails if opening is refused.
Zip open(std::string bytes) {
  auto zip = Zip::open(std::move(bytes));
  EXPECT_TRUE(zip) << zip.error();
  return std::move(*zip);
}

// Writes the value little-endian, as ZIP stores its fields.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

std::uint32_t get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Starts from the highest byte, so each shift makes room for the next lower one.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Offsets into an archive without a comment.
std::size_t end_record(const std::string& archive) { return archive.size() - 22; }
// Without a comment the end record is the last 22 bytes, and its bytes 16 to 19 hold the
// directory's offset.
std::size_t central_directory(const std::string& archive) { return get32(archive, end_record(archive) + 16); }

TEST(Zip, ReadsStoredAndDeflatedEntriesWithOrWithoutDescriptors) {
  const std::string text = "a texture pack's own words, repeated: words words words words";
  std::vector<ZipEntry> entries{
      {.name = "stored", .data = text, .method = stored},
      {.name = "stored with descriptor", .data = text, .method = stored, .data_descriptor = true},
      {.name = "deflated", .data = text, .method = deflated},
      {.name = "deflated with descriptor", .data = text, .method = deflated, .data_descriptor = true},
  };
  // Empty data must read back as an empty string rather than nothing.
  entries.push_back({.name = "empty", .data = ""});
  const Zip zip = open(zip_archive(entries));
  for (const ZipEntry& entry : entries) EXPECT_EQ(zip.read(entry.name), entry.data) << entry.name;
  // A name not in the archive gives nullopt.
  EXPECT_EQ(zip.read("missing"), std::nullopt);
}

// One block of an extra field: its id, its length, then `data`.
std::string extra_field(std::uint16_t id, std::string_view data) {
  // The id and the length are two little-endian bytes each.
  std::string block{static_cast<char>(id & 0xff), static_cast<char>(id >> 8),
                    static_cast<char>(data.size() & 0xff), static_cast<char>(data.size() >> 8)};
  return block += data;
}

// Info-ZIP's extra fields: a time stamp with modification and access times
// and the owner's ids in the local header (28 bytes), the modification time
// alone beside the same ids in the central one (24 bytes).
struct InfoZipExtras {
  std::string ids = extra_field(0x7875, std::string("\1\4\xe8\3\0\0\4\xe8\3\0\0", 11));
  std::string local = extra_field(0x5455, "\3\x10\x32\x54\x76\x10\x32\x54\x76") + ids;
  std::string central = extra_field(0x5455, "\3\x10\x32\x54\x76") + ids;
};

TEST(Zip, EntryDataStartsAfterTheLocalHeadersOwnExtraField) {
  const InfoZipExtras extras;
  const std::string& local = extras.local;
  const std::string& central = extras.central;
  // The two extras differ by 4 bytes, so data located using the central header's extra length
  // would start 4 bytes off.
  ASSERT_EQ(local.size(), 28u);
  ASSERT_EQ(central.size(), 24u);

  const std::string text = "pack words, pack words, pack words, pack words";
  const std::vector<ZipEntry> entries{
      {.name = "stored", .data = text, .method = stored, .local_extra = local, .central_extra = central},
      {.name = "deflated", .data = text, .method = deflated, .local_extra = local, .central_extra = central},
      {.name = "deflated with descriptor",
       .data = text,
       .data_descriptor = true,
       .local_extra = local,
       .central_extra = central},
      {.name = "central extra only", .data = text, .method = stored, .central_extra = central},
      {.name = "local extra only", .data = text, .method = stored, .local_extra = local},
  };
  const Zip zip = open(zip_archive(entries));
  // Names come back in byte order, not the order written.
  EXPECT_EQ(names(zip), (std::vector<std::string>{"central extra only", "deflated", "deflated with descriptor",
                                                  "local extra only", "stored"}));
  for (const ZipEntry& entry : entries) EXPECT_EQ(zip.read(entry.name), entry.data) << entry.name;
}

class ZipFromTools : public kv_test::ZipToolTest {};

TEST_P(ZipFromTools, ReadsEveryFileThePlayersToolWrote) {
  // Bytes that do not deflate, which zip then stores.
  std::string noise;
  // A fixed seed makes the noise the same on every run, and the top byte of each step is kept.
  std::uint32_t state = 1;
  while (noise.size() < 3000) {
    state = state * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(state >> 24));
  }
  std::vector<std::pair<std::string, std::string>> files{
      {"pack.toml", "name = \"Tooled\"\nversion = \"2.0\"\n"},
      {"pack.mcmeta", R"({"pack": {"pack_format": 1, "description": "made by a tool"}})"},
      {"textures/blocks/stone.px", std::string(4000, 's')},
      {"textures/blocks/noise.px", noise},
      {"textures/empty.px", ""},
  };
  kv_test::TempDir dir;
  for (const auto& [name, data] : files) kv_test::write_file(dir / "pack" / name, data);
  // The tool is the test parameter; the test fails if that tool cannot make the archive.
  const kv_core::Status made = kv_test::zip_with(GetParam(), dir / "pack", dir / "pack.zip");
  ASSERT_TRUE(made) << made.error();

  const Zip zip = open(kv_test::read_file(dir / "pack.zip"));
  // Sorted by name to match the order names() gives.
  std::sort(files.begin(), files.end());
  std::vector<std::string> file_names;
  for (const auto& [name, data] : files) file_names.push_back(name);
  EXPECT_EQ(names(zip), file_names);
  // Compared as booleans: a failure must not print the noise.
  for (const auto& [name, data] : files) EXPECT_TRUE(zip.read(name) == data) << name;
}

// One instance per tool in kv_test::zip_tools, named by zip_tool_test_name.
INSTANTIATE_TEST_SUITE_P(Zip, ZipFromTools, testing::ValuesIn(kv_test::zip_tools), kv_test::zip_tool_test_name);

TEST(Zip, ListsFilesInByteOrderWithoutFolders) {
  // A name ending in / is a folder and is left out; byte order puts capital Z before a and the
  // two-byte é last.
  const Zip zip = open(zip_archive({{.name = "textures/"},
                                    {.name = "textures/blocks/stone.px", .data = "s"},
                                    {.name = "b"},
                                    {.name = "ab"},
                                    {.name = "a"},
                                    {.name = "\xc3\xa9"},
                                    {.name = "Z"}}));
  EXPECT_EQ(names(zip), (std::vector<std::string>{"Z", "a", "ab", "b", "textures/blocks/stone.px", "\xc3\xa9"}));
  EXPECT_EQ(zip.read("textures/blocks/stone.px"), "s");
}

TEST(Zip, TheLaterOfTwoEntriesWithOneNameWins) {
  // The later entry replaces the earlier one under the same name.
  const Zip zip = open(zip_archive({{.name = "pack.toml", .data = "first"}, {.name = "pack.toml", .data = "second"}}));
  EXPECT_EQ(names(zip), std::vector<std::string>{"pack.toml"});
  EXPECT_EQ(zip.read("pack.toml"), "second");
}

TEST(Zip, InvalidUtf8NamesAreReadByTheirReplacedForm) {
  // 0xff never occurs in UTF-8 and is replaced by U+FFFD, bytes EF BF BD; only the replaced name
  // finds the entry.
  const Zip zip = open(zip_archive({{.name = "bad\xff.txt", .data = "x"}}));
  EXPECT_EQ(names(zip), std::vector<std::string>{"bad\xef\xbf\xbd.txt"});
  EXPECT_EQ(zip.read("bad\xef\xbf\xbd.txt"), "x");
  EXPECT_EQ(zip.read("bad\xff.txt"), std::nullopt);
}

TEST(Zip, FindsTheEndRecordBehindTheLongestComment) {
  // 0xffff is the longest comment the end record's length field allows, so the search must reach
  // back that far.
  EXPECT_EQ(open(zip_archive({{.name = "a", .data = "x"}}, std::string(0xffff, 'c'))).read("a"), "x");

  std::string too_far = zip_archive({{.name = "a", .data = "x"}});
  // 0x10000 trailing zeros put the end record beyond the furthest point such a search reaches.
  too_far += std::string(0x10000, '\0');
  EXPECT_EQ(Zip::open(too_far).error(), "not a readable zip file");
}

TEST(Zip, MalformedArchivesDoNotOpen) {
  const std::string good = zip_archive({{.name = "one", .data = "1"}, {.name = "two", .data = "2"}});
  // Fewer than 22 bytes leave no room for an end record.
  std::vector<std::pair<std::string, std::string>> cases{{"empty", ""}, {"21 bytes", std::string(21, 'P')}};

  std::string more_entries = good;  // the end record announces three
  // Byte 10 of the end record is the low byte of the total entry count.
  more_entries[end_record(good) + 10] = 3;
  cases.emplace_back("more entries than it holds", more_entries);

  std::string directory_past_end = good;
  // Pointing the directory at the archive's size puts it past the last byte.
  put32(directory_past_end, end_record(good) + 16, static_cast<std::uint32_t>(good.size()));
  cases.emplace_back("directory past the end", directory_past_end);

  std::string bad_signature = good;
  // Breaks the third signature byte of the first directory header.
  bad_signature[central_directory(good) + 2] = 9;
  cases.emplace_back("bad directory signature", bad_signature);

  // The directory cut short in its second header, the end record kept.
  const std::size_t second_header = central_directory(good) + 46 + 3;
  // The second header starts 46 fixed bytes plus the 3-byte name one past the directory; keeping
  // only 20 of its bytes before the end record leaves it short.
  cases.emplace_back("truncated directory", good.substr(0, second_header + 20) + good.substr(end_record(good)));

  std::string name_past_end = good;
  // Bytes 28 and 29 of a directory header hold the name length, and 0xffff runs the name beyond
  // the archive.
  name_past_end[second_header + 28] = name_past_end[second_header + 29] = static_cast<char>(0xff);
  cases.emplace_back("name past the end", name_past_end);

  for (auto& [label, bytes] : cases) EXPECT_EQ(Zip::open(std::move(bytes)).error(), "not a readable zip file") << label;
}

TEST(Zip, DamagedEntriesReadAsNothing) {
  const std::string data = "some data that deflates, deflates, deflates";
  // The entries using methods 12 and 14 are expected to read as nothing, and the last one carries
  // a wrong CRC.
  std::string archive = zip_archive({{.name = "local", .data = data, .method = stored},
                                     {.name = "cut", .data = data},
                                     {.name = "corrupt", .data = data},
                                     {.name = "shrink", .data = "a", .method = 12},
                                     {.name = "ppmd", .data = "a", .method = 14},
                                     {.name = "wrong crc", .data = data, .crc = 12345}});
  const std::size_t directory = central_directory(archive);
  // Walk the directory to find each entry's local header and size fields.
  std::vector<std::size_t> headers;
  for (std::size_t at = directory; get32(archive, at) == 0x02014b50;) {
    headers.push_back(at);
    // Each header is 46 fixed bytes plus its name; stepping by the name length alone relies on
    // these headers having no extra field or comment.
    at += 46 + static_cast<unsigned char>(archive[at + 28]);
  }
  ASSERT_EQ(headers.size(), 6u);
  // Offset 42 holds where the entry's local header starts; changing its first byte breaks the
  // local signature.
  archive[get32(archive, headers[0] + 42)] = 'X';                        // local signature
  // Offset 20 is the compressed size; 3 bytes less leaves the deflate stream unfinished.
  put32(archive, headers[1] + 20, get32(archive, headers[1] + 20) - 3);  // stream cut short
  // The 30-byte local header plus the 7-byte name corrupt lands on the first data byte.
  const std::size_t corrupt_data = get32(archive, headers[2] + 42) + 30 + 7;
  archive[corrupt_data] = static_cast<char>(0xff);  // block type 3 does not exist

  const Zip zip = open(archive);
  // Damaged entries are still listed; only reading them fails.
  EXPECT_EQ(names(zip), (std::vector<std::string>{"corrupt", "cut", "local", "ppmd", "shrink", "wrong crc"}));
  for (const char* name : {"local", "cut", "corrupt", "shrink", "ppmd"}) EXPECT_EQ(zip.read(name), std::nullopt) << name;
  // CRCs are not checked: the data is read as stored.
  EXPECT_EQ(zip.read("wrong crc"), data);
}

TEST(Zip, EntryDataPastTheArchiveReadsAsNothing) {
  const std::string archive = zip_archive({{.name = "a", .data = "abc", .method = stored}});
  for (const std::size_t field : {20, 42}) {  // compressed size, local header offset
    std::string damaged = archive;
    // 0xfffffff0 runs past the end whether it is read as a size or as an offset; the archive still
    // opens, and only the read fails.
    put32(damaged, central_directory(archive) + field, 0xfffffff0);
    EXPECT_EQ(open(damaged).read("a"), std::nullopt) << field;
  }
}

TEST(Zip, EntriesAreReadUpToTheSizeLimit) {
  // max_entry_size is readable inclusive, whether the entry is stored or deflated.
  const std::string largest(max_entry_size, 'z');
  const std::string too_large(max_entry_size + 1, 'z');
  const Zip zip = open(zip_archive({{.name = "stored", .data = largest, .method = stored},
                                    {.name = "stored over", .data = too_large, .method = stored},
                                    {.name = "deflated", .data = largest},
                                    {.name = "deflated over", .data = too_large}}));
  // Compared as booleans: a failure must not print sixteen megabytes.
  EXPECT_TRUE(zip.read("stored") == largest);
  EXPECT_TRUE(zip.read("deflated") == largest);
  EXPECT_FALSE(zip.read("stored over"));
  EXPECT_FALSE(zip.read("deflated over"));
}

TEST(Zip, ReadsWhatAnotherZipWriterMade) {
  kv_test::TempDir dir;
  // Python's zipfile writes a folder entry and both methods, and the folder must not be listed.
  const auto made = kv_core::process::run(
      {kv_test::python3,
       {"-c",
                "import sys, zipfile\n"
                "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    z.writestr('pack.toml', 'name = \"Made\"\\n', zipfile.ZIP_STORED)\n"
                "    z.writestr('textures/', '')\n"
                "    z.writestr('textures/sky.px', 'sky ' * 1000, zipfile.ZIP_DEFLATED)\n",
        (dir / "made.zip").string()},
       {},
       {}});
  // On failure this prints the script's stderr if it ran, or else why it could not start.
  ASSERT_TRUE(made && made->status.success()) << (made ? made->err : made.error());

  const Zip zip = open(kv_test::read_file(dir / "made.zip"));
  EXPECT_EQ(names(zip), (std::vector<std::string>{"pack.toml", "textures/sky.px"}));
  EXPECT_EQ(zip.read("pack.toml"), "name = \"Made\"\n");
  std::string sky;
  for (int i = 0; i < 1000; ++i) sky += "sky ";
  EXPECT_EQ(zip.read("textures/sky.px"), sky);
}

// unzip -tq tests every entry quietly and exits nonzero on any fault, here covering a folder, a
// descriptor, Info-ZIP extras and a comment.
TEST(ZipWriter, MakesArchivesThatUnzipAccepts) {
  kv_test::TempDir dir;
  const InfoZipExtras extras;
  kv_test::write_file(dir / "t.zip", zip_archive({{.name = "a/", .method = stored},
                                                  {.name = "a/stored", .data = "1", .method = stored},
                                                  {.name = "a/deflated", .data = "22222222", .data_descriptor = true},
                                                  {.name = "a/extras",
                                                   .data = "333",
                                                   .local_extra = extras.local,
                                                   .central_extra = extras.central}},
                                                 "comment"));
  const auto tested = kv_core::process::run({"unzip", {"-tq", (dir / "t.zip").string()}, {}, {}});
  ASSERT_TRUE(tested) << tested.error();
  EXPECT_TRUE(tested->status.success()) << tested->out << tested->err;
}

}  // namespace
