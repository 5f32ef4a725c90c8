#include "kv_content/store.hpp"

#include "kv_core/log.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/core.h>

namespace kv_content::store {
namespace {

constexpr kv_core::log::Logger logger{"kv_content::store"};

constexpr std::string_view unreachable = "Can't reach the pack list. Check your connection.";

}  // namespace

kv_core::process::Command curl() {
  // -q first: a user's .curlrc must not add options (tracing would write
  // secrets to a file, an output option would send answers elsewhere).
  // --globoff: brackets and braces in an address are never expanded into
  // more requests.
  return {"curl", {"-q", "--globoff"}, {}, {}};
}

kv_core::Result<kv_core::process::Output> run_curl(const kv_core::process::Command& command,
                                                   const kv_core::process::RunOptions& options) {
  auto output = kv_core::process::run(command, options);
  if (!output) return kv_core::fail(fmt::format("curl could not be started: {}", output.error()));
  return output;
}

kv_core::Result<std::string> fetch_text(std::string_view address) {
  kv_core::process::Command command = curl();
  // A redirect may lead only to https; curl itself does not hold to
  // --max-filesize when the answer gives no length, so the run does.
  command.args.insert(command.args.end(), {"--fail", "--silent", "--show-error", "--location", "--proto-redir",
                                           "=https", "--connect-timeout", "15", "--max-time", "30", "--max-filesize",
                                           std::to_string(max_index_size), std::string(address)});
  kv_core::process::RunOptions options;
  options.output_limit = max_index_size;
  auto output = run_curl(command, options);
  if (!output) return kv_core::fail(std::move(output).error());

  if (output->stopped == kv_core::process::Stop::output_limit) {
    logger.warn("packs: the answer is larger than {} bytes", max_index_size);
    return kv_core::fail(std::string(unreachable));
  }
  if (!output->status.success()) {
    logger.warn("packs: {}", kv_core::unicode::trim(kv_core::unicode::to_valid(output->err)));
    return kv_core::fail(std::string(unreachable));
  }
  if (!kv_core::unicode::is_valid(output->out)) return kv_core::fail(std::string("The pack list could not be read."));
  return std::move(output->out);
}

}  // namespace kv_content::store
