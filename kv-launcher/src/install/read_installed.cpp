/*
 * Returns the record of the installed release only when it parses, its program path stays inside
 * the data folder, and that path names a regular file; otherwise returns none.
 */
#include "kelvarn_launcher/install.hpp"

#include "kelvarn_launcher/state_files.hpp"
#include "install/paths.hpp"
#include "kv_core/file.hpp"

namespace kelvarn_launcher::install {

std::optional<model::Installed> read_installed(const std::filesystem::path& data_dir) {
  auto text = kv_core::file::read(data_dir / model::installed_file);
  if (!text) return std::nullopt;
  auto installed = model::read<model::Installed>(*text);
  if (!installed || !stays_inside(installed->program)) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_regular_file(data_dir / installed->program, error)) return std::nullopt;
  return std::move(*installed);
}

}  // namespace kelvarn_launcher::install
