#pragma once

// The records the game's menus read from the host's view and hand to it. The
// launcher leaves all of them empty.

#include <compare>

namespace kv_ui::menus {

// An entry of the saved-world list.
struct SavedWorld {};
// A backup of the world being edited.
struct Backup {};
// A game found on the local network.
struct LanGame {};
// An entry of the saved-server list.
struct SavedServer {};
// A saved server's answer to a status request.
struct ServerStatus {};
// How far a world import has come.
struct ImportReport {};

// What the host has installed: skins, models, packs, mods, shaders and the
// pack shelf.
struct Content {
  // Nothing installed; lives as long as the program.
  static const Content& none();
};

// A world to create.
struct NewWorld {
  friend bool operator==(const NewWorld&, const NewWorld&) = default;
};

}  // namespace kv_ui::menus
