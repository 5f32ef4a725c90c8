#pragma once

// What the launcher's jobs send back to the model, and the one channel that
// carries it from their threads to the main thread.

#include "kelvarn_launcher/net.hpp"
#include "kelvarn_launcher/records.hpp"
#include "kv_content/store.hpp"
#include "kv_core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvarn_launcher::model {

// Where the game's own steps stand.
enum class Stage : std::uint8_t { Idle, SigningIn, Checking, Downloading, Verifying, Unpacking, Playing };

// Signing in, checking, downloading, verifying or unpacking: most requests wait.
constexpr bool is_busy(Stage stage) { return stage != Stage::Idle && stage != Stage::Playing; }

// One row of the Packs tab: a pack the service offers and the version of it
// that the game has, if any.
struct PackRow {
  kv_content::store::Offer offer;
  std::optional<std::string> installed;

  // An independent copy of every row, for a screen that draws without the model.
  static std::vector<PackRow> clone_all(const std::vector<PackRow>& rows) { return rows; }

  bool operator==(const PackRow&) const = default;
};

// The offers in order, each with the version of its pack in the game's data
// folder. Only the offered packs that are there are read.
std::vector<PackRow> pack_rows(std::vector<kv_content::store::Offer> offers, const std::filesystem::path& game_dir);

// What an account-and-release check found.
struct AccountCheck {
  Account account;
  std::optional<Release> release;  // none when the service has no build for this platform

  bool operator==(const AccountCheck&) const = default;
};

// One result of a job, stamped with the job generation it was started in.
struct Msg {
  struct SignedIn {
    net::NetResult<Welcome> welcome;
  };
  struct Checked {
    net::NetResult<AccountCheck> check;
  };
  // The install has reached the next of its stages.
  struct Stage {
    model::Stage stage;
  };
  struct Installed {
    kv_core::Result<model::Installed> installed;
  };
  struct Packs {
    kv_core::Result<std::vector<PackRow>> rows;
  };
  struct PackDone {
    std::vector<PackRow> rows;
    std::string message;
  };
  using Payload = std::variant<SignedIn, Checked, Stage, Installed, Packs, PackDone>;

  std::uint64_t generation = 0;
  Payload payload;
};

namespace detail {
struct Queue;
}  // namespace detail

// The sending end of the result channel. Each job holds its own copy,
// stamped with the generation the job was started in.
class Sender {
 public:
  Sender() = default;

  // A copy that stamps what it sends with `generation`.
  Sender stamped(std::uint64_t generation) const;
  std::uint64_t generation() const { return generation_; }

  // Puts one result into the channel without waiting. Once the receiving
  // end has gone, the result is dropped.
  void send(Msg::Payload payload) const;

 private:
  friend struct Channel;
  std::weak_ptr<detail::Queue> queue_;
  std::uint64_t generation_ = 0;
};

// The receiving end, drained by the model on the main thread.
class Receiver {
 public:
  // The oldest waiting result, without waiting; none when the channel is empty.
  std::optional<Msg> try_receive();

 private:
  friend struct Channel;
  Receiver() = default;
  std::shared_ptr<detail::Queue> queue_;
};

// An unbounded channel with any number of senders and one receiver.
struct Channel {
  Channel();

  Sender sender;
  Receiver receiver;
};

}  // namespace kelvarn_launcher::model
