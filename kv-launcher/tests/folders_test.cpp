#include "kelvarn_launcher/net.hpp"
#include "kelvarn_launcher/system.hpp"
#include "kv_test/scoped_env.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace kelvarn_launcher {
namespace {

using Setting = std::optional<std::string>;  // none: the variable is unset

struct Environment {
  const char* name;
  Setting launcher_data, game_data, xdg_data_home, home, user_profile;
  const char* launcher_dir;
  const char* game_dir;
  friend void PrintTo(const Environment& c, std::ostream* os) { *os << c.name; }
};

class DataFolders : public testing::TestWithParam<Environment> {};

TEST_P(DataFolders, FollowTheEnvironment) {
  const Environment& c = GetParam();
  kv_test::ScopedEnv env;
  const std::pair<const char*, const Setting&> variables[] = {{"KELVARN_LAUNCHER_DATA", c.launcher_data},
                                                              {"ULVER_DATA", c.game_data},
                                                              {"XDG_DATA_HOME", c.xdg_data_home},
                                                              {"HOME", c.home},
                                                              {"USERPROFILE", c.user_profile}};
  for (const auto& [name, value] : variables) value ? env.set(name, *value) : env.unset(name);
  EXPECT_EQ(net::launcher_dir(), c.launcher_dir);
  EXPECT_EQ(system::game_dir(), c.game_dir);
}

const Setting unset;

INSTANTIATE_TEST_SUITE_P(
    Launcher, DataFolders,
    testing::Values(
        Environment{"overrides", "/tmp/l", "/tmp/g", "/x", "/home/a", unset, "/tmp/l", "/tmp/g"},
        Environment{"empty_overrides_are_unset", "", "", unset, "/home/a", unset, "/home/a/.local/share/KelvarnLauncher",
                    "/home/a/.local/share/Kelvarn"},
        Environment{"xdg", unset, unset, "/x/share", "/home/a", unset, "/x/share/KelvarnLauncher", "/x/share/Kelvarn"},
        Environment{"relative_xdg", unset, unset, "share", "/home/a", unset, "/home/a/.local/share/KelvarnLauncher",
                    "/home/a/.local/share/Kelvarn"},
        Environment{"empty_home", unset, unset, "", "", "/u", "/u/.local/share/KelvarnLauncher",
                    "/u/.local/share/Kelvarn"},
        Environment{"no_home", unset, unset, unset, unset, unset, "./.local/share/KelvarnLauncher",
                    "./.local/share/Kelvarn"}));

}  // namespace
}  // namespace kelvarn_launcher
