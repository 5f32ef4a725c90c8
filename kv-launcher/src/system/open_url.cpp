/*
 * Hands an address to the desktop opener and returns at once. A failed spawn is only logged. A
 * started opener is given to a detached thread that waits for it to end.
 */
#include "kelvarn_launcher/system.hpp"

#include "kv_core/log.hpp"

#include <thread>

namespace kelvarn_launcher::system {
namespace {

constexpr kv_core::log::Logger logger{"kelvarn_launcher::system"};

}  // namespace

void open_url(std::string_view address) {
  auto opener = kv_core::process::Child::spawn({"/usr/bin/xdg-open", {std::string(address)}, {}, {}});
  if (!opener) {
    logger.warn("could not open {}: {}", address, opener.error());
    return;
  }
  std::thread(reap_open, std::move(*opener)).detach();
}

// Waits only so the finished opener is collected; whatever the wait returns is dropped.
void reap_open(kv_core::process::Child opener) { opener.wait(); }

}  // namespace kelvarn_launcher::system
