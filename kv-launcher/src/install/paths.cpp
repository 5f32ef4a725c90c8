/*
 * Path checks for programs in unpacked releases: one on the text of a relative path, one on the
 * resolved file system.
 */
#include "install/paths.hpp"

#include <algorithm>

namespace kelvarn_launcher::install {

bool stays_inside(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  while (!path.empty()) {
    const auto slash = path.find('/');
    // Each component is checked, so "a/../b" fails while "a/..b" passes.
    if (path.substr(0, slash) == "..") return false;
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  return true;
}

bool is_program_in(const std::filesystem::path& path, const std::filesystem::path& root) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  if (error) return false;
  const std::filesystem::path real_root = std::filesystem::canonical(root, error);
  if (error) return false;
  const auto [in_root, in_real] = std::mismatch(real_root.begin(), real_root.end(), real.begin(), real.end());
  // The resolved root must be a full prefix and the file must have at least one more component, so
  // root itself fails.
  return in_root == real_root.end() && in_real != real.end();
}

}  // namespace kelvarn_launcher::install
