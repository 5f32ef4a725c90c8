#include "kelvarn_launcher/app/art.hpp"

#include "kv_core/file.hpp"

#include <fmt/core.h>

#include <system_error>

namespace kelvarn_launcher::app {

namespace fs = std::filesystem;

kv_core::Result<fs::path> write_art(const fs::path& data_dir) {
  const fs::path folder = data_dir / "art";
  for (const ArtFile& file : art) {
    const fs::path path = folder / file.path;
    if (const auto current = kv_core::file::read(path); current && *current == file.text) continue;

    const fs::path parent = path.parent_path();
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) return kv_core::fail(fmt::format("{}: {}", parent.string(), error.message()));
    // A plain write, not a synced replace: every start checks the art again
    // and mends a file that a crash cut short, and syncing 69 files would
    // slow the first start down for nothing.
    if (kv_core::Status written = kv_core::file::write(path, file.text); !written) {
      return kv_core::fail(fmt::format("{}: {}", path.string(), written.error()));
    }
  }
  return folder;
}

}  // namespace kelvarn_launcher::app
