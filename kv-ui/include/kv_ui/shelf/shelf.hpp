#pragma once

// The pack shelf: what the host's pack jobs know of the packs the game's web
// service offers, shared with the packs screen. The host writes it from its
// job threads and the screen reads it on the UI thread; every access takes
// the one mutex, and the screen draws only from a snapshot.
//
//   shelf->write([&](shelf::Contents& c) { c.download = shelf::Download{id, 0.5f}; });
//   const shelf::Contents now = shelf->snapshot();

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kv_ui::shelf {

// One pack the service offers.
struct Offer {
  std::string id;
  std::string name;
  std::string description;
  std::string version;
  std::optional<std::string> installed_version;  // in the game's folder; none when not installed
  std::uint64_t size = 0;                        // bytes
  bool newer = false;                            // than the installed version

  friend bool operator==(const Offer&, const Offer&) = default;
};

// The pack being downloaded.
struct Download {
  std::string id;
  float progress = 0;  // 0 to 1

  friend bool operator==(const Download&, const Download&) = default;
};

// Where the list of offers stands.
struct NotFetched {};
struct Fetching {};
struct Fetched {};
struct Failed {
  std::string text;
};
using Fetch = std::variant<NotFetched, Fetching, Fetched, Failed>;

struct Contents {
  std::vector<Offer> offers;
  std::optional<Download> download;
  std::optional<std::string> message;  // the last result or error of a pack job
  Fetch fetch;
  bool rescan = false;  // the installed packs changed; the screen asks for a new listing
};

class Shelf {
 public:
  // A copy of everything, taken under the lock.
  Contents snapshot() const;
  // Whether `rescan` was set; clears it in the same lock, so a rescan the
  // host sets meanwhile is seen on the next call.
  bool take_rescan();
  // Runs `edit` on the contents under the lock.
  template <class Edit>
  void write(Edit&& edit) {
    const std::lock_guard lock(mutex_);
    edit(contents_);
  }

 private:
  mutable std::mutex mutex_;
  Contents contents_;
};

}  // namespace kv_ui::shelf
