// The menus, the inventory and the heads-up display draw what the host hands
// them and ask it for everything else: none of their sources may reach for
// files, the network, other processes or the system clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What in one source reaches outside: each include or clock read it makes.
std::vector<std::string> reaches_outside(const std::string& source) {
  static const std::regex include(
      R"re(#\s*include\s*[<"]((fstream|filesystem|cstdio|stdio\.h|fcntl\.h|unistd\.h|spawn\.h|netdb\.h)|)re"
      R"re(((sys|netinet|arpa|curl)/[^>"]*)|(kv_core/(file|process)\.hpp)|(kelvarn_launcher/[^>"]*))[>"])re");
  static const std::regex clock(
      R"(\b(system_clock|steady_clock|high_resolution_clock|gettimeofday|clock_gettime|localtime|gmtime|system_wall_time)\b|\bstd::time\s*\()");
  std::vector<std::string> found;
  for (const std::regex* pattern : {&include, &clock})
    for (auto it = std::sregex_iterator(source.begin(), source.end(), *pattern); it != std::sregex_iterator(); ++it)
      found.push_back(it->str());
  return found;
}

TEST(ScreenSources, TheCheckFindsWhatReachesOutside) {
  struct Case {
    std::string source;
    std::size_t found;
  };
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
  const fs::path sources = fs::path(KV_SOURCE_DIR) / "kv-ui" / "src";
  ASSERT_TRUE(fs::is_directory(sources)) << sources;
  std::size_t checked = 0;
  for (const char* part : {"menus", "screens", "shelf", "inventory", "hud"}) {
    if (!fs::is_directory(sources / part)) continue;  // not written yet
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources / part)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string source{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(reaches_outside(source), std::vector<std::string>{}) << entry.path();
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u);
}

}  // namespace
