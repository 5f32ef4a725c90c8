#include "kelvarn_launcher/state_files.hpp"

#include "files.hpp"
#include "kelvarn_launcher/net.hpp"
#include "kv_core/file.hpp"

namespace kelvarn_launcher::model {

std::optional<Saved> read_session(const std::filesystem::path& data_dir) {
  auto text = kv_core::file::read(data_dir / session_file);
  if (!text) return std::nullopt;
  auto saved = read<Saved>(*text);
  // A token that sign-in would have refused is no session either.
  if (!saved || !net::is_plain_token(saved->token)) return std::nullopt;
  return std::move(*saved);
}

kv_core::Status write_session(const std::filesystem::path& data_dir, const Saved& saved) {
  if (auto made = make_private_folder(data_dir); !made) return made;
  return replace_file(data_dir / session_file, compact(saved), 0600, kv_core::file::Sync::to_disk);
}

kv_core::Status write_installed(const std::filesystem::path& data_dir, const Installed& installed) {
  auto text = pretty(installed);
  if (!text) return kv_core::fail(std::move(text).error());
  // Not synced: the release it names was unpacked without a sync, so a
  // sync here would make the record outlast a power cut no better, only
  // wait for every write pending on the disk. The rename alone keeps it
  // whole when the launcher is killed; one lost to a power cut, or naming a
  // program that is gone, reads as no install.
  return replace_file(data_dir / installed_file, *text, 0644, kv_core::file::Sync::later);
}

}  // namespace kelvarn_launcher::model
