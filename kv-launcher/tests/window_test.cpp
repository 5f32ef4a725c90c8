// The launcher's window as a user meets it: the real program in an X server
// of the test's own, read back with XGetImage and driven with XTest key
// presses, against the loopback account service.

#include "kv_core/process.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/virtual_display.hpp"
#include "launcher_program.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Status, Bool) clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using kv_core::process::Child;

constexpr std::uint32_t clear_colour = 0x171f17;  // the frame's colour where nothing is drawn

// True once `done` holds, asked every 50 ms; false when `limit` passes first.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

struct Area {
  int x, y, width, height;
};

// What the X server shows of a window, as 0xRRGGBB.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  // The share of pixels in `area` for which `counts` holds.
  double share(Area area, const std::function<bool(int, int)>& counts) const {
    int found = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x) found += counts(x, y);
    return static_cast<double>(found) / (area.width * area.height);
  }
  // Drawn all over: hardly a pixel is black (not drawn yet) or of the clear colour.
  bool covered(Area area) const {
    return share(area, [&](int x, int y) { return at(x, y) == 0 || at(x, y) == clear_colour; }) < 0.01;
  }
  bool covered() const { return covered({0, 0, width, height}); }
};

class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.running());
    x = XOpenDisplay(nullptr);
    ASSERT_TRUE(x);
    // A window read while it changes fails with an X error; the read is tried again.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    service.set_scenario(nlohmann::json{{"accounts", {{{"username", "Ada"},
                                                       {"email", "ada@example.com"},
                                                       {"password", "pw"},
                                                       {"token", "tok-ada"}}}}}
                             .dump());
    auto started = Child::spawn({kelvarn_launcher::launcher_program(),
                                 {},
                                 {},
                                 {{"KELVARN_LAUNCHER_DATA", data.string()},
                                  {"KELVARN_SERVER_URL", service.url()},
                                  {"ULVER_DATA", (temp / "game").string()},
                                  {"ULVER_LANG", "en"}}});
    ASSERT_TRUE(started) << started.error();
    launcher.emplace(std::move(*started));

    ASSERT_TRUE(eventually([&] { return (window = find("Kelvarn Launcher", DefaultRootWindow(x))) != 0; }, 60s))
        << "no window";
    ASSERT_TRUE(eventually([&] { return shoot().covered(); }, 30s)) << "the screen is not drawn";
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    XSync(x, False);
  }

  void TearDown() override {
    if (launcher && !launcher->try_wait()) launcher->kill();
    if (x) XCloseDisplay(x);
  }

  // The window named `name` at or below `parent`; 0 when there is none.
  ::Window find(const char* name, ::Window parent) {
    char* found = nullptr;
    const bool named = XFetchName(x, parent, &found) && std::string_view(found) == name;
    if (found) XFree(found);
    if (named) return parent;
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, parent, &root, &up, &children, &count)) return 0;
    ::Window match = 0;
    for (unsigned i = 0; i < count && !match; ++i) match = find(name, children[i]);
    if (children) XFree(children);
    return match;
  }

  // The window as the server shows it; empty while it cannot be read.
  Shot shoot() {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return {};
    XImage* image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    Shot shot{attributes.width, attributes.height, {}};
    EXPECT_EQ(image->red_mask, 0xff0000u);
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return shot;
  }

  void key(KeySym symbol, bool pressed) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, symbol), pressed, CurrentTime);
    XSync(x, False);
  }
  void tap(KeySym symbol) {
    key(symbol, true);
    key(symbol, false);
  }

  // How the launcher ended, once it has within `limit`.
  std::optional<kv_core::process::ExitStatus> ended_within(std::chrono::milliseconds limit) {
    std::optional<kv_core::process::ExitStatus> status;
    eventually([&] { return (status = launcher->try_wait()).has_value(); }, limit);
    return status;
  }

  kv_test::VirtualDisplay display{"1280x1024x24"};
  kv_test::AccountService service{"{}"};
  kv_test::TempDir temp;
  const fs::path data = temp / "launcher";
  std::optional<Child> launcher;
  Display* x = nullptr;
  ::Window window = 0;
};

TEST_F(LauncherWindow, DrawsTheScreenAndSignsInWithPasteAndKeys) {
  const Shot first = shoot();
  ASSERT_EQ(first.width, 760);
  ASSERT_EQ(first.height, 520);
  // The logo's light stone stands out of the dark planks beside it.
  const auto light = [&](int x, int y) {
    const std::uint32_t p = first.at(x, y);
    return (p >> 16) > 128 && ((p >> 8) & 0xff) > 128 && (p & 0xff) > 128;
  };
  EXPECT_LT(first.share({0, 12, 120, 90}, light), 0.01) << "background beside the logo";
  EXPECT_GT(first.share({150, 20, 460, 70}, light), 0.2) << "the logo";

  // The login comes from the clipboard, which xclip serves from the
  // background until the X server goes; the login field has the keyboard.
  auto clipboard =
      kv_core::process::run({"sh", {"-c", "printf Ada | xclip -selection clipboard >/dev/null 2>&1"}, {}, {}});
  ASSERT_TRUE(clipboard && clipboard->status.success());
  key(XK_Control_L, true);
  tap(XK_v);
  key(XK_Control_L, false);
  tap(XK_Tab);
  tap(XK_p);
  tap(XK_w);
  tap(XK_Return);

  const fs::path session = data / "session.json";
  ASSERT_TRUE(eventually([&] { return fs::exists(session); }, 30s)) << "not signed in";
  struct stat status {};
  ASSERT_EQ(::stat(session.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // The panel shows the Game tab in place of the sign-in form.
  const Area panel{160, 140, 440, 260};
  EXPECT_TRUE(eventually(
      [&] {
        const Shot now = shoot();
        return now.width == first.width && now.height == first.height &&
               now.share(panel, [&](int x, int y) { return now.at(x, y) != first.at(x, y); }) > 0.05;
      },
      10s));
}

TEST_F(LauncherWindow, FollowsAResizeAndClosesWhenAsked) {
  XResizeWindow(x, window, 900, 600);
  XSync(x, False);
  Shot shot;
  EXPECT_TRUE(eventually(
      [&] {
        shot = shoot();
        return shot.width == 900 && shot.height == 600 && shot.covered({840, 540, 60, 60});
      },
      10s))
      << "drawn to " << shot.width << " × " << shot.height;

  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &close);
  XSync(x, False);
  const std::optional<kv_core::process::ExitStatus> ended = ended_within(30s);
  ASSERT_TRUE(ended) << "still running";
  EXPECT_EQ(*ended, (kv_core::process::ExitStatus{0, 0}));
}

// A window run that cannot get a window, or does not get that far.
struct Windowless {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> unset;  // variables taken out of the environment
  std::vector<std::pair<std::string, std::string>> env;
  std::string message;  // on standard error
  friend void PrintTo(const Windowless& c, std::ostream* os) { *os << c.name; }
};

class NoWindow : public testing::TestWithParam<Windowless> {};

// The run fails at once: its message once, status 1.
TEST_P(NoWindow, EndsWithTheMessageAndStatusOne) {
  const Windowless& c = GetParam();
  kv_test::TempDir temp;
  std::vector<std::string> args;
  for (const std::string& name : c.unset) args.insert(args.end(), {"-u", name});
  args.push_back(kelvarn_launcher::launcher_program());
  args.insert(args.end(), c.args.begin(), c.args.end());
  kv_core::process::Command command{"env", args, {}, c.env};
  command.env.emplace_back("KELVARN_LAUNCHER_DATA", (temp / "data").string());
  // A folder without a compositor's socket: no Wayland display answers.
  command.env.emplace_back("XDG_RUNTIME_DIR", temp.path().string());
  kv_core::process::RunOptions options;
  options.timeout = 20s;  // a launcher that goes on where nobody sees it is killed
  auto output = kv_core::process::run(command, options);
  ASSERT_TRUE(output) << output.error();
  EXPECT_EQ(output->status, (kv_core::process::ExitStatus{1, 0}));
  EXPECT_EQ(output->err, c.message);
}

const std::string no_gl = "The Kelvarn launcher could not open a window: OpenGL support is either not configured in "
                          "SDL or not available in current SDL video driver (dummy) or platform\n";

std::string no_display(std::string_view drivers) {
  return fmt::format("The Kelvarn launcher could not open a window: no display to show it on ({} not available). "
                     "Without one, run it in a virtual X server: xvfb-run -a ./run.sh\n",
                     drivers);
}

// Any first argument but --version and --self-test runs the window.
INSTANTIATE_TEST_SUITE_P(
    Launcher, NoWindow,
    testing::Values(Windowless{"dummy", {}, {}, {{"SDL_VIDEODRIVER", "dummy"}}, no_gl},
                    Windowless{"other_options", {"--Version", "--help"}, {}, {{"SDL_VIDEODRIVER", "dummy"}}, no_gl},
                    Windowless{"no_display", {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {},
                               no_display("x11,wayland")},
                    Windowless{"no_server", {}, {}, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":4999"}},
                               no_display("x11")},
                    Windowless{"refused_service",
                               {},
                               {},
                               {{"SDL_VIDEODRIVER", "dummy"}, {"KELVARN_SERVER_URL", "http://example.com"}},
                               "The launcher will not send a password to http://example.com.\n"}),
    [](const testing::TestParamInfo<Windowless>& info) { return info.param.name; });

}  // namespace
