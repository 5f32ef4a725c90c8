// The model with its real jobs, against the loopback account service.

#include "kelvarn_launcher/model.hpp"
#include "kelvarn_launcher/state_files.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"
#include "model_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace kelvarn_launcher::model {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The loopback service's scenario: one account that can sign in by username or e-mail with
// password "pw" and gets token "tok-ada", plus the latest release 1.2.0.
json world() {
  return {{"accounts", json::array({{{"username", "Ada"},
                                     {"email", "ada@example.com"},
                                     {"password", "pw"},
                                     {"token", "tok-ada"}}})},
          {"release", {{"version", "1.2.0"}, {"file", "kelvarn.tar.gz"}, {"size", 1234}, {"sha256", "ab12cd"}}}};
}

// The request paths in the order the service received them.
std::vector<std::string> paths(const std::vector<kv_test::ServiceRequest>& requests) {
  std::vector<std::string> out;
  for (const auto& request : requests) out.push_back(request.path);
  return out;
}

class RealJobs : public testing::Test {
 protected:
  // For this fixture's life, ULVER_DATA points inside the temporary folder.
  RealJobs() { env.set("ULVER_DATA", (temp / "game-data").string()); }

  std::shared_ptr<Model> load(const std::string& server) { return Model::load(server, temp / "data"); }
  std::shared_ptr<Model> load() { return load(service.url()); }

  static bool idle(const Model& m) { return m.stage == Stage::Idle; }
  // A sign-in is through once its pack list has come in too.
  static bool signed_in(const Model& m) { return idle(m) && m.packs_loaded; }

  // The sign-out job reports nothing; it is done once the service has heard it.
  void wait_for_sign_out() {
    // Polls every 10 ms, up to 2000 times, which is about 20 seconds.
    for (int i = 0; i < 2000; ++i) {
      const auto seen = paths(service.requests());
      if (std::find(seen.begin(), seen.end(), "/api/launcher/logout") != seen.end()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the service never heard the sign-out";
  }

  kv_test::AccountService service{world().dump()};
  kv_test::TempDir temp;
  kv_test::ScopedEnv env;
};

// Signing in asks for login, account, latest and then the pack index. A later Check asks again
// only for account and latest.
TEST_F(RealJobs, SignInCheckAndSignOut) {
  auto model = load();
  model->act(Action::SignIn{"ada@example.com", "pw"});
  EXPECT_EQ(model->stage, Stage::SigningIn);
  ASSERT_TRUE(settle(*model, signed_in));
  EXPECT_EQ(model->message, std::nullopt);
  EXPECT_EQ(model->token, "tok-ada");
  EXPECT_EQ(model->account, ada);
  EXPECT_EQ(model->release, release_1);
  EXPECT_TRUE(model->checked);
  EXPECT_EQ(read_session(temp / "data"), (Saved{"tok-ada", ada}));

  model->act(Action::Check{});
  EXPECT_EQ(model->stage, Stage::Checking);
  ASSERT_TRUE(settle(*model, idle));
  EXPECT_EQ(paths(service.requests()),
            (std::vector<std::string>{"/api/launcher/login", "/api/launcher/account", "/api/launcher/latest",
                                      "/packs/index.json", "/api/launcher/account", "/api/launcher/latest"}));

  // Signing out clears the model and the session file at once, before the service has heard the
  // request.
  model->act(Action::SignOut{});
  EXPECT_FALSE(model->token || model->account || model->release || model->checked);
  EXPECT_FALSE(fs::exists(temp / "data/session.json"));
  wait_for_sign_out();
  const auto requests = service.requests();
  EXPECT_EQ(requests.back().method, "POST");
  EXPECT_EQ(requests.back().headers.at("Authorization"), "Bearer");
  EXPECT_EQ(requests.back().status, 200);
}

// Signs in by username. The message shown is the service's own sentence.
TEST_F(RealJobs, AWrongPasswordShowsTheServicesSentence) {
  auto model = load();
  model->act(Action::SignIn{"Ada", "not it"});
  ASSERT_TRUE(settle(*model, signed_in));
  EXPECT_EQ(model->message, "That e-mail address or password is not right.");
  EXPECT_FALSE(model->token);
  EXPECT_FALSE(fs::exists(temp / "data/session.json"));
  // The pack list is asked for all the same; this service has none.
  EXPECT_EQ(model->pack_message, "Can't reach the pack list. Check your connection.");
  EXPECT_EQ(paths(service.requests()), (std::vector<std::string>{"/api/launcher/login", "/packs/index.json"}));
}

TEST_F(RealJobs, AnUnreachableServiceIsSaidSo) {
  std::string gone;
  {
    // Started and destroyed inside the block, so its URL names a port nothing listens on.
    kv_test::AccountService stopped("{}");
    gone = stopped.url();
  }
  auto model = load(gone);
  model->act(Action::SignIn{"Ada", "pw"});
  ASSERT_TRUE(settle(*model, idle));
  EXPECT_EQ(model->message, "Can't reach Kelvarn. Check your connection.");
}

// The service does not know "tok-old". Loading with a saved session goes straight to Checking,
// without any action.
TEST_F(RealJobs, ASavedSessionThatExpiredIsForgottenAtStartUp) {
  ASSERT_TRUE(write_session(temp / "data", Saved{"tok-old", ada}));
  auto model = load();
  EXPECT_EQ(model->stage, Stage::Checking);
  ASSERT_TRUE(settle(*model, idle));
  EXPECT_EQ(model->message, "Please log in again.");
  EXPECT_FALSE(model->token || model->account);
  EXPECT_FALSE(fs::exists(temp / "data/session.json"));
}

// The saved e-mail is stale. The check replaces the account with the service's and writes it back
// to the session.
TEST_F(RealJobs, ASavedSessionIsCheckedAtStartUp) {
  ASSERT_TRUE(write_session(temp / "data", Saved{"tok-ada", {"Ada", "old@example.com"}}));
  auto model = load();
  ASSERT_TRUE(settle(*model, idle));
  EXPECT_EQ(model->account, ada);
  EXPECT_EQ(model->release, release_1);
  EXPECT_EQ(read_session(temp / "data"), (Saved{"tok-ada", ada}));
}

}  // namespace
}  // namespace kelvarn_launcher::model
