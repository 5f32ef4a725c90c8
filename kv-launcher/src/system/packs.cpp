#include "kelvarn_launcher/system.hpp"

#include "files.hpp"
#include "kv_core/file.hpp"

#include <fmt/core.h>

#include <chrono>

namespace kelvarn_launcher::system {
namespace {

namespace fs = std::filesystem;
namespace store = kv_content::store;

std::uint64_t size_of(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

// The game's data folder does not exist yet, but one of an older name lies
// beside it: the game moves that one over when it first starts.
bool waits_for_first_start(const fs::path& game_dir) {
  std::error_code error;
  if (fs::is_directory(game_dir, error)) return false;
  const fs::path base = game_dir.has_parent_path() ? game_dir.parent_path() : game_dir;
  return fs::is_directory(base / "Fennmoor", error) || fs::is_directory(base / "UlverdaneTarnwick", error);
}

// Held while a pack is installed, so that one pack is installed at a time
// into the game's data folder, by this launcher or another: a job of a
// session that has ended may still run when the next session installs the
// same pack. It lies in the cache folder, beside the downloads.
constexpr std::string_view pack_lock_file = "packs.lock";

// The downloaded file, read only when it has the size the offer names, and
// removed in any case.
kv_core::Result<std::string> take_download(const fs::path& scratch, std::uint64_t size) {
  kv_core::Result<std::string> bytes = kv_core::fail(std::string("The download was the wrong size. Try again."));
  if (size_of(scratch) == size) bytes = kv_core::file::read(scratch);
  std::error_code ignored;
  fs::remove(scratch, ignored);
  return bytes;
}

}  // namespace

kv_core::Result<std::vector<model::PackRow>> fetch_packs(std::string_view server, const fs::path& game_dir) {
  auto text = store::fetch_text(fmt::format("{}/packs/index.json", server));
  if (!text) return kv_core::fail(std::move(text).error());
  auto offers = store::parse_index(*text);
  if (!offers) return kv_core::fail(std::move(offers).error());
  return model::pack_rows(std::move(*offers), game_dir);
}

kv_core::Status download_pack(std::string_view address, const fs::path& destination, std::uint64_t limit,
                              std::atomic<std::uint64_t>& progress) {
  kv_core::process::Command curl = store::curl();
  // A redirect may lead only to https. curl does not hold to --max-filesize
  // when the answer gives no length, so the file is held to the limit too.
  curl.args.insert(curl.args.end(), {"--fail", "--silent", "--show-error", "--location", "--proto-redir", "=https",
                                     "--connect-timeout", "15", "--max-time", "600", "--max-filesize",
                                     std::to_string(limit), "--output", destination.string(), std::string(address)});
  kv_core::process::RunOptions options;
  options.tick = std::chrono::milliseconds(100);
  options.file_size_limit = limit;
  options.keep_going = [&] {
    progress.store(size_of(destination), std::memory_order_relaxed);
    return true;
  };
  auto output = store::run_curl(curl, options);
  if (!output) return kv_core::fail(std::move(output).error());
  if (output->stopped == kv_core::process::Stop::none && output->status.success()) {
    progress.store(size_of(destination), std::memory_order_relaxed);
    return {};
  }
  std::error_code ignored;
  fs::remove(destination, ignored);
  return kv_core::fail(std::string("The download stopped. Check your connection and try again."));
}

kv_core::Status install_pack(std::string_view server, const fs::path& game_dir, const store::Offer& offer,
                             std::atomic<std::uint64_t>& progress) {
  if (waits_for_first_start(game_dir))
    return kv_core::fail(std::string("Start the game once first so it can bring your worlds over, then add packs."));
  // The id names the files written below.
  if (!store::is_pack_id(offer.id)) return kv_core::fail(std::string("That pack has an odd name."));

  const fs::path cache = game_dir / store::cache_folder;
  std::error_code error;
  fs::create_directories(cache, error);
  if (error) return kv_core::fail(error.message());
  const auto one_at_a_time = FileLock::take(cache / pack_lock_file, [] { return true; });
  if (!one_at_a_time) return kv_core::fail(one_at_a_time.error());
  auto scratch = store::scratch(game_dir, offer.id);
  if (!scratch) return kv_core::fail(std::move(scratch).error());
  if (auto fetched = download_pack(store::address(server, offer.file), *scratch, offer.size, progress); !fetched)
    return fetched;

  auto bytes = take_download(*scratch, offer.size);
  if (!bytes) return kv_core::fail(std::move(bytes).error());
  if (auto installed = store::install(game_dir, offer, *bytes); !installed)
    return kv_core::fail(std::move(installed).error());
  return {};
}

}  // namespace kelvarn_launcher::system
