// The built launcher's --self-test run, end to end: it signs in, installs
// and plays through the real screen against the loopback account service,
// with the real curl, tar and unzip and a headless GL context.

#include "archive_support.hpp"
#include "kelvarn_launcher/install.hpp"
#include "kv_core/process.hpp"
#include "kv_core/sha256.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/zip_writer.hpp"
#include "launcher_program.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelvarn_launcher {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::string_view password = "Right Horse 42!";

// A game that ends at once: an x86-64 program of one system call, exit(0),
// which has ended before the launcher next asks after it (a shell script
// takes longer). Its header loads the file's 129 bytes at 0x400000 and
// starts at the code.
std::string quick_game() {
  const unsigned char bytes[] = {
      // ELF header: 64-bit, little-endian, executable for x86-64, entry 0x400078, one program header at 64
      0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x3e, 0, 1, 0, 0, 0, 0x78, 0, 0x40, 0, 0, 0,
      0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 56, 0, 1, 0, 0, 0, 0, 0, 0, 0,
      // program header: load from offset 0 at 0x400000, 0x81 bytes, readable and executable
      1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0,
      0x81, 0, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0,
      // mov eax, 60 (exit); xor edi, edi; syscall
      0xb8, 0x3c, 0, 0, 0, 0x31, 0xff, 0x0f, 0x05};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The game notes who plays and takes a second, so its picture shows it
// running; or it ends at once.
std::string release_archive(std::string_view version, bool ends_at_once = false) {
  return tar_gz({{fmt::format("kelvarn-{}/kelvarn", version),
                  ends_at_once ? quick_game() : std::string(game_script) + "sleep 1\n"}});
}

const std::string test_pack = kv_test::zip_archive({{.name = "pack.toml", .data = "name = \"Test\"\nversion = \"1.0\"\n"}});

// What one run of the program left.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines;  // standard output, one state line each
};

std::string picture_name(std::string_view prefix) {
  static const std::map<std::string_view, std::string_view> names{
      {"1", "signed-out"}, {"2", "wrong-password"}, {"3", "typed"},     {"4", "signed-in"},
      {"4p", "packs"},     {"4q", "pack-installed"}, {"4b", "update"},  {"5a", "downloading"},
      {"5", "installed"},  {"6", "playing"},         {"7", "after"}};
  return fmt::format("{}-{}.png", prefix, names.at(prefix));
}

// A picture as its file says: the header's size, bit depth and colour type,
// and the pixels read as RGBA.
struct Png {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int depth = 0;
  int colour_type = -1;
  std::vector<std::uint8_t> rgba;
};

Png read_png(const fs::path& path) {
  const std::string bytes = kv_test::read_file(path);
  Png png;
  if (bytes.size() < 26 || bytes.compare(12, 4, "IHDR") != 0) {
    ADD_FAILURE() << path << " is no PNG";
    return png;
  }
  png.depth = static_cast<std::uint8_t>(bytes[24]);
  png.colour_type = static_cast<std::uint8_t>(bytes[25]);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << path << ": " << image.message;
    return png;
  }
  image.format = PNG_FORMAT_RGBA;
  png.rgba.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) << path << ": " << image.message;
  png.width = image.width;
  png.height = image.height;
  return png;
}

// The picture is the whole window, opaque, and the interface covers it: the
// renderer's clear colour shows almost nowhere.
void expect_drawn(const fs::path& path) {
  const Png png = read_png(path);
  EXPECT_EQ(png.width, 1140u) << path;
  EXPECT_EQ(png.height, 780u) << path;
  EXPECT_EQ(png.depth, 8) << path;
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGBA) << path;
  std::size_t clear = 0, see_through = 0;
  for (std::size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
    const std::uint8_t* p = &png.rgba[i];
    if (std::abs(p[0] - 23) <= 1 && std::abs(p[1] - 31) <= 1 && std::abs(p[2] - 23) <= 1) ++clear;
    if (p[3] != 255) ++see_through;
  }
  EXPECT_EQ(see_through, 0u) << path;
  EXPECT_LT(clear, png.rgba.size() / 4 / 100) << path;
}

class SelfTestRun : public testing::Test {
 protected:
  SelfTestRun() {
    // The child inherits the environment; only what a run sets may steer it.
    env.unset("FM_TEST_PACK").unset("FM_TEST_PASSWORD");
  }

  // The service's scenario: the tester's account, the release (none: 404)
  // with its archive, and the pack index with the test pack or none.
  void serve(std::optional<std::string_view> version, bool with_pack, bool wrong_sha256 = false,
             bool game_ends_at_once = false) {
    json world{{"accounts", json::array({{{"username", "tester"},
                                          {"email", "tester@example.com"},
                                          {"password", password},
                                          {"token", "tok-tester"}}})}};
    if (version) {
      const std::string archive = release_archive(*version, game_ends_at_once);
      kv_test::write_file(service.folder() / "release.bin", archive);
      world["release"] = {{"version", *version},
                          {"file", "kelvarn-linux.tar.gz"},
                          {"size", archive.size()},
                          {"sha256", kv_core::sha256::hex_of(wrong_sha256 ? "something else" : archive)}};
      world["download"] = {{"path", "release.bin"}};
    }
    json packs = json::array();
    if (with_pack) {
      kv_test::write_file(service.folder() / "test-pack.zip", test_pack);
      packs.push_back({{"id", "test-pack"},
                       {"name", "Test"},
                       {"version", "1.0"},
                       {"size", test_pack.size()},
                       {"sha256", kv_core::sha256::hex_of(test_pack)},
                       {"file", "/packs/test-pack.zip"}});
      world["files"]["/packs/test-pack.zip"] = {{"path", "test-pack.zip"}};
    }
    world["files"]["/packs/index.json"] = {{"text", json{{"packs", packs}}.dump()}};
    service.set_scenario(world.dump());
  }

  // Runs the self-test into a folder of its own, `name`.
  Outcome run(std::string_view name, std::vector<std::pair<std::string, std::string>> extra = {}) {
    pictures = temp / "pictures" / name;
    std::vector<std::pair<std::string, std::string>> vars{{"HOME", (temp / "home").string()},
                                                          {"KELVARN_LAUNCHER_DATA", data.string()},
                                                          {"ULVER_DATA", game.string()},
                                                          {"ULVER_LANG", "en"},
                                                          {"KELVARN_SERVER_URL", service.url()},
                                                          {"FM_TEST_LOGIN", "tester"}};
    vars.insert(vars.end(), extra.begin(), extra.end());
    kv_core::process::RunOptions options;
    options.timeout = std::chrono::minutes(3);
    auto output = kv_core::process::run({kelvarn_launcher::launcher_program(), {"--self-test", pictures.string()}, {}, vars}, options);
    Outcome outcome;
    if (!output) {
      ADD_FAILURE() << output.error();
      return outcome;
    }
    EXPECT_EQ(output->stopped, kv_core::process::Stop::none);
    outcome.code = output->status.code;
    outcome.out = output->out;
    outcome.err = output->err;
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) outcome.lines.push_back(line);
    return outcome;
  }

  Outcome run_with_password(std::string_view name, std::vector<std::pair<std::string, std::string>> extra = {}) {
    extra.emplace_back("FM_TEST_PASSWORD", password);
    return run(name, std::move(extra));
  }

  // What every run shows: the pictures named by `prefixes`, in this order,
  // each line naming one, every picture drawn, and no password anywhere.
  void expect_pictures(const Outcome& outcome, const std::vector<std::string_view>& prefixes) {
    std::vector<std::string> expected, printed;
    for (std::string_view prefix : prefixes) expected.push_back(picture_name(prefix));
    for (const std::string& line : outcome.lines) printed.push_back(line.substr(0, line.find(": ")));
    EXPECT_EQ(printed, expected) << outcome.out << outcome.err;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kv_test::folder_names(pictures), expected);
    for (const std::string& name : expected) expect_drawn(pictures / name);

    EXPECT_EQ(outcome.out.find(password), std::string::npos);
    EXPECT_EQ(outcome.err.find(password), std::string::npos);
    if (!prefixes.empty() && prefixes.front() == "1" && !outcome.lines.empty()) {
      EXPECT_EQ(outcome.lines[0], "1-signed-out.png: Idle, account None, installed None, message None");
      ASSERT_GE(outcome.lines.size(), 2u);
      EXPECT_NE(outcome.lines[1].find("message Some("), std::string::npos) << outcome.lines[1];
    }
  }

  // The state line of a picture.
  static std::string line_of(const Outcome& outcome, std::string_view prefix) {
    const std::string start = picture_name(prefix) + ": ";
    for (const std::string& line : outcome.lines)
      if (line.starts_with(start)) return line;
    return {};
  }

  std::string installed_version() const {
    auto installed = install::read_installed(data);
    return installed ? installed->version : "none";
  }

  kv_test::AccountService service{"{}"};
  kv_test::TempDir temp;
  kv_test::ScopedEnv env;
  const fs::path data = temp / "launcher";
  const fs::path game = temp / "game";
  fs::path pictures;
};

TEST_F(SelfTestRun, InstallsPlaysUpdatesAndStopsAtADamagedUpdate) {
  serve("0.9.1", true);
  const Outcome fresh = run_with_password("fresh", {{"FM_TEST_PACK", "1"}});
  EXPECT_EQ(fresh.code, 0) << fresh.err;
  expect_pictures(fresh, {"1", "2", "3", "4", "4p", "4q", "5a", "5", "6", "7"});
  const std::string installed = line_of(fresh, "5");
  EXPECT_NE(installed.find(R"(installed Some(Installed { version: "0.9.1")"), std::string::npos) << installed;
  EXPECT_TRUE(installed.ends_with("message None")) << installed;
  EXPECT_TRUE(line_of(fresh, "6").starts_with("6-playing.png: Playing, ")) << line_of(fresh, "6");
  EXPECT_EQ(installed_version(), "0.9.1");
  EXPECT_EQ(kv_test::read_file(game / "resourcepacks/test-pack.zip"), test_pack);
  EXPECT_EQ(kv_test::read_file(data / "played.txt"), "tester\n");
  EXPECT_EQ(fs::status(data / "session.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const Outcome again = run_with_password("again");
  EXPECT_EQ(again.code, 0) << again.err;
  expect_pictures(again, {"4", "4p", "6", "7"});

  serve("0.9.2", true);
  const Outcome newer = run_with_password("newer");
  EXPECT_EQ(newer.code, 0) << newer.err;
  expect_pictures(newer, {"4", "4p", "4b", "5a", "5", "6", "7"});
  EXPECT_EQ(installed_version(), "0.9.2");

  serve("0.9.3", true, true);
  const Outcome damaged = run_with_password("damaged");
  EXPECT_EQ(damaged.code, 1);
  expect_pictures(damaged, {"4", "4p", "4b", "5a", "5"});
  EXPECT_NE(line_of(damaged, "5").find("message Some("), std::string::npos) << line_of(damaged, "5");
  EXPECT_EQ(damaged.err, "pressed Play but the game did not start: Downloading, None\n");
  EXPECT_EQ(installed_version(), "0.9.2");
}

// Play started the game, however soon it ended: the run goes on to the end.
TEST_F(SelfTestRun, AGameThatEndsAtOnceCountsAsPlayed) {
  serve("0.9.1", false, false, /*game_ends_at_once=*/true);
  const Outcome outcome = run_with_password("ends-at-once");
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  expect_pictures(outcome, {"1", "2", "3", "4", "4p", "5a", "5", "6", "7"});
  EXPECT_TRUE(line_of(outcome, "7").starts_with("7-after.png: Idle, ")) << line_of(outcome, "7");
  EXPECT_TRUE(line_of(outcome, "7").ends_with("message None")) << line_of(outcome, "7");
}

TEST_F(SelfTestRun, WithoutAReleaseStopsAfterThePacks) {
  serve(std::nullopt, false);
  const Outcome outcome = run_with_password("no-release", {{"FM_TEST_PACK", "1"}});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  expect_pictures(outcome, {"1", "2", "3", "4", "4p"});
}

TEST_F(SelfTestRun, WithoutAPasswordAsksForItBeforeAnyRequest) {
  serve("0.9.1", true);
  const Outcome outcome = run("no-password");
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "set FM_TEST_PASSWORD\n");
  EXPECT_EQ(kv_test::folder_names(pictures), std::vector<std::string>{});
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace kelvarn_launcher
