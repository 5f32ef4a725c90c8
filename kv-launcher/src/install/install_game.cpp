#include "kelvarn_launcher/install.hpp"

#include "kelvarn_launcher/state_files.hpp"
#include "kelvarn_launcher/system.hpp"
#include "kv_core/log.hpp"
#include "kv_core/sha256.hpp"

#include <fcntl.h>
#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace kelvarn_launcher::install {
namespace {

namespace fs = std::filesystem;

constexpr kv_core::log::Logger logger{"kelvarn_launcher::install"};

constexpr std::size_t max_version_length = 20;
constexpr std::size_t folder_digits = 12;

// The characters of `text` that pass `keep`, at most `limit` of them.
template <class Keep>
std::string filtered(std::string_view text, std::size_t limit, Keep keep) {
  std::string out;
  for (const char c : text) {
    if (out.size() == limit) break;
    if (keep(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A path as one argument that a tool cannot take for an option.
std::string argument(const fs::path& path) {
  return path.native().starts_with('-') ? "./" + path.native() : path.native();
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A name release_folder gives ("{version}-{12 hexadecimal digits}"), or one
// of the staging and set-aside folders an install makes beside it.
bool is_install_folder(std::string_view name) {
  if (name.starts_with(".new-") || name.starts_with(".old-")) return true;
  const auto dash = name.rfind('-');
  if (dash == std::string_view::npos || dash > max_version_length) return false;
  const std::string_view version = name.substr(0, dash);
  const std::string_view digits = name.substr(dash + 1);
  return std::all_of(version.begin(), version.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }) &&
         digits.size() == folder_digits && std::all_of(digits.begin(), digits.end(), is_hex);
}

// Removes the folders of other releases and what earlier installs left in
// `game` (a link goes as a link). Anything else is not ours (the folder may
// be one the user keeps things in) and stays.
void remove_other_folders(const fs::path& game, const fs::path& keep) {
  std::error_code error;
  for (fs::directory_iterator it(game, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    std::error_code ignored;
    if (path == keep || !fs::is_directory(path, ignored)) continue;
    if (!is_install_folder(path.filename().native())) {
      logger.debug("left {} in place: not a release folder", path.string());
      continue;
    }
    remove_quietly(path);
  }
}

// Puts the unpacked release in place of `final`. A folder already there (the
// same release installed before) trades places with the new one in one
// step, so that whenever the launcher is killed one whole release lies at
// `final`; the old one then goes from `staging`. Where the file system
// cannot trade places, the old one is moved aside first and removed only
// once the new one is in, so a failed rename loses nothing.
kv_core::Status move_into_place(const fs::path& staging, const fs::path& final, const fs::path& aside) {
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, final.c_str(), RENAME_EXCHANGE) == 0) {
    remove_quietly(staging);
    return {};
  }
  if (errno == ENOENT && ::rename(staging.c_str(), final.c_str()) == 0) return {};
  remove_quietly(aside);
  std::error_code error;
  fs::rename(final, aside, error);
  fs::rename(staging, final, error);
  if (error) {
    std::error_code ignored;
    fs::rename(aside, final, ignored);
    return kv_core::fail(error.message());
  }
  remove_quietly(aside);
  return {};
}

}  // namespace

std::string release_folder(const model::Release& release) {
  return fmt::format(
      "{}-{}", filtered(release.version, max_version_length, [](unsigned char c) { return std::isdigit(c) || c == '.'; }),
      filtered(release.sha256, folder_digits, [](unsigned char c) { return std::isalnum(c); }));
}

kv_core::Result<std::string> file_sha256(const fs::path& archive, std::atomic<std::uint64_t>& progress) {
  return kv_core::sha256::hex_of_file(archive,
                                      [&](std::uint64_t read) { progress.store(read, std::memory_order_relaxed); });
}

kv_core::Result<Unpacker> unpacker_for(std::string_view file, const fs::path& archive, const fs::path& staging) {
  const std::string name = ascii_lower(file);
  if (name.ends_with(".tar.gz") || name.ends_with(".tgz")) {
    // Owners and modes come from us, not from the archive (we may run as
    // root); a ":" in a path never makes tar reach for another host.
    return Unpacker{"tar",
                    {"--force-local", "--no-same-owner", "--no-same-permissions", "-xzf", argument(archive), "-C", argument(staging)}};
  }
  if (name.ends_with(".zip")) return Unpacker{"unzip", {"-q", argument(archive), "-d", argument(staging)}};
  return kv_core::fail(fmt::format("Do not know how to unpack {}.", name));
}

kv_core::Result<model::Installed> install_game(const fs::path& data_dir, const fs::path& archive,
                                               const model::Release& release) {
  const fs::path game = data_dir / "game";
  const std::string name = release_folder(release);
  const fs::path staging = game / (".new-" + name);
  const fs::path final = game / name;

  // Every failure up to the move into place ends the same way: staging goes.
  auto stage_and_move = [&]() -> kv_core::Result<fs::path> {
    remove_quietly(staging);
    std::error_code error;
    fs::create_directories(staging, error);
    if (error) return kv_core::fail(error.message());
    auto unpacker = unpacker_for(release.file, archive, staging);
    if (!unpacker) return kv_core::fail(std::move(unpacker).error());
    if (auto ran = system::run_tool(unpacker->program, unpacker->args); !ran) return kv_core::fail(ran.error());
    std::optional<fs::path> program = find_game(staging, release.run);
    if (!program) return kv_core::fail(std::string("The download has no game in it."));
    fs::permissions(*program, fs::perms(0755), error);
    if (auto moved = move_into_place(staging, final, game / (".old-" + name)); !moved)
      return kv_core::fail(moved.error());
    return program->lexically_relative(staging).lexically_normal();
  };
  auto program = stage_and_move();
  if (!program) {
    remove_quietly(staging);
    return kv_core::fail(std::move(program).error());
  }

  model::Installed installed{release.version, release.sha256,
                             fmt::format("game/{}/{}", name, program->generic_string())};
  if (auto written = model::write_installed(data_dir, installed); !written) return kv_core::fail(written.error());
  remove_other_folders(game, final);
  return installed;
}

}  // namespace kelvarn_launcher::install
