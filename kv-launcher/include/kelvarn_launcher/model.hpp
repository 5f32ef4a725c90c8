#pragma once

// The launcher's whole working state, on the main thread only: the session,
// the account and release, the installed game and the running one, the pack
// list and the state of every slow job. The screen reads its fields and
// hands it one Action per click; `poll`, once a frame, applies what the jobs
// sent back and notices when the game has ended.

#include "kelvarn_launcher/jobs.hpp"
#include "kelvarn_launcher/messages.hpp"
#include "kelvarn_launcher/records.hpp"
#include "kv_core/process.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kelvarn_launcher::model {

// Where the screen drew something, in its own pixels.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool operator==(const Rect&) const = default;
};

// A request of the screen (or of the self-test). Requests that the model's
// state does not allow are dropped without a word.
struct Action {
  struct SignIn {
    std::string login;
    std::string password;
  };
  struct Check {};
  struct Install {};
  struct Cancel {};
  struct Play {};
  struct SignOut {};
  struct FindPacks {};
  struct InstallPack {
    std::string id;
  };
  struct RemovePack {
    std::string id;
  };
  using Request = std::variant<SignIn, Check, Install, Cancel, Play, SignOut, FindPacks, InstallPack, RemovePack>;

  template <class R>
    requires std::is_constructible_v<Request, R&&>
  Action(R&& chosen) : request(std::forward<R>(chosen)) {}

  Request request;
};

class Model {
 public:
  // Reads the saved session and the install record; with a saved session the
  // account check and the pack list start at once. `start_job` runs the
  // model's jobs; tests hand in their own.
  static std::shared_ptr<Model> load(std::string server, std::filesystem::path data_dir,
                                     StartJob start_job = start_on_thread);

  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  void act(Action action);
  // Applies what the jobs sent and notices the game's end, without waiting.
  // True when anything changed.
  bool poll();
  // Ends the session: stops the download, drops every result of the jobs
  // started so far and deletes session.json.
  void forget();
  // Keeps the session in session.json; a failure is only logged.
  void save();
  // The service offers a release other than the installed one.
  bool update_available() const { return installed && release && installed->sha256 != release->sha256; }

  Sender sender;
  Receiver receiver;
  std::string server;
  std::filesystem::path data_dir;
  std::vector<PackRow> packs;
  std::optional<std::string> pack_busy;     // the pack being installed
  std::optional<std::string> pack_message;  // shown under the pack list
  bool packs_loaded = false;                // a pack list result came in this session
  bool packs_looking = false;               // the pack list is being fetched
  std::filesystem::path game_dir;
  std::optional<std::string> token;
  std::optional<Account> account;
  std::optional<Release> release;  // from the last successful check
  std::optional<Installed> installed;
  std::optional<std::string> message;  // the Game tab's status
  std::optional<kv_core::process::Child> game;
  SharedCounter progress;
  SharedFlag cancel;
  SharedCounter pack_progress;
  std::uint64_t generation = 0;
  // How many games Play has started, however soon each ended: the
  // self-test tells by it that its Play press started one.
  std::uint64_t games_started = 0;
  std::optional<Rect> main_button;  // written by the screen
  std::optional<Rect> packs_tab;    // written by the screen
  bool checked = false;             // a check succeeded in this session
  bool password_focus = false;      // written by the screen
  Stage stage = Stage::Idle;

 private:
  Model(Channel channel, StartJob start_job);

  // Idle, or Playing while the game runs.
  Stage settled() const;
  // The pack requests, with their guards.
  void find_packs();
  void install_pack(const std::string& id);
  void remove_pack(const std::string& id);
  void apply(Msg::Payload& payload);
  // Shows a failed request's error; an expired session is forgotten first.
  void fail(const net::NetError& error, Stage own);

  StartJob start_job_;
};

}  // namespace kelvarn_launcher::model
