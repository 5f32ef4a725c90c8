#include "kelvarn_launcher/install.hpp"

#include "kelvarn_launcher/state_files.hpp"
#include "files.hpp"

#include <string_view>

namespace kelvarn_launcher::install {
namespace {

// Whether the path stays inside the folder it is joined to: not absolute and
// no ".." component.
bool stays_inside(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  while (!path.empty()) {
    const auto slash = path.find('/');
    if (path.substr(0, slash) == "..") return false;
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  return true;
}

}  // namespace

std::optional<model::Installed> read_installed(const std::filesystem::path& data_dir) {
  auto text = read_file(data_dir / model::installed_file);
  if (!text) return std::nullopt;
  auto installed = model::read<model::Installed>(*text);
  if (!installed || !stays_inside(installed->program)) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_regular_file(data_dir / installed->program, error)) return std::nullopt;
  return std::move(*installed);
}

}  // namespace kelvarn_launcher::install
