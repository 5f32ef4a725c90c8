#pragma once

// The launcher's slow steps. Each job runs on a thread of its own with copies
// of everything it needs and reports back only through its sender; the model
// itself never leaves the main thread.

#include "kelvarn_launcher/messages.hpp"
#include "kelvarn_launcher/net.hpp"
#include "kelvarn_launcher/records.hpp"
#include "kv_core/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvarn_launcher::model {

// Bytes received while downloading, bytes hashed while verifying.
using SharedCounter = std::shared_ptr<std::atomic<std::uint64_t>>;
using SharedFlag = std::shared_ptr<std::atomic<bool>>;

// Sends SignedIn, then Checked when the sign-in succeeded, then Packs.
struct SignInJob {
  std::string server;
  std::string login;
  std::string password;
  Sender sender;
};

// Sends Checked.
struct CheckJob {
  std::string server;
  std::string token;
  Sender sender;
};

// Sends Stage Verifying and Stage Unpacking as it gets there, then Installed.
struct InstallJob {
  std::string server;
  std::string token;
  std::filesystem::path data_dir;
  Release release;
  SharedCounter progress;
  SharedFlag cancel;
  Sender sender;
};

// Sends nothing: the model has forgotten the session already.
struct SignOutJob {
  std::string server;
  std::string token;
};

// Sends Packs.
struct PacksJob {
  std::string server;
  std::filesystem::path game_dir;
  Sender sender;
};

// Sends PackDone, with the rows of `offers` read again.
struct PackInstallJob {
  std::string server;
  std::filesystem::path game_dir;
  kv_content::store::Offer offer;
  std::vector<kv_content::store::Offer> offers;
  SharedCounter progress;
  Sender sender;
};

using Job = std::variant<SignInJob, CheckJob, InstallJob, SignOutJob, PacksJob, PackInstallJob>;

// How the model starts its jobs: `start_on_thread`, or a stand-in in tests.
using StartJob = std::function<void(Job)>;

void sign_in_job(SignInJob job);
void check_job(CheckJob job);
void install_job(InstallJob job);
void sign_out_job(SignOutJob job);
void packs_job(PacksJob job);
void pack_install_job(PackInstallJob job);

// Runs the job to its end on a new thread that nobody waits for. A thread
// that cannot be started ends the launcher.
void start_on_thread(Job job);

// The account, then the newest release for this platform; the first error ends it.
net::NetResult<AccountCheck> check_account(std::string_view server, std::string_view token);

// Downloads the release into the data folder's downloads (resuming what an
// earlier run left there), checks its SHA-256 and installs it, sending
// Stage Verifying and Stage Unpacking through `sender` on the way. Only one
// runs at a time on a data folder, by any launcher; a second waits for the
// first to end, or for `cancel`. The error is a sentence for the player.
kv_core::Result<Installed> download_and_install(std::string_view server, std::string_view token,
                                                const std::filesystem::path& data_dir, const Release& release,
                                                std::atomic<std::uint64_t>& progress,
                                                const std::atomic<bool>& cancel, const Sender& sender);

}  // namespace kelvarn_launcher::model
