/*
 * Pairs each store offer with the version installed in the game directory, searches the store and
 * installs packs through jobs, and removes a pack directly. pack_busy holds the id of the pack
 * being installed and blocks another install or any removal until the PackDone result clears it.
 * packs_looking allows one search at a time.
 */
#include "kelvarn_launcher/model.hpp"

#include <algorithm>

namespace kelvarn_launcher::model {

namespace store = kv_content::store;

// Offers are taken by value so each one is moved into its row; the installed version is whatever
// installed_version reports for that id.
std::vector<PackRow> pack_rows(std::vector<store::Offer> offers, const std::filesystem::path& game_dir) {
  std::vector<PackRow> rows;
  rows.reserve(offers.size());
  for (store::Offer& offer : offers) {
    std::optional<std::string> installed = store::installed_version(game_dir, offer.id);
    rows.push_back({std::move(offer), std::move(installed)});
  }
  return rows;
}

void Model::find_packs() {
  // A search already under way is not doubled; apply clears the flag when the Packs result
  // arrives, and forget clears it too.
  if (packs_looking) return;
  packs_looking = true;
  start_job_(PacksJob{server, game_dir, sender.stamped(generation)});
}

void Model::install_pack(const std::string& id) {
  const auto row = std::find_if(packs.begin(), packs.end(), [&](const PackRow& r) { return r.offer.id == id; });
  // An id not among the current rows, or any install in progress, makes this a no-op.
  if (row == packs.end() || pack_busy) return;
  pack_busy = id;
  pack_message.reset();
  pack_progress->store(0, std::memory_order_relaxed);
  std::vector<store::Offer> offers;
  offers.reserve(packs.size());
  // The job gets copies of every offer; its PackDone result carries full rows that replace packs.
  for (const PackRow& each : packs) offers.push_back(each.offer);
  start_job_(
      PackInstallJob{server, game_dir, row->offer, std::move(offers), pack_progress, sender.stamped(generation)});
}

void Model::remove_pack(const std::string& id) {
  if (pack_busy) return;
  const kv_core::Status removed = store::remove(game_dir, id);
  // The message is either a success line or the store's error text.
  pack_message = removed ? "Removed from the game." : removed.error();
  // Only that pack's file can have changed: its rows are read again, and no
  // other archive is opened here on the main thread.
  for (PackRow& row : packs) {
    if (row.offer.id == id) row.installed = store::installed_version(game_dir, id);
  }
}

}  // namespace kelvarn_launcher::model
