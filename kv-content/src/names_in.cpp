/*
 * Lists the names of a folder's entries that the caller's filter accepts, skipping hidden and
 * non-UTF-8 names, and sorts them by a lower-cased key made once per name.
 */
#include "kv_content/packs.hpp"

#include "kv_core/unicode.hpp"

#include <algorithm>
#include <utility>

namespace kv_content {

std::vector<std::string> names_in(const std::filesystem::path& folder,
                                  const std::function<bool(const std::filesystem::directory_entry&)>& keep) {
  struct Named {
    std::string key;
    std::string name;
  };
  std::vector<Named> kept;
  // Errors end the loop quietly: a folder that cannot be opened gives no names, and one failing
  // midway keeps the names gathered so far.
  std::error_code error;
  for (std::filesystem::directory_iterator entries(folder, error);
       !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::string name = entries->path().filename().native();
    if (!kv_core::unicode::is_valid(name) || name.starts_with('.') || !keep(*entries)) continue;
    kept.push_back({kv_core::unicode::to_lower(name), std::move(name)});
  }
  // Stable, so names with the same key, such as "A.zip" and "a.zip", keep the order the folder
  // listed them in.
  std::stable_sort(kept.begin(), kept.end(), [](const Named& a, const Named& b) { return a.key < b.key; });

  std::vector<std::string> names;
  names.reserve(kept.size());
  for (Named& entry : kept) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace kv_content
