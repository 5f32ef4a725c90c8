// The menus, the inventory and the heads-up display draw what the host hands
// them and ask it for everything else: none of their sources may reach for
// files, the network, other processes or the system clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The cast to unsigned char keeps isalnum defined for bytes above 127, which are negative in a
// signed char.
bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The header a line includes, if it is an include.
std::optional<std::string_view> included(std::string_view line) {
  // On an all-blank line find_first_not_of gives npos; taking the minimum with the size empties
  // the view instead of overrunning it.
  const auto skip_blanks = [&] { line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size())); };
  skip_blanks();
  // Blanks are allowed on both sides of the '#', so "# include <cstdio>" still counts.
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  skip_blanks();
  if (!line.starts_with("include")) return std::nullopt;
  line.remove_prefix(7);
  skip_blanks();
  if (line.empty() || (line[0] != '<' && line[0] != '"')) return std::nullopt;
  // The closing mark must match the opening one; a line without it is not taken as an include.
  const std::size_t end = line.find(line[0] == '<' ? '>' : '"', 1);
  if (end == std::string_view::npos) return std::nullopt;
  // For "#include <sys/socket.h>" this gives sys/socket.h, without the marks.
  return line.substr(1, end - 1);
}

// What in one source reaches outside: each header it includes and each clock
// it reads for that.
std::vector<std::string> reaches_outside(std::string_view source) {
  static constexpr std::string_view headers[] = {"fstream",   "filesystem", "cstdio",  "stdio.h",
                                                 "fcntl.h",   "unistd.h",   "spawn.h", "netdb.h",
                                                 "kv_core/file.hpp", "kv_core/process.hpp"};
  // Prefixes: any header under these folders counts, such as sys/socket.h or curl/curl.h.
  static constexpr std::string_view header_folders[] = {"sys/", "netinet/", "arpa/", "curl/", "kelvarn_launcher/"};
  // Searched in the whole text, comments and strings included; each whole-word occurrence adds one
  // entry.
  static constexpr std::string_view clocks[] = {"system_clock", "steady_clock", "high_resolution_clock",
                                                "gettimeofday", "clock_gettime", "localtime",
                                                "gmtime",       "system_wall_time", "time"};
  std::vector<std::string> found;
  // The minimum with the size lets a last line without a newline be read; start then passes the
  // end and the loop stops.
  for (std::size_t start = 0; start < source.size();) {
    const std::size_t end = std::min(source.find('\n', start), source.size());
    const std::optional<std::string_view> header = included(source.substr(start, end - start));
    if (header && (std::ranges::find(headers, *header) != std::end(headers) ||
                   std::ranges::any_of(header_folders, [&](std::string_view f) { return header->starts_with(f); })))
      found.emplace_back(*header);
    start = end + 1;
  }
  for (const std::string_view word : clocks) {
    for (std::size_t at = source.find(word); at != std::string_view::npos; at = source.find(word, at + 1)) {
      const std::size_t after = at + word.size();
      // Whole words only: in profile_time or system_wall_time the underscore touching time keeps
      // it from counting as time.
      if ((at > 0 && is_word_char(source[at - 1])) || (after < source.size() && is_word_char(source[after]))) continue;
      // A bare "time" counts only as the C library's call, std::time(...).
      if (word == "time" && !(source.substr(0, at).ends_with("std::") && source.substr(after).starts_with("(")))
        continue;
      found.emplace_back(word);
    }
  }
  return found;
}

TEST(ScreenSources, TheCheckFindsWhatReachesOutside) {
  struct Case {
    std::string source;
    std::size_t found;
  };
  // The last two cases are near misses: kv_core/filename.hpp is not file.hpp, and clock and
  // profile_time are not listed words.
  for (const Case& c : {Case{"#include <fstream>\n", 1}, Case{"#include <filesystem>", 1}, Case{"# include <cstdio>", 1},
                        Case{"#include <sys/socket.h>", 1}, Case{"#include <netinet/in.h>", 1},
                        Case{"#include \"kv_core/file.hpp\"", 1}, Case{"#include \"kv_core/process.hpp\"", 1},
                        Case{"#include <curl/curl.h>", 1}, Case{"auto t = std::chrono::system_clock::now();", 1},
                        Case{"return std::time(nullptr);", 1}, Case{"kv_ui::system_wall_time()", 1},
                        Case{"#include <string>\n#include \"kv_ui/cx.hpp\"\nconst double t = cx.view.clock;", 0},
                        Case{"#include \"kv_core/filename.hpp\"\nfloat profile_time;", 0}})
    EXPECT_EQ(reaches_outside(c.source).size(), c.found) << c.source;
}

TEST(ScreenSources, MenusInventoryAndHudReachNothingOutside) {
  // KV_SOURCE_DIR must name the directory holding kv-ui, or the assertion below stops the test.
  const fs::path sources = fs::path(KV_SOURCE_DIR) / "kv-ui" / "src";
  ASSERT_TRUE(fs::is_directory(sources)) << sources;
  std::size_t checked = 0;
  for (const char* part : {"menus", "screens", "shelf", "inventory", "hud"}) {
    if (!fs::is_directory(sources / part)) continue;  // not written yet
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources / part)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string source{std::istreambuf_iterator<char>(in), {}};
      // Comparing with an empty vector makes a failure list every header or clock found in that
      // file.
      EXPECT_EQ(reaches_outside(source), std::vector<std::string>{}) << entry.path();
      ++checked;
    }
  }
  // Without this the test would pass with no folder present and nothing checked.
  EXPECT_GT(checked, 0u);
}

}  // namespace
