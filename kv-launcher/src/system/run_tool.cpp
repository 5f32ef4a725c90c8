/*
 * Runs a program to its end and turns the outcome into a status. A start failure names the
 * program. An unsuccessful exit gives the program's trimmed error output as the message.
 */
#include "kelvarn_launcher/system.hpp"

#include "kv_core/unicode.hpp"

#include <fmt/core.h>

namespace kelvarn_launcher::system {

kv_core::Status run_tool(std::string_view program, const std::vector<std::string>& args) {
  auto output = kv_core::process::run({std::string(program), args, {}, {}});
  if (!output) return kv_core::fail(fmt::format("{} could not be started: {}", program, output.error()));
  if (output->status.success()) return {};
  return kv_core::fail(fmt::format("{}: {}", program, kv_core::unicode::trim(kv_core::unicode::to_valid(output->err))));
}

}  // namespace kelvarn_launcher::system
