/*
 * Holds the launcher's sign-in, release, install, running-game and pack state, changes it on user
 * actions and hands slow work to jobs through start_job_. act checks each Action against the
 * current stage, so a second request of a kind is dropped while one is running. Every job gets a
 * sender stamped with the current generation, and forget raises the generation, so results from
 * jobs started before a sign-out can be told apart. load restores a saved session from the data
 * directory and, when it has a token, starts a check and a pack search at once.
 */
#include "kelvarn_launcher/model.hpp"

#include "kelvarn_launcher/install.hpp"
#include "kelvarn_launcher/state_files.hpp"
#include "kelvarn_launcher/system.hpp"
#include "kv_core/log.hpp"

namespace kelvarn_launcher::model {
namespace {

constexpr kv_core::log::Logger model_logger{"kelvarn_launcher::model"};

}  // namespace

// The atomics live in shared_ptrs so a job keeps its own pointer and can keep writing progress or
// reading cancel even after forget has swapped in a fresh cancel flag.
Model::Model(Channel channel, StartJob start_job)
    : sender(std::move(channel.sender)),
      receiver(std::move(channel.receiver)),
      progress(std::make_shared<std::atomic<std::uint64_t>>(0)),
      cancel(std::make_shared<std::atomic<bool>>(false)),
      pack_progress(std::make_shared<std::atomic<std::uint64_t>>(0)),
      start_job_(std::move(start_job)) {}

std::shared_ptr<Model> Model::load(std::string server, std::filesystem::path data_dir, StartJob start_job) {
  std::shared_ptr<Model> model(new Model(Channel(), std::move(start_job)));
  // A session saved earlier brings back the token and account; without one the model starts signed
  // out.
  if (std::optional<Saved> saved = read_session(data_dir)) {
    model->token = std::move(saved->token);
    model->account = std::move(saved->account);
  }
  model->installed = install::read_installed(data_dir);
  model->game_dir = system::game_dir();
  model->server = std::move(server);
  model->data_dir = std::move(data_dir);
  // Network work starts only with a restored token: a check and a pack search are requested
  // straight away.
  if (model->token) {
    model->act(Action::Check{});
    model->act(Action::FindPacks{});
  }
  return model;
}

// Where a finished job leaves the stage: Playing while a game process is held, otherwise Idle.
Stage Model::settled() const { return game ? Stage::Playing : Stage::Idle; }

void Model::act(Action action) {
  std::visit(
      [this](auto& request) {
        using Request = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<Request, Action::SignIn>) {
          // A sign-in starts only from Idle, so pressing again while one runs does nothing.
          if (stage != Stage::Idle) return;
          stage = Stage::SigningIn;
          message.reset();
          start_job_(SignInJob{server, std::move(request.login), std::move(request.password),
                               sender.stamped(generation)});
        } else if constexpr (std::is_same_v<Request, Action::Check>) {
          if (!token || is_busy(stage)) return;
          // A check needs a token and a stage that is_busy does not flag; only from Idle does the
          // stage become Checking, and from any other allowed stage it stays as it was while the
          // check runs.
          if (stage == Stage::Idle) stage = Stage::Checking;
          message.reset();
          start_job_(CheckJob{server, *token, sender.stamped(generation)});
        } else if constexpr (std::is_same_v<Request, Action::Install>) {
          if (!token || !release || stage != Stage::Idle) return;
          stage = Stage::Downloading;
          message.reset();
          // Progress and the cancel flag are reset before the job starts, so an earlier download's
          // count or cancel does not carry into this one.
          progress->store(0, std::memory_order_relaxed);
          cancel->store(false, std::memory_order_relaxed);
          start_job_(InstallJob{server, *token, data_dir, *release, progress, cancel, sender.stamped(generation)});
        } else if constexpr (std::is_same_v<Request, Action::Cancel>) {
          // Cancel only raises the flag; the install job reads it, and the stage moves on only
          // when that job's result arrives.
          cancel->store(true, std::memory_order_relaxed);
        } else if constexpr (std::is_same_v<Request, Action::Play>) {
          if (!installed || stage != Stage::Idle || game) return;
          // Without a known account the game is started with an empty username.
          auto started = system::start_game(data_dir, *installed, account ? account->username : "");
          if (!started) {
            // A failed start leaves the stage at Idle and shows the error.
            message = std::move(started).error();
            return;
          }
          game = std::move(*started);
          ++games_started;
          stage = Stage::Playing;
          message.reset();
        } else if constexpr (std::is_same_v<Request, Action::SignOut>) {
          // The token is taken out before forget runs; a sign-out request is sent only when a
          // token was held, and it gets no stamped sender, so no result comes back from it.
          if (std::optional<std::string> old = std::exchange(token, std::nullopt))
            start_job_(SignOutJob{server, std::move(*old)});
          forget();
          message.reset();
        } else if constexpr (std::is_same_v<Request, Action::FindPacks>) {
          find_packs();
        } else if constexpr (std::is_same_v<Request, Action::InstallPack>) {
          install_pack(request.id);
        } else if constexpr (std::is_same_v<Request, Action::RemovePack>) {
          remove_pack(request.id);
        }
      },
      action.request);
}

void Model::forget() {
  // Raising the old flag stops any install job that holds it; the new flag keeps the next install
  // from starting out cancelled, and the raised generation marks older jobs' results as stale.
  cancel->store(true, std::memory_order_relaxed);
  cancel = std::make_shared<std::atomic<bool>>(false);
  ++generation;
  token.reset();
  account.reset();
  release.reset();
  checked = false;
  packs.clear();
  pack_busy.reset();
  pack_message.reset();
  packs_loaded = false;
  packs_looking = false;
  // The running game is kept, so the stage becomes Playing rather than Idle if a game is still
  // open.
  stage = settled();
  std::error_code ignored;
  // Errors are ignored: a missing session file means there is nothing to forget.
  std::filesystem::remove(data_dir / session_file, ignored);
}

void Model::save() {
  // A session is written only when both token and account are known; a failed write is only
  // logged.
  if (!token || !account) return;
  if (auto written = write_session(data_dir, Saved{*token, *account}); !written)
    model_logger.warn("could not keep you signed in: {}", written.error());
}

}  // namespace kelvarn_launcher::model
