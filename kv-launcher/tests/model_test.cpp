// The model's state machine, with its jobs recorded instead of run.

#include "kelvarn_launcher/model.hpp"
#include "kelvarn_launcher/state_files.hpp"
#include "kv_core/log.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"
#include "model_support.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace kelvarn_launcher::model {
namespace {

namespace fs = std::filesystem;

// The build that matches release_1 (same version and digest), with its program path relative to
// the data folder, where write_game puts the script.
const Installed installed_1{"1.2.0", "ab12cd", "game/1.2.0-ab12cd/kelvarn"};

// Sets only the offer id and the installed version, so two rows built here can differ only in
// those two fields.
PackRow row(std::string id, std::optional<std::string> installed) {
  PackRow row;
  row.offer.id = std::move(id);
  row.installed = std::move(installed);
  return row;
}

// A model whose jobs are only recorded, in a data folder of its own.
class ModelTest : public testing::Test {
 protected:
  // Points the game-data variable at a folder inside the temp dir, which is where game_dir and the
  // pack files then land.
  ModelTest() { env.set("ULVER_DATA", (temp / "game-data").string()); }

  std::shared_ptr<Model> load() {
    // The job runner only appends to jobs, so nothing reaches the network and tests inspect what
    // would have run; each call loads a fresh model from the same data folder, which is how a
    // restart is made.
    return Model::load("https://account.kelvarn.invalid", temp / "data", [this](Job job) { jobs.push_back(job); });
  }

  // Signed in and checked, with the release installed and a game program
  // that ends as `script` says.
  std::shared_ptr<Model> ready(std::string_view script = "exit 0") {
    // The program exists before load; session, release and install fields are then assigned
    // directly instead of arriving through sign-in and check results.
    write_game(script);
    auto model = load();
    model->token = "tok";
    model->account = ada;
    model->release = release_1;
    model->installed = installed_1;
    model->checked = true;
    return model;
  }

  void write_game(std::string_view script) {
    // Resolved under the data folder, as installed_1.program is relative.
    const fs::path program = temp / "data" / installed_1.program;
    // A shell script lets each test choose how the game ends: an exit code, a signal, or a long
    // sleep that keeps it running.
    kv_test::write_file(program, fmt::format("#!/bin/sh\n{}\n", script));
    // The execute bits are needed for Play to start it; AGameThatWillNotStartLeavesTheStageIdle
    // removes them.
    fs::permissions(program, fs::perms(0755));
  }

  template <class J>
  const J* last_job() const {
    // Null both when nothing was recorded and when the newest job is of another kind, so callers
    // assert non-null before dereferencing.
    return jobs.empty() ? nullptr : std::get_if<J>(&jobs.back());
  }

  kv_test::TempDir temp;
  // Holds the variable set in the constructor for the fixture's lifetime.
  kv_test::ScopedEnv env;
  // Every job handed to the runner, oldest first.
  std::vector<Job> jobs;
};

// All seven stages, so each action is tried in every one.
constexpr Stage all_stages[] = {Stage::Idle,      Stage::SigningIn, Stage::Checking, Stage::Downloading,
                                Stage::Verifying, Stage::Unpacking, Stage::Playing};

// What one action does in each stage of a signed-in, installed model.
struct Guard {
  const char* name;
  std::function<Action()> action;
  // Outside these stages the action must start no job and leave both stage and generation
  // unchanged.
  std::vector<Stage> accepted_in;
  // The job it starts (an index into Job) when accepted; none for no job.
  std::optional<std::size_t> job;
  // The stage after it was accepted in the given one.
  std::function<Stage(Stage)> after;
  friend void PrintTo(const Guard& g, std::ostream* os) { *os << g.name; }
};

class Guards : public ModelTest, public testing::WithParamInterface<Guard> {};

// Builds a fresh model for every stage, forces it into that stage and checks that the action is
// either ignored or has exactly its listed effect.
TEST_P(Guards, EachActionIsAcceptedOnlyInItsStages) {
  const Guard& g = GetParam();
  for (const Stage stage : all_stages) {
    SCOPED_TRACE(testing::Message() << "stage " << int(stage));
    // Cleared so the job count for this stage starts at zero.
    jobs.clear();
    // A game that sleeps 30 seconds stays alive for the whole Playing case.
    auto model = ready("exec sleep 30");
    // Playing needs a live game process, so it is entered through Play; the other stages are only
    // assigned.
    if (stage == Stage::Playing) model->act(Action::Play{});
    model->stage = stage;
    // A rejected action must not move the generation, because that would drop results from jobs
    // already running.
    const std::uint64_t generation = model->generation;

    model->act(g.action());
    const bool accepted = std::find(g.accepted_in.begin(), g.accepted_in.end(), stage) != g.accepted_in.end();
    if (!accepted) {
      EXPECT_TRUE(jobs.empty());
      EXPECT_EQ(model->stage, stage);
      EXPECT_EQ(model->generation, generation);
    } else {
      // Exactly one job when the guard names one, otherwise none.
      ASSERT_EQ(jobs.size(), g.job ? 1u : 0u);
      if (g.job) {
        // Job is a variant, so index() says which alternative was started, compared with the
        // guard's position.
        EXPECT_EQ(jobs[0].index(), *g.job);
      }
      EXPECT_EQ(model->stage, g.after(stage));
    }
    // Kills and reaps the sleeping game so no child outlives the iteration.
    if (model->game) {
      model->game->kill();
      model->game->wait();
    }
  }
}

// Each row reads: accepted in these stages, starts this job, moves to that stage; Check is also
// taken while Playing but keeps the stage, and SignOut returns to Idle except while Playing, where
// the game keeps running, while Play starts no job.
INSTANTIATE_TEST_SUITE_P(
    Model, Guards,
    testing::Values(
        Guard{"SignIn", [] { return Action::SignIn{"ada", "pw"}; }, {Stage::Idle}, 0,
              [](Stage) { return Stage::SigningIn; }},
        Guard{"Check", [] { return Action::Check{}; }, {Stage::Idle, Stage::Playing}, 1,
              [](Stage s) { return s == Stage::Idle ? Stage::Checking : s; }},
        Guard{"Install", [] { return Action::Install{}; }, {Stage::Idle}, 2, [](Stage) { return Stage::Downloading; }},
        Guard{"Cancel", [] { return Action::Cancel{}; }, {std::begin(all_stages), std::end(all_stages)}, std::nullopt,
              [](Stage s) { return s; }},
        Guard{"Play", [] { return Action::Play{}; }, {Stage::Idle}, std::nullopt, [](Stage) { return Stage::Playing; }},
        Guard{"SignOut", [] { return Action::SignOut{}; }, {std::begin(all_stages), std::end(all_stages)}, 3,
              [](Stage s) { return s == Stage::Playing ? Stage::Playing : Stage::Idle; }},
        Guard{"FindPacks", [] { return Action::FindPacks{}; }, {std::begin(all_stages), std::end(all_stages)}, 4,
              [](Stage s) { return s; }}),
    [](const testing::TestParamInfo<Guard>& info) { return std::string(info.param.name); });

// Jobs copy the model's values at the moment of the action and carry a sender stamped with the
// current generation.
TEST_F(ModelTest, JobsGetTheModelsValuesAndTheCurrentGeneration) {
  auto model = ready();
  // A distinctive value, so the stamp cannot pass by matching a default.
  model->generation = 7;
  model->act(Action::SignIn{"ada", "secret"});
  const auto* sign_in = last_job<SignInJob>();
  ASSERT_NE(sign_in, nullptr);
  EXPECT_EQ(sign_in->server, "https://account.kelvarn.invalid");
  EXPECT_EQ(sign_in->login, "ada");
  EXPECT_EQ(sign_in->password, "secret");
  EXPECT_EQ(sign_in->sender.generation(), 7u);

  // SignIn moved the stage to SigningIn; it is put back to Idle so Install is accepted.
  model->stage = Stage::Idle;
  // A leftover value; Install must reset the shared counter to 0 before handing out the job.
  model->progress->store(99);
  model->act(Action::Install{});
  const auto* install = last_job<InstallJob>();
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install->token, "tok");
  EXPECT_EQ(install->data_dir, temp / "data");
  EXPECT_EQ(install->release, release_1);
  // Same shared cells, not copies: the job writes progress and reads cancel, and the model sees
  // both.
  EXPECT_EQ(install->progress, model->progress);
  EXPECT_EQ(install->cancel, model->cancel);
  EXPECT_EQ(*install->progress, 0u);
  // Cancel sets the flag through the shared cell, reaching a job that was already handed out.
  model->act(Action::Cancel{});
  EXPECT_TRUE(*install->cancel);
}

TEST_F(ModelTest, OnePackListAndOnePackInstallRunAtATime) {
  auto model = load();
  model->generation = 3;
  model->act(Action::FindPacks{});
  // A second lookup while one is in flight is dropped.
  model->act(Action::FindPacks{});
  ASSERT_EQ(jobs.size(), 1u);
  const auto* looking = last_job<PacksJob>();
  ASSERT_NE(looking, nullptr);
  EXPECT_EQ(looking->server, "https://account.kelvarn.invalid");
  EXPECT_EQ(looking->game_dir, temp / "game-data");
  EXPECT_EQ(looking->sender.generation(), 3u);
  EXPECT_TRUE(model->packs_looking);

  jobs.clear();
  model->packs = {row("stone", "1.0"), row("wood", std::nullopt)};
  // A stale message and progress value that starting an install must clear.
  model->pack_message = "Removed from the game.";
  model->pack_progress->store(99);
  // slate is not among the rows, so no job starts.
  model->act(Action::InstallPack{"slate"});
  EXPECT_TRUE(jobs.empty());
  model->act(Action::InstallPack{"wood"});
  // stone arrives while wood installs, so it is dropped and only one install job exists.
  model->act(Action::InstallPack{"stone"});
  ASSERT_EQ(jobs.size(), 1u);
  const auto* installing = last_job<PackInstallJob>();
  ASSERT_NE(installing, nullptr);
  EXPECT_EQ(installing->offer.id, "wood");
  // The job gets every current offer in row order, not only the chosen one.
  ASSERT_EQ(installing->offers.size(), 2u);
  EXPECT_EQ(installing->offers[0].id, "stone");
  EXPECT_EQ(installing->progress, model->pack_progress);
  EXPECT_EQ(*model->pack_progress, 0u);
  EXPECT_EQ(installing->sender.generation(), 3u);
  EXPECT_EQ(model->pack_busy, "wood");
  EXPECT_FALSE(model->pack_message);

  // An empty zip at the pack's place in the game's resourcepacks folder.
  kv_test::write_file(temp / "game-data/resourcepacks/stone.zip", "");
  // Removal is refused while pack_busy is set: the file stays and no message is written.
  model->act(Action::RemovePack{"stone"});
  EXPECT_TRUE(fs::exists(temp / "game-data/resourcepacks/stone.zip")) << "no removal while a pack installs";
  EXPECT_FALSE(model->pack_message);
}

TEST_F(ModelTest, RemovePackTakesThePackOutAndReadsItsRowAgain) {
  auto model = load();
  kv_test::write_file(temp / "game-data/resourcepacks/stone.zip", "");
  model->packs = {row("stone", "1.0"), row("wood", std::nullopt)};
  // Removal runs inside act rather than as a job; it deletes the zip, sets the message and marks
  // only that row as not installed.
  model->act(Action::RemovePack{"stone"});
  EXPECT_FALSE(fs::exists(temp / "game-data/resourcepacks/stone.zip"));
  EXPECT_EQ(model->pack_message, "Removed from the game.");
  EXPECT_EQ(model->packs, (std::vector<PackRow>{row("stone", std::nullopt), row("wood", std::nullopt)}));

  // A second removal finds no file, and the system error text becomes the message; still no job
  // runs.
  model->act(Action::RemovePack{"stone"});
  EXPECT_EQ(model->pack_message, "No such file or directory");
  EXPECT_TRUE(jobs.empty());
}

TEST_F(ModelTest, RequestsThatNeedASessionOrAReleaseAreDropped) {
  auto model = load();
  // Neither Check nor Install runs without a token.
  model->act(Action::Check{});
  model->act(Action::Install{});
  EXPECT_TRUE(jobs.empty());

  model->token = "tok";
  // With a token but no release, Install is dropped and the stage stays Idle.
  model->act(Action::Install{});  // no build for this platform
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(model->stage, Stage::Idle);

  // With no installed build, Play starts nothing.
  model->act(Action::Play{});  // nothing installed
  EXPECT_FALSE(model->game);
  EXPECT_EQ(model->stage, Stage::Idle);
}

TEST_F(ModelTest, SignOutWithoutASessionStillForgetsAndSendsNothing) {
  // A file that does not load as a session is still deleted by sign-out.
  kv_test::write_file(temp / "data/session.json", "{}");
  auto model = load();
  model->message = "old news";
  model->act(Action::SignOut{});
  EXPECT_TRUE(jobs.empty());
  EXPECT_FALSE(model->message);
  EXPECT_FALSE(fs::exists(temp / "data/session.json"));
  // Sign-out moves the generation up (to 1 here) even when there was no session, so older results
  // are dropped.
  EXPECT_EQ(model->generation, 1u);
}

TEST_F(ModelTest, SignOutDuringADownloadStopsItAndDropsItsResult) {
  auto model = ready();
  model->act(Action::Install{});
  // Copied before sign-out, so it keeps the old cancel cell and the old sender.
  const InstallJob install = std::get<InstallJob>(jobs.back());
  model->act(Action::SignOut{});
  EXPECT_TRUE(*install.cancel) << "the running download is told to stop";
  // The model swaps in a new cancel cell, so the stop flag does not carry over into the next
  // download.
  EXPECT_FALSE(*model->cancel) << "a later download starts with a fresh cell";
  EXPECT_EQ(model->stage, Stage::Idle);
  EXPECT_FALSE(model->token || model->account || model->release || model->checked);
  // Only the account side is forgotten; the installed build stays.
  EXPECT_EQ(model->installed, installed_1);

  // The old job still reports, but under the old generation, so poll drops it and no message
  // appears.
  install.sender.send(Msg::Installed{kv_core::fail(std::string("Download stopped."))});
  EXPECT_FALSE(model->poll());
  EXPECT_FALSE(model->message);
}

TEST_F(ModelTest, ASavedSessionIsKeptAcrossARestartAndCheckedAtOnce) {
  auto first = load();
  first->stage = Stage::SigningIn;
  first->sender.send(Msg::SignedIn{Welcome{"tok-1", ada}});
  // poll returns true when it applied a result.
  ASSERT_TRUE(first->poll());
  EXPECT_EQ(first->stage, Stage::Checking);
  EXPECT_EQ(kv_test::read_file(temp / "data/session.json"),
            R"({"token":"tok-1","account":{"username":"Ada","email":"ada@example.com"}})");
  // Owner-only permissions on the session file.
  EXPECT_EQ(fs::status(temp / "data/session.json").permissions(), fs::perms(0600));

  jobs.clear();
  // A second load from the same folder acts as a restart.
  auto again = load();
  EXPECT_EQ(again->token, "tok-1");
  EXPECT_EQ(again->account, ada);
  EXPECT_EQ(again->stage, Stage::Checking);
  EXPECT_TRUE(again->packs_looking);
  // A valid saved session starts a check with its token and then a pack lookup, in that order.
  ASSERT_EQ(jobs.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<CheckJob>(jobs[0]));
  EXPECT_EQ(std::get<CheckJob>(jobs[0]).token, "tok-1");
  EXPECT_TRUE(std::holds_alternative<PacksJob>(jobs[1]));
}

TEST_F(ModelTest, WithoutASavedSessionNothingStarts) {
  // The account here has no e-mail, so the file does not load as a session.
  kv_test::write_file(temp / "data/session.json", R"({"token":"t","account":{"username":"Ada"}})");
  auto model = load();
  EXPECT_TRUE(jobs.empty());
  EXPECT_FALSE(model->token);
  EXPECT_EQ(model->stage, Stage::Idle);
  EXPECT_EQ(model->game_dir, temp / "game-data");
  EXPECT_TRUE(fs::exists(temp / "data/session.json")) << "left until the next save or sign-out";
}

TEST_F(ModelTest, ASavedTokenThatSignInWouldRefuseIsNoSession) {
  // Sent back, this token would end its header line and add one of its own.
  kv_test::write_file(temp / "data/session.json",
                      R"({"token":"tok\r\nX-Admin: 1","account":{"username":"Ada","email":"ada@example.com"}})");
  // The same rule that refuses such a token elsewhere rejects it on load, so the model starts
  // signed out and the file is kept.
  auto model = load();
  EXPECT_TRUE(jobs.empty()) << "no request goes out with it";
  EXPECT_FALSE(model->token);
  EXPECT_FALSE(model->account);
  EXPECT_EQ(model->stage, Stage::Idle);
  EXPECT_TRUE(fs::exists(temp / "data/session.json"));
}

TEST_F(ModelTest, AFailedSaveIsOnlyLogged) {
  // A file where the data folder belongs makes the session save fail.
  kv_test::write_file(temp / "data", "a file where the folder should be");
  auto model = load();
  model->stage = Stage::SigningIn;
  // Collects log lines from here on.
  kv_core::log::Capture log;
  model->sender.send(Msg::SignedIn{Welcome{"tok-1", ada}});
  model->poll();
  EXPECT_EQ(model->token, "tok-1");
  EXPECT_EQ(model->stage, Stage::Checking);
  // Exactly one line under the model's logger; the sign-in still takes effect.
  const auto lines = log.messages("kelvarn_launcher::model");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("could not keep you signed in: ")) << lines[0];
}

// One result applied to a model in a given stage.
struct Applied {
  const char* name;
  Stage before;
  std::function<Msg::Payload()> payload;
  Stage after;
  // Extra checks on the model and the data folder after poll.
  std::function<void(const Model&, const fs::path& data)> check;
  friend void PrintTo(const Applied& a, std::ostream* os) { *os << a.name; }
};

class Results : public ModelTest, public testing::WithParamInterface<Applied> {};

// Puts a signed-in model in the given stage, delivers one result under the current generation and
// checks the stage it lands in.
TEST_P(Results, ApplyInTheirStages) {
  const Applied& a = GetParam();
  auto model = ready("exec sleep 30");
  if (a.before == Stage::Playing) model->act(Action::Play{});
  model->stage = a.before;
  model->release = release_1;
  // A marker value that lets cases see whether a result resets progress.
  model->progress->store(500);
  // Writes the session so cases can see whether a result rewrites or deletes the file.
  model->save();
  // Stamped with the current generation so poll accepts it.
  model->sender.stamped(model->generation).send(a.payload());
  EXPECT_TRUE(model->poll());
  EXPECT_EQ(model->stage, a.after);
  a.check(*model, temp / "data");
  if (model->game) {
    model->game->kill();
    model->game->wait();
  }
}

// A release newer than release_1, for checks that should replace it.
const Release release_2{"1.3.0", "kelvarn.tar.gz", 99, "ef34", ""};
const auto no_check = [](const Model&, const fs::path&) {};
net::NetError refused() { return net::NetError::Text{"That e-mail address or password is not right."}; }

INSTANTIATE_TEST_SUITE_P(
    Model, Results,
    testing::Values(
        Applied{"SignedInMovesOnToTheCheck", Stage::SigningIn, [] { return Msg::SignedIn{Welcome{"tok-2", ada}}; },
                Stage::Checking,
                [](const Model& m, const fs::path& data) {
                  // A successful sign-in replaces the token and saves it together with the
                  // account.
                  EXPECT_EQ(m.token, "tok-2");
                  EXPECT_EQ(read_session(data), (Saved{"tok-2", ada}));
                }},
        Applied{"SignInRefused", Stage::SigningIn, [] { return Msg::SignedIn{kv_core::fail(refused())}; },
                Stage::Idle,
                [](const Model& m, const fs::path&) {
                  // A refusal shows the server's text and keeps the token held before.
                  EXPECT_EQ(m.message, "That e-mail address or password is not right.");
                  EXPECT_EQ(m.token, "tok");
                }},
        Applied{"CheckedTakesTheRelease", Stage::Checking,
                [] { return Msg::Checked{AccountCheck{{"Ada", "new@example.com"}, release_2}}; }, Stage::Idle,
                [](const Model& m, const fs::path& data) {
                  // A check replaces both release and account and marks the model as checked.
                  EXPECT_EQ(m.release, release_2);
                  EXPECT_EQ(m.account->email, "new@example.com");
                  EXPECT_TRUE(m.checked);
                  // The changed e-mail is written to the session file saved in setup.
                  EXPECT_EQ(read_session(data)->account.email, "new@example.com");
                }},
        Applied{"CheckedWithoutABuildClearsTheRelease", Stage::Checking,
                [] { return Msg::Checked{AccountCheck{ada, std::nullopt}}; }, Stage::Idle,
                [](const Model& m, const fs::path&) { EXPECT_FALSE(m.release); }},
        Applied{"CheckedWhilePlayingStaysPlaying", Stage::Playing,
                [] { return Msg::Checked{AccountCheck{ada, release_2}}; }, Stage::Playing,
                [](const Model& m, const fs::path&) { EXPECT_EQ(m.release, release_2); }},
        Applied{"LateCheckLeavesADownloadRunning", Stage::Downloading,
                [] { return Msg::Checked{AccountCheck{ada, release_2}}; }, Stage::Downloading, no_check},
        Applied{"LateCheckFailureLeavesADownloadRunning", Stage::Downloading,
                [] { return Msg::Checked{kv_core::fail(net::NetError{net::NetError::Offline{}})}; },
                Stage::Downloading, no_check},
        Applied{"CheckOffline", Stage::Checking,
                [] { return Msg::Checked{kv_core::fail(net::NetError{net::NetError::Offline{}})}; }, Stage::Idle,
                [](const Model& m, const fs::path&) {
                  // Being offline shows a fixed connection message but, unlike expiry, keeps the
                  // session.
                  EXPECT_EQ(m.message, "Can't reach Kelvarn. Check your connection.");
                  EXPECT_EQ(m.token, "tok");
                }},
        Applied{"ExpiredSessionIsForgotten", Stage::Checking,
                [] { return Msg::Checked{kv_core::fail(net::NetError{net::NetError::Expired{}})}; }, Stage::Idle,
                [](const Model& m, const fs::path& data) {
                  // Expiry signs out as SignOut would: the generation rises to 1, the session
                  // fields and file are gone, and the install is kept.
                  EXPECT_EQ(m.message, "Please log in again.");
                  EXPECT_FALSE(m.token || m.account || m.release || m.checked);
                  EXPECT_EQ(m.generation, 1u);
                  EXPECT_EQ(m.installed, installed_1);
                  EXPECT_FALSE(fs::exists(data / "session.json"));
                }},
        Applied{"ExpiredWhilePlayingKeepsTheGame", Stage::Playing,
                [] { return Msg::Checked{kv_core::fail(net::NetError{net::NetError::Expired{}})}; },
                Stage::Playing,
                [](const Model& m, const fs::path&) {
                  // While Playing, expiry still drops the token but leaves the game process and
                  // the stage alone.
                  EXPECT_EQ(m.message, "Please log in again.");
                  EXPECT_FALSE(m.token);
                  EXPECT_TRUE(m.game);
                }},
        Applied{"StageVerifying", Stage::Downloading, [] { return Msg::Stage{Stage::Verifying}; }, Stage::Verifying,
                [](const Model& m, const fs::path&) { EXPECT_EQ(*m.progress, 0u); }},
        Applied{"StageUnpacking", Stage::Verifying, [] { return Msg::Stage{Stage::Unpacking}; }, Stage::Unpacking,
                no_check},
        Applied{"StageOutsideAnInstallIsIgnored", Stage::Checking, [] { return Msg::Stage{Stage::Verifying}; },
                Stage::Checking, [](const Model& m, const fs::path&) { EXPECT_EQ(*m.progress, 500u); }},
        Applied{"Installed", Stage::Unpacking,
                [] { return Msg::Installed{Installed{"1.3.0", "ef34", "game/1.3.0-ef34/kelvarn"}}; }, Stage::Idle,
                [](const Model& m, const fs::path&) { EXPECT_EQ(m.installed->version, "1.3.0"); }},
        Applied{"InstallFailed", Stage::Downloading,
                [] { return Msg::Installed{kv_core::fail(std::string("Download stopped."))}; }, Stage::Idle,
                [](const Model& m, const fs::path&) {
                  // A failed install shows its error text and keeps the previous build.
                  EXPECT_EQ(m.message, "Download stopped.");
                  EXPECT_EQ(m.installed, installed_1);
                }},
        Applied{"Packs", Stage::Checking, [] { return Msg::Packs{std::vector<PackRow>{row("stone", "1.0")}}; },
                Stage::Checking,
                [](const Model& m, const fs::path&) {
                  // A pack list clears the looking flag and leaves the install stage as it was.
                  EXPECT_TRUE(m.packs_loaded);
                  EXPECT_FALSE(m.packs_looking);
                  EXPECT_EQ(m.packs, (std::vector<PackRow>{row("stone", "1.0")}));
                }},
        Applied{"PacksFailed", Stage::Idle,
                [] { return Msg::Packs{kv_core::fail(std::string("Can't reach the pack list."))}; },
                Stage::Idle,
                [](const Model& m, const fs::path&) {
                  // A failed lookup still counts as loaded, with the error in pack_message.
                  EXPECT_TRUE(m.packs_loaded);
                  EXPECT_EQ(m.pack_message, "Can't reach the pack list.");
                }},
        Applied{"PackDone", Stage::Downloading,
                [] { return Msg::PackDone{{row("stone", "1.1"), row("wood", std::nullopt)}, "Stone 1.1 is in the game."}; },
                Stage::Downloading,
                [](const Model& m, const fs::path&) {
                  // PackDone frees the pack slot, replaces all rows and sets the message while the
                  // download stage is untouched.
                  EXPECT_FALSE(m.pack_busy);
                  EXPECT_EQ(m.packs, (std::vector<PackRow>{row("stone", "1.1"), row("wood", std::nullopt)}));
                  EXPECT_EQ(m.pack_message, "Stone 1.1 is in the game.");
                }}),
    [](const testing::TestParamInfo<Applied>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, ResultsOfAnOlderGenerationAreDropped) {
  auto model = ready();
  model->stage = Stage::Checking;
  // Stamped with the generation in force now, as a job started at this point would be.
  const Sender old = model->sender.stamped(model->generation);
  // Moving the generation on makes everything sent through old stale.
  model->generation += 1;
  old.send(Msg::Checked{AccountCheck{ada, release_2}});
  old.send(Msg::Packs{std::vector<PackRow>{row("stone", "1.0")}});
  // Both results are dropped, so poll reports nothing applied and no state changes.
  EXPECT_FALSE(model->poll());
  EXPECT_EQ(model->stage, Stage::Checking);
  EXPECT_EQ(model->release, release_1);
  EXPECT_FALSE(model->packs_loaded);
}

TEST_F(ModelTest, PackRowsAreCopiedWhole) {
  const std::vector<PackRow> rows{row("stone", "1.0"), row("wood", std::nullopt)};
  // Rows equal to the input, element by element.
  EXPECT_EQ(PackRow::clone_all(rows), rows);
}

// How the game ended, and what the player is told.
struct GameEnd {
  const char* name;
  const char* script;
  // Expected message after the game ends; none for a clean exit.
  std::optional<std::string> message;
  friend void PrintTo(const GameEnd& g, std::ostream* os) { *os << g.name; }
};

class GameEnds : public ModelTest, public testing::WithParamInterface<GameEnd> {};

TEST_P(GameEnds, PollNoticesAndReturnsToIdle) {
  auto model = ready(GetParam().script);
  model->act(Action::Play{});
  // On failure, the start error held in message is printed.
  ASSERT_TRUE(model->game) << model->message.value_or("");
  EXPECT_EQ(model->stage, Stage::Playing);
  // game stays set until poll sees that the process has ended; settle polls until it is cleared or
  // 30 seconds pass.
  EXPECT_TRUE(settle(*model, [](const Model& m) { return !m.game; }));
  EXPECT_EQ(model->stage, Stage::Idle);
  EXPECT_EQ(model->message, GetParam().message);
  // Once the end has been handled, a further poll has nothing to apply.
  EXPECT_FALSE(model->poll()) << "nothing more to notice";
}

// A nonzero exit and death by signal give the same message, while exit 0 gives none; $$ is the
// shell's own process id, so the script kills itself.
INSTANTIATE_TEST_SUITE_P(Model, GameEnds,
                         testing::Values(GameEnd{"Normally", "exit 0", std::nullopt},
                                         GameEnd{"WithAnError", "exit 1", "The game closed unexpectedly."},
                                         GameEnd{"ByASignal", "kill -KILL $$", "The game closed unexpectedly."}),
                         [](const testing::TestParamInfo<GameEnd>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, AGameThatWillNotStartLeavesTheStageIdle) {
  auto model = ready();
  // Clearing the execute bits makes starting the program fail.
  fs::permissions(temp / "data" / installed_1.program, fs::perms(0644));
  model->message = "old";
  model->act(Action::Play{});
  EXPECT_FALSE(model->game);
  EXPECT_EQ(model->stage, Stage::Idle);
  // The old message is replaced by one carrying the system error text.
  EXPECT_EQ(model->message, "The game would not start: Permission denied");
}

}  // namespace
}  // namespace kelvarn_launcher::model
