#include "kelvarn_launcher/app/app.hpp"
#include "kelvarn_launcher/net.hpp"
#include "kelvarn_launcher/selftest.hpp"
#include "kelvarn_launcher/version.hpp"

#include "kv_core/result.hpp"

#include <fmt/core.h>

#include <cstdio>
#include <string_view>

namespace kelvarn_launcher {
namespace {

kv_core::Status run(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    fmt::print("kelvarn-launcher {} ({})\n", version, net::default_server_url);
    return {};
  }
  if (first == "--self-test") {
    if (argc < 3) return kv_core::fail("--self-test needs a folder for its pictures");
    return selftest::run(argv[2]);
  }
  return app::run();
}

}  // namespace

int main(int argc, char** argv) {
  kv_core::Status status = run(argc, argv);
  if (status) return 0;
  fmt::print(stderr, "{}\n", status.error());
  return 1;
}

}  // namespace kelvarn_launcher

int main(int argc, char** argv) { return kelvarn_launcher::main(argc, argv); }

// Read by the leak checker of sanitizer builds: SDL's D-Bus connection, made
// when its video starts on a display, leaves a buffer inside libdbus for good.
// Quietly, so that standard error holds only the launcher's own message.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
