/*
 * Finds the game's executable in an unpacked release. find_game tries the release's run path
 * first, then the staging folder and each of its non-.app subfolders. In each it looks for a
 * Kelvarn.app bundle, then a few fixed names. For a bundle, find_program prefers the
 * CFBundleExecutable named in Info.plist and falls back to the first entry of Contents/MacOS.
 * Every candidate must pass is_program_in against the root, so nothing that resolves outside the
 * unpacked tree is chosen.
 */
#include "kelvarn_launcher/install.hpp"

#include "install/paths.hpp"
#include "kv_core/file.hpp"
#include "kv_core/unicode.hpp"

#include <algorithm>

namespace kelvarn_launcher::install {
namespace {

namespace fs = std::filesystem;

// The paths in a folder sorted byte by byte; entries that cannot be read are
// left out. None when the folder cannot be listed.
std::optional<std::vector<fs::path>> sorted_entries(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<fs::path> paths;
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    // An error while stepping ends the listing; the entries read so far are kept.
    if (error) break;
    paths.push_back(it->path());
  }
  // Sorting by raw bytes makes the fallback pick the same file whatever order the folder lists in.
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return paths;
}

// The executable name an Info.plist gives, as written; none without the key
// and a string after it.
std::optional<std::string_view> executable_name(std::string_view plist) {
  constexpr std::string_view key = "<key>CFBundleExecutable</key>";
  constexpr std::string_view open = "<string>";
  const auto at = plist.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view after = plist.substr(at + key.size());
  // The search is cut at a second copy of the key, so the value must follow the first key.
  after = after.substr(0, after.find(key));
  const auto opened = after.find(open);
  if (opened == std::string_view::npos) return std::nullopt;
  std::string_view value = after.substr(opened + open.size());
  value = value.substr(0, value.find(open));
  value = value.substr(0, value.find("</string>"));
  // The view points into plist, which the caller keeps alive while the name is used.
  return kv_core::unicode::trim(value);
}

bool is_plain_name(std::string_view name) {
  // A name with a slash or a dot folder could lead out of Contents/MacOS.
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

std::optional<fs::path> find_program(const fs::path& bundle, const fs::path& root) {
  const fs::path programs = bundle / "Contents/MacOS";
  if (auto plist = kv_core::file::read_text(bundle / "Contents/Info.plist")) {
    const std::optional<std::string_view> name = executable_name(*plist);
    if (name && is_plain_name(*name) && is_program_in(programs / *name, root)) return programs / *name;
  }
  const auto entries = sorted_entries(programs);
  if (!entries) return std::nullopt;
  for (const fs::path& entry : *entries)
    if (is_program_in(entry, root)) return entry;
  return std::nullopt;
}

std::optional<fs::path> find_game(const fs::path& staging, std::string_view run) {
  // run may name either the program itself or a bundle holding it.
  if (!run.empty() && stays_inside(run)) {
    const fs::path named = staging / run;
    if (is_program_in(named, staging)) return named;
    if (auto program = find_program(named, staging)) return program;
  }

  std::vector<fs::path> places{staging};
  // An unreadable staging folder leaves only staging itself to search.
  for (const fs::path& entry : sorted_entries(staging).value_or(std::vector<fs::path>{})) {
    std::error_code error;
    if (entry.extension() != ".app" && fs::is_directory(entry, error)) places.push_back(entry);
  }
  for (const fs::path& place : places) {
    if (auto program = find_program(place / "Kelvarn.app", staging)) return program;
    for (const char* name : {"Kelvarn", "kelvarn", "ulverdane"})
      if (is_program_in(place / name, staging)) return place / name;
  }
  return std::nullopt;
}

}  // namespace kelvarn_launcher::install
