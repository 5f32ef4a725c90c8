/*
 * Tests for the texture-packs screen and the free helpers behind it. `toggle_enabled`,
 * `move_enabled`, `size_text` and `pack_picture` are checked as plain functions on sample inputs.
 * The screen is driven through a `PacksRun` runner whose view holds the installed packs and a
 * `shelf::Shelf`. The shelf carries fetch state, offers, download progress, a message and a rescan
 * flag, and it is written from the test (and in one case from a second thread) while the screen
 * reads snapshots of it on each draw.
 */
#include "kv_ui/menus/packs.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/shelf/shelf.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fmt/format.h>
#include <thread>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::InstalledContent;
using kv_ui::menus::packs::PacksScreen;
namespace packs = kv_ui::menus::packs;
namespace shelf = kv_ui::shelf;

struct PacksRun : ScreenRunner {
  Call open_screen() { return open(std::make_unique<PacksScreen>(false)); }
  std::optional<Seen<Paint::Text>> text(std::string_view shown) { return find_text(frame(), shown); }
  // Assumes the view's content already holds a shelf; the pointer is dereferenced unchecked.
  shelf::Shelf& shelf() { return *view.content.shelf; }
  // The texts in the order drawn.
  std::vector<std::string> texts() {
    std::vector<std::string> all;
    for (const Seen<Paint::Text>& text : seen<Paint::Text>(frame())) all.emplace_back(text.paint.text);
    return all;
  }
  // Whether a button with that label is drawn greyed out.
  bool greyed(std::string_view label) {
    const std::optional<Seen<Paint::Text>> found = text(label);
    EXPECT_TRUE(found) << label;
    // Returns false when the label is missing as well, after recording a failure.
    return found && found->paint.color == kv_ui::style::disabled;
  }
};

InstalledContent::Pack pack(std::string file, std::optional<std::string> problem = std::nullopt) {
  return {.file = file,
          .name = fmt::format("{} pack", file),
          .description = fmt::format("about {}", file),
          .problem = std::move(problem)};
}

// Every offer has version "2" and size 0, so its info line starts "2 1 KB". `installed` is the
// version already on disk, and `newer` marks an offer that can update it.
shelf::Offer offer(std::string id, std::optional<std::string> installed = std::nullopt, bool newer = false) {
  return {.id = id,
          .name = fmt::format("{} offer", id),
          .description = "",
          .version = "2",
          .installed_version = std::move(installed),
          .size = 0,
          .newer = newer};
}

TEST(Packs, ToggleAndMoveEditTheEnabledList) {
  using List = std::vector<std::string>;
  const struct {
    List before;
    std::string_view name;
    List after;
  } toggles[] = {
      {{"a.zip"}, "b.zip", {"b.zip", "a.zip"}},
      {{"b.zip", "a.zip", "b.zip"}, "b.zip", {"a.zip"}},
  };
  for (const auto& t : toggles) {
    List list = t.before;
    packs::toggle_enabled(list, t.name);
    EXPECT_EQ(list, t.after) << t.name;
  }

  const std::vector<std::string_view> shown{"a.zip", "c.zip"};
  const struct {
    std::string_view name;
    int step;
    List after;
  } moves[] = {
      {"c.zip", -1, {"c.zip", "gone.zip", "a.zip"}},  // the uninstalled entry keeps its place
      {"a.zip", 1, {"c.zip", "gone.zip", "a.zip"}},  {"a.zip", -1, {"a.zip", "gone.zip", "c.zip"}},  // already first
      {"c.zip", 1, {"a.zip", "gone.zip", "c.zip"}},                                                  // already last
      {"x.zip", 1, {"a.zip", "gone.zip", "c.zip"}},                                                  // not shown
  };
  for (const auto& m : moves) {
    List list{"a.zip", "gone.zip", "c.zip"};
    packs::move_enabled(list, shown, m.name, m.step);
    EXPECT_EQ(list, m.after) << m.name << " " << m.step;
  }
}

TEST(Packs, SwitchedOnPacksComeFirstInTheirOrder) {
  PacksRun run;
  run.view.content.packs = {pack("a.zip"), pack("b.zip"), pack("c.zip")};
  run.options.packs = {"b.zip", "gone.zip", "a.zip"};
  const Call opened = run.open_screen();
  // Opening the screen asks the host to rescan the installed content.
  EXPECT_EQ(opened.requests(), (Actions{{UiActionKind::RescanContent}}));
  std::vector<std::string> names;
  for (const std::string& text : run.texts())
    if (text.ends_with(" pack")) names.push_back(text);
  // The switched-on packs come first in list order, skipping "gone.zip", which is not installed;
  // the remaining packs follow.
  EXPECT_EQ(names, (std::vector<std::string>{"b.zip pack", "a.zip pack", "c.zip pack"}));

  // Only "a.zip", the second switched-on row, has an Up button. Pressing it swaps "a.zip" with
  // "b.zip" around the untouched "gone.zip".
  EXPECT_EQ(run.click("Up").requests(), options_changed) << "the one Up: the second switched-on row's";
  EXPECT_EQ(run.options.packs, (std::vector<std::string>{"a.zip", "gone.zip", "b.zip"}));
  run.draw();
  // The button shows the pack's current state, so "Off" here belongs to "c.zip". Clicking it
  // switches the pack on by putting it at the front of the list.
  EXPECT_EQ(run.click("Off").requests(), options_changed);
  EXPECT_EQ(run.options.packs, (std::vector<std::string>{"c.zip", "a.zip", "gone.zip", "b.zip"}));
  // Leaving the screen by back asks the host to reload the content.
  EXPECT_EQ(run.back().requests(), (Actions{{UiActionKind::ReloadContent}}));
}

TEST(Packs, APackWithAProblemCanGoOffButNotOn) {
  PacksRun run;
  run.view.content.packs = {pack("a.zip", "a.zip: no pack.toml")};
  run.options.packs = {"a.zip"};
  run.open_screen();
  // The problem text is drawn in the problem colour under the pack.
  EXPECT_EQ(run.text("a.zip: no pack.toml")->paint.color, kv_ui::menus::problem);
  EXPECT_EQ(run.click("On").requests(), options_changed);
  EXPECT_TRUE(run.options.packs.empty());
  run.draw();
  // Once off, a pack with a problem has a greyed "Off" button, and clicking it neither queues
  // anything nor edits the list.
  EXPECT_TRUE(run.greyed("Off"));
  EXPECT_TRUE(run.click("Off").requests().empty());
  EXPECT_TRUE(run.options.packs.empty());
}

TEST(Packs, GetMoreFetchesUnlessTheOffersAreIn) {
  const struct {
    shelf::Fetch fetch;
    bool fetches;
    std::string_view note;
  } cases[] = {
      {shelf::NotFetched{}, true, "Looking for packs..."},
      {shelf::Fetching{}, true, "Looking for packs..."},
      {shelf::Failed{"The website did not answer."}, true, "The website did not answer."},
      {shelf::Fetched{}, false, "You have every pack the website offers."},
  };
  for (const auto& c : cases) {
    PacksRun run;
    run.shelf().write([&](shelf::Contents& contents) { contents.fetch = c.fetch; });
    run.open_screen();
    const Call switched = run.click("Get More");
    EXPECT_EQ(switched.requests(), c.fetches ? Actions{{UiActionKind::FetchPacks}} : Actions{}) << c.note;
    run.draw();
    EXPECT_TRUE(run.text(c.note)) << c.note;
    run.click("Installed");
    EXPECT_EQ(run.click("Get More").requests(), c.fetches ? Actions{{UiActionKind::FetchPacks}} : Actions{})
        << "again: " << c.note;
  }
}

// Opens the Get More tab on fetched offers.
void open_get_more(PacksRun& run, std::vector<shelf::Offer> offers) {
  // The shelf is marked fetched before the screen opens, so entering Get More queues no fetch; the
  // draw makes the tab's rows visible to the clicks that follow.
  run.shelf().write([&](shelf::Contents& contents) {
    contents.fetch = shelf::Fetched{};
    contents.offers = std::move(offers);
  });
  run.open_screen();
  run.click("Get More");
  run.draw();
}

TEST(Packs, OffersReadTheirStateAndEveryButtonWaitsForADownload) {
  PacksRun run;
  open_get_more(run, {offer("jade"), offer("delve", "1", true), offer("sakura", "2")});
  // "jade" is not installed, "delve" is installed at 1 with a newer offer, and "sakura" already
  // has version 2. Each line reads accordingly.
  EXPECT_TRUE(run.text("2 1 KB"));
  EXPECT_TRUE(run.text("2 1 KB (you have 1)"));
  EXPECT_TRUE(run.text("2 installed"));
  for (const std::string_view label : {"Install", "Update", "Refresh", "Remove"}) EXPECT_FALSE(run.greyed(label));
  // Update asks the host to install the offer by its id.
  EXPECT_EQ(run.click("Update").requests(), (Actions{{UiActionKind::InstallPack, std::string("delve")}}));

  // While a download is set, every offer button is greyed and ignores clicks, and a status line
  // plus a progress fill are drawn.
  run.shelf().write([](shelf::Contents& contents) { contents.download = shelf::Download{"delve", 0.5f}; });
  run.draw();
  for (const std::string_view label : {"Install", "Update", "Refresh", "Remove"}) EXPECT_TRUE(run.greyed(label));
  EXPECT_TRUE(run.click("Install").requests().empty());
  EXPECT_TRUE(std::ranges::any_of(run.texts(), [](const std::string& text) {
    // The status text is cut to half the panel width, so only its start is matched.
    return text.starts_with("Downloading delve off");  // fitted to half the width
  }));
  EXPECT_TRUE(std::ranges::any_of(seen<Paint::Fill>(run.frame()), [](const Seen<Paint::Fill>& fill) {
    return fill.paint.color == kv_ui::menus::progress_fill && fill.paint.rect.h == 2;
  })) << "the bar half full";
}

TEST(Packs, RemoveTakesThePackOutOfTheEnabledListFirst) {
  PacksRun run;
  run.options.packs = {"jade.zip", "@jade", "other.zip", "jade.zip"};
  open_get_more(run, {offer("jade", "2")});
  // `OptionsChanged` comes before `RemovePack`. Every "jade.zip" entry, duplicates included, is
  // taken out, while "@jade" and "other.zip" stay.
  EXPECT_EQ(run.click("Remove").requests(),
            (Actions{{UiActionKind::OptionsChanged}, {UiActionKind::RemovePack, std::string("jade")}}));
  EXPECT_EQ(run.options.packs, (std::vector<std::string>{"@jade", "other.zip"}));
}

TEST(Packs, SizesAreKilobytesBelowAMebibyte) {
  const struct {
    std::uint64_t bytes;
    std::string_view text;
  } cases[] = {
      {0, "1 KB"}, {1, "1 KB"}, {1025, "2 KB"}, {1'048'575, "1024 KB"}, {1'048'576, "1.0 MB"}, {1'572'864, "1.5 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(packs::size_text(c.bytes), c.text) << c.bytes;
}

TEST(Packs, PackPicturesGoByName) {
  const struct {
    std::string_view name, picture;
  } cases[] = {
      {"@jade", "pack_jade"},        {"christmas.zip.zip", "pack_christmas"},
      {"other.zip", "pack_default"}, {"@@sakura.zip", "pack_sakura"},
      {"delve", "pack_delve"},       {"jade.zip.txt", "pack_default"},
  };
  for (const auto& c : cases) EXPECT_EQ(packs::pack_picture(c.name), c.picture) << c.name;

  PacksRun run;
  // Only `pack_jade` is registered. It is 16 by 16 but drawn at 32 by 32, while the unregistered
  // default picture draws nothing.
  run.registry.gui("pack_jade", 16, 16);
  run.view.content.packs = {pack("jade.zip"), pack("other.zip")};
  run.open_screen();
  const std::vector<Seen<Paint::Image>> images = seen<Paint::Image>(run.frame());
  const auto jade = std::ranges::find(images, std::string_view("pack_jade"),
                                      [](const Seen<Paint::Image>& image) { return image.paint.name_text(); });
  ASSERT_NE(jade, images.end());
  EXPECT_EQ(jade->paint.rect.w, 32);
  EXPECT_EQ(jade->paint.rect.h, 32);
  EXPECT_FALSE(picture_bounds(run.frame(), "pack_default")) << "a missing picture draws nothing";
}

TEST(Packs, ARescanOnTheShelfIsPassedOnOnce) {
  PacksRun run;
  open_get_more(run, {});
  run.shelf().write([](shelf::Contents& contents) { contents.rescan = true; });
  // The shelf's rescan flag becomes one `RescanContent` on the next draw and is cleared on the
  // shelf, so the following draw asks for nothing.
  EXPECT_EQ(run.draw().requests(), (Actions{{UiActionKind::RescanContent}}));
  EXPECT_FALSE(run.shelf().snapshot().rescan);
  EXPECT_TRUE(run.draw().requests().empty());
}

TEST(Packs, TheStatusLineNamesTheOfferWhileTheShelfChanges) {
  PacksRun run;
  open_get_more(run, {offer("a0")});
  std::atomic<bool> stop = false;
  // A second thread keeps replacing the offers and the download, always with matching ids, while
  // the main thread draws.
  std::thread writer([&] {
    for (int round = 1; !stop; ++round) {
      const std::string id = fmt::format("p{}", round % 7);
      run.shelf().write([&](shelf::Contents& contents) {
        contents.offers = {offer(id)};
        contents.download = shelf::Download{id, static_cast<float>(round % 10) / 10};
      });
    }
  });
  for (int frame = 0; frame < 200; ++frame) {
    run.draw();
    for (const std::string& text : run.texts()) {
      if (!text.starts_with("Downloading")) continue;
      // Every drawn status line must end in an offer's name. This checks that the download and the
      // offers it names are read from the same shelf state.
      EXPECT_TRUE(text.ends_with(" offer...")) << text;
    }
  }
  // The atomic flag ends the writer loop, and the join waits for it before `run` goes out of
  // scope.
  stop = true;
  writer.join();
}

TEST(Packs, TheMessageShowsWithoutADownload) {
  PacksRun run;
  run.shelf().write([](shelf::Contents& contents) { contents.message = "Installed jade."; });
  open_get_more(run, {offer("jade", "2")});
  const std::optional<Seen<Paint::Text>> message = run.text("Installed jade.");
  ASSERT_TRUE(message);
  // With no download, the shelf message is drawn in panel text colour without a shadow.
  EXPECT_EQ(message->paint.color, kv_ui::menus::panel_text);
  EXPECT_FALSE(message->paint.shadow);
  // Open Folder asks the host to open the "resourcepacks" folder, and Done here queues no
  // requests.
  EXPECT_EQ(run.click("Open Folder").requests(),
            (Actions{{UiActionKind::OpenFolder, std::string_view("resourcepacks")}}));
  EXPECT_EQ(run.click("Done").requests(), Actions{});
}

}  // namespace
