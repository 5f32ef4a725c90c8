#include "kelvarn_launcher/jobs.hpp"

#include "files.hpp"
#include "kelvarn_launcher/install.hpp"
#include "kv_core/log.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace kelvarn_launcher::model {
namespace {

namespace fs = std::filesystem;

constexpr kv_core::log::Logger logger{"kelvarn_launcher::model"};

// Held by the install that owns the downloads and game folders, from the
// first byte downloaded until installed.json is written or the install
// fails. An install of a session that has ended may still be verifying or
// unpacking when the next one starts, and another launcher may be
// installing into the same folder; the new one waits for it.
constexpr std::string_view install_lock_file = "install.lock";

constexpr std::size_t part_digits = 16;

// "{first 16 hexadecimal digits of the checksum}.part"
std::string part_name(std::string_view sha256) {
  std::string name;
  for (const char c : sha256) {
    if (name.size() == part_digits) break;
    if (std::isxdigit(static_cast<unsigned char>(c))) name += c;
  }
  return name + ".part";
}

bool same_digest(std::string_view hex, std::string_view expected) {
  if (hex.size() != expected.size()) return false;
  for (std::size_t i = 0; i < hex.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(hex[i])) != std::tolower(static_cast<unsigned char>(expected[i])))
      return false;
  return true;
}

// A name part_name gives for some release.
bool is_part_name(std::string_view name) {
  return name.size() == part_digits + 5 && name.ends_with(".part") &&
         std::all_of(name.begin(), name.begin() + part_digits, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Removes the partial files of other releases from the downloads folder.
// Anything else there is not ours (the folder may be one the user keeps
// files in) and stays.
void remove_other_parts(const fs::path& downloads, const fs::path& keep) {
  std::error_code error;
  for (fs::directory_iterator it(downloads, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (path == keep) continue;
    if (!is_part_name(path.filename().native())) {
      logger.debug("left {} in place: not a download of ours", path.string());
      continue;
    }
    std::error_code ignored;
    fs::remove(path, ignored);
  }
}

std::uint64_t size_of(const fs::path& path) {
  std::error_code error;
  const std::uint64_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

kv_core::Result<Installed> download_and_install(std::string_view server, std::string_view token,
                                                const fs::path& data_dir, const Release& release,
                                                std::atomic<std::uint64_t>& progress,
                                                const std::atomic<bool>& cancel, const Sender& sender) {
  const fs::path downloads = data_dir / "downloads";
  std::error_code error;
  fs::create_directories(downloads, error);
  if (error) return kv_core::fail(fmt::format("Could not save the download: {}", error.message()));
  const auto one_at_a_time =
      FileLock::take(data_dir / install_lock_file, [&] { return !cancel.load(std::memory_order_relaxed); });
  if (!one_at_a_time && cancel.load(std::memory_order_relaxed)) return kv_core::fail(std::string("Download stopped."));
  if (!one_at_a_time) return kv_core::fail(fmt::format("Could not save the download: {}", one_at_a_time.error()));
  const fs::path part = downloads / part_name(release.sha256);
  remove_other_parts(downloads, part);

  if (size_of(part) != release.size) {
    if (auto fetched = net::download(server, token, net::platform, part, release.size, progress, cancel); !fetched)
      return kv_core::fail(std::move(fetched).error());
  }

  sender.send(Msg::Stage{Stage::Verifying});
  auto digest = install::file_sha256(part, progress);
  if (!digest) return kv_core::fail(fmt::format("Could not save the download: {}", digest.error()));
  if (!same_digest(*digest, release.sha256)) {
    fs::remove(part, error);
    return kv_core::fail(std::string("The download was damaged. Press Install to try again."));
  }

  sender.send(Msg::Stage{Stage::Unpacking});
  auto installed = install::install_game(data_dir, part, release);
  if (installed) fs::remove(part, error);
  return installed;
}

}  // namespace kelvarn_launcher::model
