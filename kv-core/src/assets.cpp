#include "kv_core/assets.hpp"

#include "kv_core/unicode.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace kv_core::assets {
namespace {

namespace fs = std::filesystem;

// The last component of a path, as path texts name it: "b" for "a/b/", none
// for "a/.." or "/". Trailing "." components do not count.
std::optional<std::string_view> file_name(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last == "..") return std::nullopt;
    if (!last.empty() && last != ".") return last;
    if (slash == std::string_view::npos) return std::nullopt;
    path = path.substr(0, slash);
  }
  return std::nullopt;
}

struct NameParts {
  std::string_view stem;
  std::optional<std::string_view> extension;
};

// Splits at the last dot; a name whose only dot leads it (".profile") and ".."
// have no extension.
NameParts split_name(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (name == ".." || dot == std::string_view::npos || dot == 0) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// Takes the next non-empty component off the front of a path text.
std::string_view next_component(std::string_view& path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::size_t end = std::min(path.find('/'), path.size());
  const std::string_view component = path.substr(0, end);
  path.remove_prefix(end);
  return component;
}

// Orders paths component by component, so "a/b" comes before "a-c/b".
bool components_less(std::string_view a, std::string_view b) {
  for (;;) {
    const std::string_view left = next_component(a);
    const std::string_view right = next_component(b);
    if (left.empty() || right.empty()) return left.empty() && !right.empty();
    if (left != right) return left < right;
  }
}

struct Listed {
  std::string name;
  fs::path path;
};

}  // namespace

std::vector<fs::path> files_with_ext(const fs::path& folder, std::string_view extension) {
  std::vector<fs::path> found;
  std::vector<fs::path> pending{folder};
  // Folders by device and inode, so a cycle of links ends.
  std::set<std::pair<dev_t, ino_t>> visited;

  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    struct stat info {};
    if (::stat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    if (!visited.emplace(info.st_dev, info.st_ino).second) continue;

    std::error_code error;
    fs::directory_iterator entries(current, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
      const fs::path& path = entries->path();
      struct stat entry_info {};
      if (::stat(path.c_str(), &entry_info) == 0 && S_ISDIR(entry_info.st_mode)) {
        pending.push_back(path);
        continue;
      }
      const auto name = file_name(path.native());
      if (!name) continue;
      const auto parts = split_name(*name);
      if (parts.extension == extension) found.push_back(path);
    }
  }

  std::vector<Listed> listed;
  listed.reserve(found.size());
  for (fs::path& path : found) {
    std::string name(file_name(path.native()).value_or(""));
    listed.push_back({std::move(name), std::move(path)});
  }
  std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.name != b.name) return a.name < b.name;
    return components_less(a.path.native(), b.path.native());
  });

  std::vector<fs::path> sorted;
  sorted.reserve(listed.size());
  for (Listed& entry : listed) sorted.push_back(std::move(entry.path));
  return sorted;
}

std::string stem(const fs::path& path) {
  const auto name = file_name(path.native());
  if (!name) return {};
  const std::string_view result = split_name(*name).stem;
  return unicode::is_valid(result) ? std::string(result) : std::string();
}

}  // namespace kv_core::assets
