#include "kelvarn_launcher/selftest.hpp"

#include "kv_core/unicode.hpp"
#include "selftest/debug_form.hpp"
#include "selftest/driver.hpp"

#include <fmt/core.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace kelvarn_launcher::selftest {
namespace {

using kv_core::ui2d::UiKey;
using model::Model;
using model::Stage;

// Typed before the right password, so the pictures show a refusal.
constexpr std::string_view wrong_password = "not the password";

// The variable's value when it is set and UTF-8 text.
std::optional<std::string> text_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !kv_core::unicode::is_valid(value)) return std::nullopt;
  return value;
}

// What the waits wait for. A status message ends the waits for signing in
// and installing too, so that their picture shows the failure.
bool refused(const Model& m) { return m.stage == Stage::Idle && m.message; }
bool signed_in(const Model& m) { return m.account && m.stage == Stage::Idle && (m.checked || m.message); }
bool shown_the_packs(const Model& m) { return m.packs_loaded && !m.packs_looking; }
bool given_a_pack(const Model& m) { return !m.pack_busy; }
bool installed(const Model& m) {
  return m.stage == Stage::Idle &&
         (m.message || (m.installed && (!m.release || m.release->sha256 == m.installed->sha256)));
}
bool finished_playing(const Model& m) { return m.stage == Stage::Idle; }

kv_core::Status sign_in(Driver& driver, const std::string& login, const std::string& password) {
  if (auto done = picture(driver, "1-signed-out.png"); !done) return done;
  if (auto done = type(driver, login); !done) return done;
  if (auto done = key(driver, UiKey::Tab); !done) return done;
  if (auto done = type(driver, wrong_password); !done) return done;
  if (auto done = key(driver, UiKey::Enter); !done) return done;
  if (auto done = wait_until(driver, "refused", refused); !done) return done;
  if (auto done = picture(driver, "2-wrong-password.png"); !done) return done;
  // The refused attempt emptied the field, which still takes typed text.
  if (auto done = type(driver, password); !done) return done;
  if (auto done = picture(driver, "3-typed.png"); !done) return done;
  return key(driver, UiKey::Enter);
}

// Opens the Packs tab, installs the first pack when asked to, and goes back
// to the Game tab, which lies left of the Packs tab.
kv_core::Status visit_packs(Driver& driver, model::Rect packs_tab, bool install_first) {
  if (auto done = click(driver, packs_tab); !done) return done;
  if (auto done = wait_until(driver, "shown the packs", shown_the_packs); !done) return done;
  if (auto done = picture(driver, "4p-packs.png"); !done) return done;
  if (install_first && !driver.model().packs.empty()) {
    driver.model().act(model::Action::InstallPack{driver.model().packs.front().offer.id});
    if (auto done = wait_until(driver, "given a pack", given_a_pack); !done) return done;
    if (auto done = picture(driver, "4q-pack-installed.png"); !done) return done;
  }
  packs_tab.x -= packs_tab.width + 4;
  return click(driver, packs_tab);
}

kv_core::Status install_or_update(Driver& driver) {
  if (driver.model().update_available()) {
    if (auto done = picture(driver, "4b-update.png"); !done) return done;
  }
  if (auto done = press_main(driver); !done) return done;
  if (auto done = picture(driver, "5a-downloading.png"); !done) return done;
  if (auto done = wait_until(driver, "installed", installed); !done) return done;
  return picture(driver, "5-installed.png");
}

kv_core::Status play(Driver& driver) {
  const std::uint64_t started_before = driver.model().games_started;
  if (auto done = press_main(driver); !done) return done;
  // After a failed update the main button reads Update, not Play. Whether
  // the press started the game is not read from the stage: a game that
  // ended within the press's frame has already been seen to end.
  const Model& model = driver.model();
  if (model.games_started == started_before) {
    return kv_core::fail(fmt::format("pressed Play but the game did not start: {}, {}", stage_name(model.stage),
                                     debug_form(model.message)));
  }
  if (auto done = picture(driver, "6-playing.png"); !done) return done;
  if (auto done = wait_until(driver, "finished playing", finished_playing); !done) return done;
  return picture(driver, "7-after.png");
}

}  // namespace

kv_core::Status run(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return kv_core::fail(error.message());
  const std::optional<std::string> login = text_variable("FM_TEST_LOGIN");
  if (!login) return kv_core::fail("set FM_TEST_LOGIN");
  const std::optional<std::string> password = text_variable("FM_TEST_PASSWORD");
  if (!password) return kv_core::fail("set FM_TEST_PASSWORD");
  const bool install_first_pack = std::getenv("FM_TEST_PACK") != nullptr;

  kv_core::Result<Driver> started = start(folder);
  if (!started) return kv_core::fail(std::move(started.error()));
  Driver& driver = *started;
  for (int i = 0; i < 2; ++i) {
    if (auto done = frame(driver); !done) return done;
  }

  if (!driver.model().account) {
    if (auto done = sign_in(driver, *login, *password); !done) return done;
  }
  if (auto done = wait_until(driver, "signed in", signed_in); !done) return done;
  if (auto done = picture(driver, "4-signed-in.png"); !done) return done;
  if (const std::optional<model::Rect> packs_tab = driver.model().packs_tab) {
    if (auto done = visit_packs(driver, *packs_tab, install_first_pack); !done) return done;
  }
  const Model& model = driver.model();
  if (model.release && (!model.installed || model.update_available())) {
    if (auto done = install_or_update(driver); !done) return done;
  }
  if (driver.model().installed) return play(driver);
  return {};
}

}  // namespace kelvarn_launcher::selftest
