/*
 * Called repeatedly on the model's own thread: poll notices the game process ending and drains the
 * job messages, and returns true when anything changed. Only messages stamped with the current
 * generation reach apply, which folds each job result into the model. fail is the common path for
 * a failed network result.
 */
#include "kelvarn_launcher/model.hpp"

namespace kelvarn_launcher::model {
namespace {

// The three stages an install job moves through.
bool installing(Stage stage) {
  return stage == Stage::Downloading || stage == Stage::Verifying || stage == Stage::Unpacking;
}

}  // namespace

bool Model::poll() {
  bool changed = false;
  if (game) {
    // try_wait yields an exit status once the game process has ended.
    if (std::optional<kv_core::process::ExitStatus> exit = game->try_wait()) {
      game.reset();
      // The stage returns to Idle only from Playing, so another stage set meanwhile is kept.
      if (stage == Stage::Playing) stage = Stage::Idle;
      if (!exit->success()) message = "The game closed unexpectedly.";
      changed = true;
    }
  }
  // All waiting messages are drained in one call. One stamped before the last forget is skipped:
  // if signing out raised the generation from 3 to 4, a check result stamped 3 arriving later is
  // dropped and does not set changed.
  while (std::optional<Msg> msg = receiver.try_receive()) {
    if (msg->generation != generation) continue;
    apply(msg->payload);
    changed = true;
  }
  return changed;
}

// A result moves the stage on only from the busy stage of the job that sent
// it: a late check must not end a download that started in the meantime.
void Model::apply(Msg::Payload& payload) {
  std::visit(
      [this](auto& result) {
        using Result = std::decay_t<decltype(result)>;
        if constexpr (std::is_same_v<Result, Msg::SignedIn>) {
          if (!result.welcome) return fail(result.welcome.error(), Stage::SigningIn);
          token = std::move(result.welcome->token);
          account = std::move(result.welcome->account);
          // The session is written at once so the sign-in survives a restart.
          save();
          if (stage == Stage::SigningIn) stage = Stage::Checking;
        } else if constexpr (std::is_same_v<Result, Msg::Checked>) {
          if (!result.check) return fail(result.check.error(), Stage::Checking);
          account = std::move(result.check->account);
          release = std::move(result.check->release);
          checked = true;
          save();
          if (stage == Stage::Checking) stage = settled();
        } else if constexpr (std::is_same_v<Result, Msg::Stage>) {
          // Stage messages count only while an install is running, and progress restarts from zero
          // for each new step.
          if (!installing(stage)) return;
          stage = result.stage;
          progress->store(0, std::memory_order_relaxed);
        } else if constexpr (std::is_same_v<Result, Msg::Installed>) {
          if (result.installed)
            installed = std::move(*result.installed);
          else
            message = std::move(result.installed).error();
          // An install result ends any install stage, whether it succeeded or not.
          if (installing(stage)) stage = settled();
        } else if constexpr (std::is_same_v<Result, Msg::Packs>) {
          // Loaded is set on failure too, and searching ends either way so find_packs can run
          // again.
          packs_loaded = true;
          packs_looking = false;
          if (result.rows)
            packs = std::move(*result.rows);
          else
            pack_message = std::move(result.rows).error();
        } else if constexpr (std::is_same_v<Result, Msg::PackDone>) {
          pack_busy.reset();
          packs = std::move(result.rows);
          pack_message = std::move(result.message);
        }
      },
      payload);
}

void Model::fail(const net::NetError& error, Stage own) {
  // An expired token signs out locally; the message is set after forget, and since forget has
  // already settled the stage the last check no longer matches.
  if (error.is<net::NetError::Expired>()) forget();
  message = error.text();
  if (stage == own) stage = settled();
}

}  // namespace kelvarn_launcher::model
