// The launcher's goals, measured on the launcher itself:
// - start to the first frame at most 300 ms: the start-up over a fresh data
//   folder (and again with its art already written), a headless 760 × 520
//   renderer and the first draw with its GPU work done;
// - at most 1 ms of the calling thread's CPU for the UI pass and frame of a
//   draw, for the screen signed out, on the Game tab downloading and on the
//   Packs tab with ten rows; the wait for the GPU (Device::poll) is not counted;
// - an idle window, signed out, costs no more CPU over 10 s than 1.5 × the 40
//   frames it draws in that time (4 a second): the launcher in an X server of
//   its own, its CPU read from /proc, against one frame's process CPU (UI pass,
//   frame and GPU work) measured in the same run.

#include "kelvarn_launcher/app/app.hpp"
#include "kelvarn_launcher/app/art.hpp"
#include "kv_core/file.hpp"
#include "kv_core/process.hpp"
#include "kv_render/renderer.hpp"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kelvarn_launcher::app::AppCore;
using kv_render::renderer::Renderer;

constexpr std::uint32_t width = 760, height = 520;

// Not inlined: inlined here, g++ 12 warns of a free of a string that was
// never allocated inside the destroyed Result.
template <class T, class E>
[[gnu::noinline]] T take(kv_core::Result<T, E> result) {
  if (!result) std::abort();
  return std::move(*result);
}

// A folder of its own for the run's length.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "kv-bench-launcher-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
};

// The launcher's data folder at `data`, its language English, the service the
// built-in one (nothing is sent to it while signed out).
void point_at(const fs::path& data) {
  setenv("KELVARN_LAUNCHER_DATA", data.c_str(), 1);
  setenv("ULVER_LANG", "en", 1);
  unsetenv("KELVARN_SERVER_URL");
}

// The start-up as the window run makes it, jobs never run.
AppCore started(const fs::path& data) {
  point_at(data);
  return AppCore(take(kelvarn_launcher::app::start([](kelvarn_launcher::model::Job) {})));
}

void draw(AppCore& app, Renderer& renderer, double clock) {
  if (!app.draw(renderer, width, height, clock)) std::abort();
  if (!renderer.device.poll()) std::abort();
}

double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Start to first frame; argument 0 starts on a fresh data folder, 1 on one
// whose art is written already.
void start_to_first_frame(benchmark::State& state) {
  const bool art_present = state.range(0) == 1;
  Folder root;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = root.path / (art_present ? "data" : std::to_string(run++));
    if (art_present) take(kelvarn_launcher::app::write_art(data));
    state.ResumeTiming();
    AppCore app = started(data);
    Renderer renderer = take(Renderer::headless(width, height, app.registry, app.art_folder));
    draw(app, renderer, 0);
  }
  state.counters["goal_ms"] = 300;
}
BENCHMARK(start_to_first_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One started launcher with its renderer, in one of the states below.
struct Launcher {
  Launcher() : app(started(root.path)), renderer(take(Renderer::headless(width, height, app.registry, app.art_folder))) {
    draw(app, renderer, 0);
  }

  void sign_in() {
    app.model->account = kelvarn_launcher::model::Account{"Ada", "ada@example.com"};
    app.model->token = "token";
    draw(app, renderer, 0);
  }
  void downloading() {
    sign_in();
    app.model->release = kelvarn_launcher::model::Release{"1.2.0", "kelvarn-linux.tar.gz", 60'000'000, "ab", ""};
    app.model->stage = kelvarn_launcher::model::Stage::Downloading;
    app.model->progress->store(21'000'000);
  }
  void ten_packs() {
    sign_in();
    for (int i = 0; i < 10; ++i) {
      kelvarn_launcher::model::PackRow row;
      row.offer.id = "pack-" + std::to_string(i);
      row.offer.name = "Pack " + std::to_string(i);
      row.offer.version = "1.1";
      row.offer.size = 2'000'000;
      if (i % 2) row.installed = "1.0";
      app.model->packs.push_back(std::move(row));
    }
    app.model->packs_loaded = true;
    const kelvarn_launcher::model::Rect tab = *app.model->packs_tab;
    const std::array<float, 2> at{tab.x + tab.width / 2, tab.y + tab.height / 2};
    app.feed(kv_core::ui2d::UiEvent::PointerDown{0, false, at, 0}, width, height, 0);
    app.feed(kv_core::ui2d::UiEvent::PointerUp{0, false, at, 0}, width, height, 0);
    app.model->packs_looking = false;
    draw(app, renderer, 0);
    if (app.model->main_button) std::abort();  // still on the Game tab
  }

  Folder root;
  AppCore app;
  Renderer renderer;
};

// The calling thread's CPU per draw; argument 0 signed out, 1 the Game tab
// downloading, 2 the Packs tab with ten rows.
void draw_cpu(benchmark::State& state) {
  Launcher launcher;
  if (state.range(0) == 1) launcher.downloading();
  if (state.range(0) == 2) launcher.ten_packs();
  double clock = 0;
  for (auto _ : state) {
    if (!launcher.app.draw(launcher.renderer, width, height, clock += 0.033)) std::abort();
    state.PauseTiming();
    if (!launcher.renderer.device.poll()) std::abort();
    state.ResumeTiming();
  }
  state.counters["goal_us"] = 1000;
}
BENCHMARK(draw_cpu)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The process's CPU seconds so far, as /proc tells them.
double cpu_seconds_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the program's name, which ends in the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process id the shell wrote into `file`, once it has.
pid_t pid_in(const fs::path& file) {
  for (;;) {
    const std::string text = kv_core::file::read(file).value_or("");
    if (text.ends_with('\n')) return std::stoi(text);
    std::this_thread::sleep_for(10ms);
  }
}

void idle_window(benchmark::State& state) {
  // One frame's cost: the UI pass, the frame and its GPU work, all threads.
  Launcher launcher;
  constexpr int frames = 200;
  const double before = process_cpu_seconds();
  for (int i = 0; i < frames; ++i) draw(launcher.app, launcher.renderer, i * 0.25);
  const double frame_cpu = (process_cpu_seconds() - before) / frames;

  Folder data;
  const fs::path pid_file = data.path / "pid";
  double idle_cpu = 0;
  for (auto _ : state) {
    auto window = take(kv_core::process::Child::spawn(
        {"xvfb-run",
         {"-a", "-s", "-screen 0 1024x768x24", "sh", "-c", "echo $$ > \"$0\"; exec \"$1\"", pid_file.string(),
          KV_LAUNCHER_PROGRAM},
         {},
         {{"KELVARN_LAUNCHER_DATA", (data.path / "launcher").string()}, {"ULVER_LANG", "en"}}}));
    const pid_t pid = pid_in(pid_file);
    std::this_thread::sleep_for(3s);  // started and drawing
    const double start = cpu_seconds_of(pid);
    std::this_thread::sleep_for(10s);
    idle_cpu = cpu_seconds_of(pid) - start;
    ::kill(pid, SIGTERM);
    (void)window.wait();
  }
  state.counters["frame_cpu_ms"] = frame_cpu * 1e3;
  state.counters["idle_cpu_s"] = idle_cpu;
  state.counters["limit_s"] = 1.5 * 40 * frame_cpu;
}
BENCHMARK(idle_window)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
