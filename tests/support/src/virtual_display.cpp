#include "kv_test/virtual_display.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace kv_test {

VirtualDisplay::VirtualDisplay(std::string screen) {
  // Xvfb picks a free display number itself and writes it to -displayfd.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", std::move(screen)};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "Xvfb does not start: " << std::strerror(spawned);
    pid_ = -1;
    ::close(ends[0]);
    return;
  }

  std::string number;
  pollfd ready{ends[0], POLLIN, 0};
  char c = 0;
  while (::poll(&ready, 1, 10000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ends[0]);
  if (number.empty()) {
    ADD_FAILURE() << "Xvfb gave no display number";
    return;
  }
  name_ = ":" + number;
  env_.set("DISPLAY", name_).set("SDL_VIDEODRIVER", "x11");
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace kv_test

// Read by the sanitizers of sanitizer builds. Here, so that every test program
// that opens windows links them.
//
// SDL's D-Bus connection (made when SDL's video starts on a display) leaves a
// buffer inside libdbus for good.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// Mesa unloads a library with thread-local storage while windows come and go,
// and the block the sanitizer recorded from __tls_get_addr goes stale: the leak
// checker's tracer then reads it at exit and crashes. Without the interception
// those blocks are plain heap blocks, still reached through the thread's own
// storage.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
