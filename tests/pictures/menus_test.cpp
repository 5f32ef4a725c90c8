/*
 * Drives the menu screens through their states with clicks and typing, and pictures each state.
 * The menus are shot at two window sizes and the title at three.
 */
#include "gallery.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace kv_pictures {
namespace {

class Title : public ::testing::TestWithParam<Window> {};
class Menus : public ::testing::TestWithParam<Window> {};

TEST_P(Title, Menu) {
  Gallery shots("title", GetParam());
  shots.shoot("menu");
}

TEST_P(Menus, WorldListEditAndDelete) {
  Gallery shots("worlds", GetParam());
  // Press looks for its label in the last frame, so a first draw gives it the title screen to
  // click in.
  shots.run.draw();
  shots.press("Singleplayer");
  shots.shoot("first");
  shots.press("The Edge");
  shots.shoot("selected");
  shots.press("A World With A Name Long Enough");
  shots.press("Edit");
  // The long world name sits in the edit screen's name field, which scrolls it within its clip.
  shots.shoot("edit", {"A World With A Name Long Enough"});
  shots.run.back();
  // The draw after back gives the next press a frame of the world list in which to find Delete.
  shots.run.draw();
  shots.press("Delete");
  shots.shoot("confirm");
}

TEST_P(Menus, CreateWorld) {
  Gallery shots("create", GetParam());
  shots.run.draw();
  shots.press("Singleplayer");
  shots.press("Create New World");
  // The name field holds New World, which may scroll within its clip.
  shots.shoot("game", {"New World"});
  shots.press("Game Rules...");
  shots.shoot("rules");
  shots.press("Done");
  shots.press("World");
  shots.shoot("world");
  shots.press("Type: Default");
  shots.shoot("superflat");
  shots.press("Edit Layers...");
  shots.shoot("layers");
  shots.press("Done");
  shots.press("Maps");
  shots.shoot("maps");
}

TEST_P(Menus, OptionsAndTheirPages) {
  Gallery shots("options", GetParam());
  shots.run.draw();
  shots.press("Options...");
  shots.shoot("menu");
  // Each page is opened, shot and left with Done; the loop counts on that Done landing back on the
  // options menu for the next section.
  for (const auto& [section, state] : {std::pair{"Video...", "video"}, std::pair{"Atmosphere...", "atmosphere"},
                                       std::pair{"Sound...", "sound"}, std::pair{"Touch...", "touch"},
                                       std::pair{"Accessibility...", "accessibility"}}) {
    shots.press(section);
    shots.shoot(state);
    shots.press("Done");
  }
  shots.press("Mouse and Keys...");
  shots.shoot("mouse");
  shots.press("Key Bindings...");
  shots.shoot("keys");
  // Two Dones: one off the key bindings, one off the mouse page.
  shots.press("Done");
  shots.press("Done");
  shots.press("Controller...");
  shots.shoot("controller");
  shots.press("Button Layout...");
  shots.shoot("layout");
}

TEST_P(Menus, ProfilePacksAndMods) {
  Gallery shots("content", GetParam());
  shots.run.draw();
  shots.press("Options...");
  shots.press("Your Character...");
  shots.shoot("profile", {"Zev"});
  shots.press("Done");
  shots.press("Texture Packs...");
  shots.shoot("packs");
  shots.press("Get More");
  shots.shoot("offers");
  shots.press("Done");
  shots.press("Mods...");
  shots.press("Off");  // the first mod switched on
  shots.shoot("mods");
  shots.press("Done");
  shots.press("Shaders...");
  shots.shoot("shaders");
}

TEST_P(Menus, MultiplayerServerFormAndImport) {
  Gallery shots("servers", GetParam());
  shots.run.draw();
  shots.press("Multiplayer");
  shots.shoot("list", {"Zev"});
  shots.press("Add Server");
  shots.shoot("add");
  shots.press("Kelvarn Server");
  shots.type("Lake House");
  shots.shoot("typed", {"Lake House"});
  shots.run.back();
  shots.run.draw();
  shots.press("Back");
  shots.press("Singleplayer");
  shots.press("Import Minecraft World");
  shots.shoot("import");
  shots.press("New World");
  shots.type("Old Realm");
  shots.press("Import");
  // Hands the screen a progress report directly, so the importing state has something to show
  // before the shot.
  shots.run.ui.import_status({kv_ui::menus::ImportReport::Progress{3, 12}});
  shots.shoot("importing");
}

TEST_P(Menus, TypingScreenOfAFieldWithThePad) {
  Gallery shots("typing", GetParam());
  shots.run.draw();
  shots.press("Multiplayer");
  shots.press("Add Server");
  // Switching to pad input is followed by a draw, so that the form shot and the next pad press see
  // the pad's frame.
  shots.run.view.input_mode = kv_ui::input_mode::pad;
  shots.run.draw();
  shots.shoot("form");
  shots.run.pad(4);
  shots.run.draw();
  shots.shoot("keyboard");
  shots.type("Lake House");
  shots.shoot("typed", {"Lake House"});
}

TEST_P(Menus, CreditsAndChangelog) {
  Gallery shots("texts", GetParam());
  shots.run.draw();
  shots.press("Credits");
  shots.shoot("credits");
  shots.press("Done");
  shots.press("What's New");
  shots.shoot("changelog");
}

INSTANTIATE_TEST_SUITE_P(Windows, Title, ::testing::Values(small, medium, large), window_name);
// Menus run at medium and large only, while the title also runs at small; each instance is named
// by its window's width.
INSTANTIATE_TEST_SUITE_P(Windows, Menus, ::testing::Values(medium, large), window_name);

}  // namespace
}  // namespace kv_pictures
