#pragma once

// The rows the game's menus read from the host's view. The host keeps them and
// lists them in the order it wants shown; the launcher leaves all of them empty.

#include "kv_ui/shelf/shelf.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kv_core::options {
struct Options;
}

namespace kv_ui::menus {

// The most characters a world's name holds.
inline constexpr std::size_t world_name_chars = 32;

// A saved world.
struct SavedWorld {
  std::string id;  // the world's folder or key, carried by every request about it
  std::string name;
  std::uint64_t last_played = 0;  // seconds since 1970; 0: never played
  std::uint64_t size = 0;         // bytes on disk
  bool hardcore = false;
  std::uint8_t mode = 0;  // 0 creative, 1 survival, 2 adventure, 3 spectator
  std::uint8_t kind = 0;  // 0 default, 1 superflat, 2 large biomes, 3 amplified
};

// A backup of the world whose backups were last asked for.
struct Backup {
  std::string id;  // its third "_"-separated field says how it was made: "auto", "safety" or by the player
  std::uint64_t time = 0;  // seconds since 1970
  std::uint64_t size = 0;  // bytes
};

// A game found on the local network.
struct LanGame {
  std::string name;
  std::string address;
};

// A saved or featured server with what is known of its status.
struct ServerRow {
  struct Pending {};  // still being asked
  struct Answered {
    std::string description;
    std::uint32_t ping = 0;  // milliseconds
    std::uint16_t online = 0;
    std::uint16_t max_players = 0;
    bool compatible = false;  // runs this version of the game
  };
  struct Unreachable {
    std::string reason;
  };
  using Status = std::variant<Pending, Answered, Unreachable>;

  std::string name;
  std::string address;
  Status status;
};

// How far a world import has come, as the host reports it.
struct ImportReport {
  struct Progress {
    std::uint64_t done = 0;
    std::uint64_t all = 0;  // 0 while the world is still being read
  };
  struct Done {
    std::string world;  // the new world's id
    std::vector<std::string> lines;
  };
  struct Failed {
    std::string message;
  };

  std::variant<Progress, Done, Failed> status;
};

// What the host has found in the game's data folders, listed again after a
// rescan request.
struct InstalledContent {
  struct Pack {
    std::string file;
    std::string name;
    std::string description;
    std::optional<std::string> problem;
  };
  struct Mod {
    std::string id;
    std::string name;
    std::string description;
    std::optional<std::string> problem;
  };

  std::vector<std::string> skins;   // file names
  std::vector<std::string> models;  // model names
  std::vector<Pack> packs;
  std::vector<Mod> mods;
  std::vector<std::string> shaders;   // shader program file names
  std::vector<std::string> problems;  // reported by the game
  std::optional<std::string> profile_note;
  std::optional<std::string> model_note;
  std::optional<std::string> shader_note;
  // The offered packs, shared with the host's pack jobs; never null.
  std::shared_ptr<shelf::Shelf> shelf = std::make_shared<shelf::Shelf>();

  // Nothing installed and an empty shelf; lives as long as the program.
  static const InstalledContent& none();
};

// The skin selector of the player's figure: 254 their own body shape when the
// model named in the options loaded without a complaint, else 255 their own
// skin, else their outfit.
std::uint8_t figure_skin(const kv_core::options::Options& options, const InstalledContent& content);

}  // namespace kv_ui::menus
