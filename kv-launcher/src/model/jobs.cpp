#include "kelvarn_launcher/jobs.hpp"

#include "kelvarn_launcher/system.hpp"

#include <fmt/core.h>

#include <thread>

namespace kelvarn_launcher::model {

net::NetResult<AccountCheck> check_account(std::string_view server, std::string_view token) {
  auto account = net::account(server, token);
  if (!account) return kv_core::fail(std::move(account).error());
  auto release = net::latest(server, token, net::platform);
  if (!release) return kv_core::fail(std::move(release).error());
  return AccountCheck{std::move(*account), std::move(*release)};
}

void sign_in_job(SignInJob job) {
  auto welcome = net::login(job.server, job.login, job.password);
  const std::optional<std::string> token = welcome ? std::optional(welcome->token) : std::nullopt;
  job.sender.send(Msg::SignedIn{std::move(welcome)});
  if (token) job.sender.send(Msg::Checked{check_account(job.server, *token)});
  // Signed in or not, the pack list is fresh after a sign-in.
  job.sender.send(Msg::Packs{system::fetch_packs(job.server, system::game_dir())});
}

void check_job(CheckJob job) { job.sender.send(Msg::Checked{check_account(job.server, job.token)}); }

void install_job(InstallJob job) {
  auto installed = download_and_install(job.server, job.token, job.data_dir, job.release, *job.progress, *job.cancel,
                                        job.sender);
  job.sender.send(Msg::Installed{std::move(installed)});
}

void sign_out_job(SignOutJob job) { net::logout(job.server, job.token); }

void packs_job(PacksJob job) { job.sender.send(Msg::Packs{system::fetch_packs(job.server, job.game_dir)}); }

void pack_install_job(PackInstallJob job) {
  auto installed = system::install_pack(job.server, job.game_dir, job.offer, *job.progress);
  std::string message = installed ? fmt::format("{} {} is in the game. Switch it on under Options, Texture Packs.",
                                                job.offer.name, job.offer.version)
                                  : std::move(installed).error();
  // Read again whatever happened, so the rows show what is really there.
  job.sender.send(Msg::PackDone{pack_rows(std::move(job.offers), job.game_dir), std::move(message)});
}

// Jobs are never joined: a close request ends the launcher at once, and a job
// still running ends with the process. So that none of them can crash it on
// the way out, nothing a job touches is destroyed by the exit: the job owns
// copies of its inputs and shares ownership of its atomic cells, its sender
// holds the channel only weakly (a result for a model that has gone is
// dropped), and the process-wide pieces it uses are never torn down (the
// log's state, OpenSSL).
void start_on_thread(Job job) {
  std::thread([job = std::move(job)]() mutable {
    std::visit(
        [](auto& inputs) {
          using Inputs = std::decay_t<decltype(inputs)>;
          if constexpr (std::is_same_v<Inputs, SignInJob>) sign_in_job(std::move(inputs));
          if constexpr (std::is_same_v<Inputs, CheckJob>) check_job(std::move(inputs));
          if constexpr (std::is_same_v<Inputs, InstallJob>) install_job(std::move(inputs));
          if constexpr (std::is_same_v<Inputs, SignOutJob>) sign_out_job(std::move(inputs));
          if constexpr (std::is_same_v<Inputs, PacksJob>) packs_job(std::move(inputs));
          if constexpr (std::is_same_v<Inputs, PackInstallJob>) pack_install_job(std::move(inputs));
        },
        job);
  }).detach();
}

}  // namespace kelvarn_launcher::model
