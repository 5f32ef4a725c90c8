#include "kelvarn_launcher/net.hpp"

#include "kv_content/store.hpp"
#include "kv_core/process.hpp"
#include "net/curl.hpp"

#include <fmt/core.h>

#include <chrono>

namespace kelvarn_launcher::net {
namespace {

constexpr std::string_view broke_off = "The download broke off. Press Install to carry on.";

std::uint64_t size_of(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

kv_core::Status download(std::string_view base, std::string_view token, std::string_view platform,
                         const std::filesystem::path& part, std::uint64_t size, std::atomic<std::uint64_t>& progress,
                         const std::atomic<bool>& cancel) {
  // More bytes than the release has are no part of it: start over.
  if (size_of(part) > size) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
  }
  const std::string address = fmt::format("{}/api/launcher/download?platform={}", base, platform);
  kv_core::process::Command curl = service_curl(address);
  // --max-filesize refuses an announced length that is too long at once; the
  // file size limit holds the file to the release's size when the service
  // announces none and keeps sending.
  curl.args.insert(curl.args.end(), {"--silent", "--show-error", "--fail", "--connect-timeout", "15", "--speed-limit",
                                     "1000", "--speed-time", "60", "--max-filesize", std::to_string(size),
                                     "--continue-at", "-", "--config", "-", "--output", part.string(), address});
  const std::string config = bearer(token);
  kv_core::process::RunOptions options;
  options.input = config;
  options.file_size_limit = size;
  options.tick = std::chrono::milliseconds(80);
  options.keep_going = [&] {
    progress.store(size_of(part), std::memory_order_relaxed);
    return !cancel.load(std::memory_order_relaxed);
  };

  for (bool restarted = false;; restarted = true) {
    auto output = kv_content::store::run_curl(curl, options);
    if (!output) return kv_core::fail(std::move(output).error());
    if (output->stopped == kv_core::process::Stop::cancelled) return kv_core::fail("Download stopped.");
    if (output->input_error) return kv_core::fail(std::move(*output->input_error));
    progress.store(size_of(part), std::memory_order_relaxed);

    const kv_core::process::ExitStatus status = output->status;
    if (status.signal != 0) return kv_core::fail(broke_off);
    switch (status.code) {
      case 0: return {};
      case 22: return kv_core::fail("The site would not send the download. Check your copy and try again.");
      case 23: return kv_core::fail("Could not save the download. Is the disk full?");
      case 33:
      case 36: {
        // The service cannot resume: start over from the first byte, once.
        if (restarted) return kv_core::fail(broke_off);
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        break;
      }
      default: return kv_core::fail(broke_off);
    }
  }
}

}  // namespace kelvarn_launcher::net
