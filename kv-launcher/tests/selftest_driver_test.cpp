// The self-test's steps over the real launcher screen and a headless renderer.

#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"
#include "selftest/driver.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvarn_launcher::selftest {
namespace {

// Each test gets a fresh temporary folder, its own environment and a driver started in SetUp.
class SelfTestDriver : public testing::Test {
 protected:
  // The variables are set in the constructor so they are in place before SetUp calls start. The
  // service URL points at loopback port 9.
  SelfTestDriver() {
    // Signed out, so nothing is asked of the service.
    env.set("KELVARN_LAUNCHER_DATA", (temp / "launcher").string())
        .set("KELVARN_SERVER_URL", "http://127.0.0.1:9")
        .set("ULVER_DATA", (temp / "game").string())
        .set("ULVER_LANG", "en");
  }

  // The ASSERT stops the test if start fails, so every test body may dereference driver.
  void SetUp() override {
    auto started = start(temp / "pictures");
    ASSERT_TRUE(started) << started.error();
    driver.emplace(std::move(*started));
  }

  // Members are destroyed in reverse order: the driver first, then the environment is restored,
  // then the folder goes.
  kv_test::TempDir temp;
  kv_test::ScopedEnv env;
  std::optional<Driver> driver;
};

TEST_F(SelfTestDriver, WaitsUntilTheConditionHolds) {
  int asked = 0;
  // The condition is polled every millisecond until it holds or ten seconds pass. Its third call
  // returns true, so it runs exactly three times.
  EXPECT_TRUE(wait_until(*driver, "asked thrice", [&](const model::Model&) { return ++asked == 3; },
                         std::chrono::seconds(10), std::chrono::milliseconds(1)));
  EXPECT_EQ(asked, 3);
}

TEST_F(SelfTestDriver, TimesOutNamingTheWaitTheStageAndTheMessage) {
  const auto never = [](const model::Model&) { return false; };
  // With a zero timeout the wait fails at once, and the error names the wait, then the stage and
  // message in debug form.
  kv_core::Status waited = wait_until(*driver, "refused", never, std::chrono::milliseconds(0));
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error(), "timed out waiting to be refused: Idle, None");

  // The quote and newline in the message appear escaped inside Some(...).
  driver->model().message = "Try \"again\"\nlater.";
  waited = wait_until(*driver, "installed", never, std::chrono::milliseconds(30), std::chrono::milliseconds(1));
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error(), R"(timed out waiting to be installed: Idle, Some("Try \"again\"\nlater."))");
}

TEST_F(SelfTestDriver, PressMainNeedsAMainButton) {
  // While a download runs the Game tab shows a Stop button and no main button.
  driver->model().account = model::Account{"tester", "tester@example.com"};
  driver->model().stage = model::Stage::Downloading;
  const kv_core::Status pressed = press_main(*driver);
  ASSERT_FALSE(pressed);
  EXPECT_EQ(pressed.error(), "there is no main button on this screen");
}

// substr(1, 3) checks the "PNG" bytes of the file signature.
TEST_F(SelfTestDriver, PictureWritesThePngThenItsStateLine) {
  std::filesystem::create_directories(temp / "pictures");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(picture(*driver, "1-signed-out.png"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "1-signed-out.png: Idle, account None, installed None, message None\n");
  EXPECT_EQ(kv_test::read_file(temp / "pictures/1-signed-out.png").substr(1, 3), "PNG");

  // With the folder missing, the write fails with the system's error text and no state line is
  // printed.
  driver->folder = temp / "missing";
  testing::internal::CaptureStdout();
  const kv_core::Status failed = picture(*driver, "2-wrong-password.png");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "No such file or directory");
}

}  // namespace
}  // namespace kelvarn_launcher::selftest
