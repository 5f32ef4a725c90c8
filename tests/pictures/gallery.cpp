/*
 * Shared support for picture tests. It builds the art once per process: the files are written out,
 * the scene registry is joined with their GUI, recipes and a raised helmet, and a font is loaded.
 * It keeps a single headless renderer and resizes it when a test asks for another window. Gallery
 * drives a ScreenRunner at a window's GUI scale, and each shoot renders one frame, checks it for
 * faults, hidden focus rings and repeats of an earlier shot, and can save it as a PNG.
 * survival_player fills a world's rows with a plausible survival player.
 */
#include "gallery.hpp"

#include "kelvarn_launcher/app/art.hpp"
#include "kv_core/png.hpp"
#include "kv_render/textures/sheet.hpp"
#include "kv_test/scene_registry.hpp"
#include "kv_test/temp_dir.hpp"
#include "look.hpp"
#include "shown.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace kv_pictures {

namespace {

// Recipes over the scene registry's items, for the recipe book and the grid.
constexpr std::string_view recipes_text = R"(
[[shapeless]]
result = 'stick'
count = 4
ingredients = ['dirt']
[[shaped]]
result = 'pickaxe'
pattern = ['SSS', ' T ', ' T ']
key = { S = 'stone', T = 'stick' }
[[shaped]]
result = 'helmet'
pattern = ['SSS', 'S S']
key = { S = 'stone' }
[[shaped]]
result = 'torch'
pattern = ['G', 'T']
key = { G = 'glowstone', T = 'stick' }
[[shapeless]]
result = 'glass'
ingredients = ['snow_block', 'snow_block']
[[shaped]]
result = 'bow'
pattern = [' TW', 'T W', ' TW']
key = { T = 'stick', W = 'leaves' }
[[shaped]]
result = 'fence'
pattern = ['TST', 'TST']
key = { T = 'stick', S = 'slab' }
[[shaped]]
result = 'lantern'
pattern = [' C ', 'CGC', ' C ']
key = { C = 'chain', G = 'glowstone' }
[[shapeless]]
result = 'arrow'
count = 4
ingredients = ['stick', 'glass']
)";

// Each step that fails records a test failure and returns an empty Art rather than going on. The
// recipes are loaded only once the registry is complete, since they are resolved against its
// items.
Art make_art() {
  // A function-local static, so the written folder outlives this call and stays valid for the Art
  // that refers to it.
  static const kv_test::TempDir data;  // lives as long as the process
  auto written = kelvarn_launcher::app::write_art(data.path());
  if (!written) {
    ADD_FAILURE() << written.error();
    return {};
  }
  // The carried registry is used only for its gui part. Everything else comes from the scene
  // registry.
  auto carried = kv_core::registry::Registry::load(*written);
  if (!carried) {
    ADD_FAILURE() << carried.error();
    return {};
  }
  kv_core::registry::Registry registry = *kv_test::scene_registry();
  registry.gui = std::move(carried->gui);
  // The scene's helmet guards the head, and sits on it: its shell stands at
  // the feet of the scene's armour stand.
  const kv_core::item::ItemId helmet = registry.item_id("helmet").value_or(0);
  registry.items[helmet].kind.protect = 3;
  // The garment is shared and const, so a copy is raised and a new shared_ptr stored in its place.
  // at throws if the helmet has no garment.
  kv_core::garment::Garment worn_high = *registry.garments.at(helmet);
  // Raises every piece by 24 on its second coordinate.
  for (kv_core::garment::Piece& piece : worn_high.pieces) piece.at[1] += 24;
  registry.garments[helmet] = std::make_shared<const kv_core::garment::Garment>(std::move(worn_high));
  const kv_core::recipes::Source file{"recipes/pictures", std::string(recipes_text)};
  // A span of one source, checked against the registry built above.
  kv_core::recipes::Loaded loaded = kv_core::recipes::Recipes::load({&file, 1}, registry);
  // Any warning from the recipes fails the test that first builds the art.
  EXPECT_EQ(loaded.warnings, std::vector<std::string>{});
  registry.recipes = std::move(loaded.recipes);

  auto font = kv_core::font::Font::load(*written / "font" / "default.txt");
  if (!font) {
    ADD_FAILURE() << font.error();
    return {};
  }
  return {*written, std::make_shared<const kv_core::registry::Registry>(std::move(registry)),
          std::make_shared<const kv_core::font::Font>(std::move(*font))};
}

// Two shots count as the same when these hashes match, so a collision between different pictures
// would also be reported as a repeat.
std::size_t hash_of(const kv_render::renderer::Picture& picture) {
  const std::string_view bytes(reinterpret_cast<const char*>(picture.bytes.data()), picture.bytes.size());
  return std::hash<std::string_view>{}(bytes);
}

void keep(const kv_render::renderer::Picture& picture, const std::string& name) {
  const char* folder = std::getenv("KV_TEST_PICTURES");
  // With KV_TEST_PICTURES unset or empty, nothing is written. A failed write fails the test.
  if (!folder || !*folder) return;
  const auto written = kv_core::png::write(std::filesystem::path(folder) / name, picture.width, picture.height,
                                           picture.bytes);
  EXPECT_TRUE(written) << written.error();
}

// What the host lists out of a world: three saved worlds, two servers, packs
// installed and offered, two mods.
void plausible_host(kv_ui_test::ViewBuilder& view) {
  // The same clock value as the world list tests. Home, for example, was played an hour, 3600 s,
  // before it.
  constexpr std::uint64_t now = 1'700'000'000;
  view.worlds = {
      {.id = "home", .name = "Home", .last_played = now - 3600, .size = 3'500'000, .mode = 1},
      {.id = "edge", .name = "The Edge", .last_played = now - 200'000, .size = 900'000, .hardcore = true, .mode = 1},
      {.id = "long",
       .name = "A World With A Name Long Enough",
       .last_played = now - 900'000,
       .size = 2'400'000'000,
       .kind = 1},
  };
  view.servers = {
      {"Friends", "friends.example.org",
       kv_ui::menus::ServerRow::Answered{"A quiet place to build", 48, 3, 20, true}},
      {"Old Box", "10.0.0.7:25565", kv_ui::menus::ServerRow::Unreachable{"Can't connect to server"}},
  };
  view.featured = {{"Kelvarn Mini Games", "games.kelvarn.invalid",
                    kv_ui::menus::ServerRow::Answered{"Brawl and Glide", 31, 57, 200, true}}};
  kv_ui::menus::InstalledContent& content = view.content;
  content.packs = {{"cosy.zip", "Cosy", "Warm colours for long nights", std::nullopt},
                   {"broken.zip", "Broken Pack", "", std::string("pack.toml is missing")}};
  content.mods = {{"more_lamps", "More Lamps", "Lamps in every colour", std::nullopt},
                  {"rails", "Rail Works", "Switches and signals for rails", std::nullopt}};
  content.shaders = {"warm_light.wgsl", "outline.wgsl"};
  // The shelf is shared and changed only through write, which here fills its offers and marks the
  // fetch as done.
  content.shelf = std::make_shared<kv_ui::shelf::Shelf>();
  content.shelf->write([](kv_ui::shelf::Contents& c) {
    c.offers = {{"cosy", "Cosy", "Warm colours for long nights", "1.1", std::string("1.0"), 2'400'000, true},
                {"crisp", "Crisp", "Sharp edges and clean light", "2.0", std::nullopt, 5'100'000, false}};
    c.fetch = kv_ui::shelf::Fetched{};
  });
}

}  // namespace

// Built on the first call only. A failure inside make_art is reported on the test that made that
// first call, and later tests get the same empty Art.
const Art& art() {
  static const Art made = make_art();
  return made;
}

// There is one renderer per process, made at the first window asked for. A later call with another
// size resizes it rather than making a new one.
kv_render::renderer::Renderer& renderer_for(Window window) {
  static std::optional<kv_render::renderer::Renderer> renderer;
  static Window size;
  if (!renderer) {
    auto made = kv_render::renderer::Renderer::headless(window.width, window.height, art().registry, art().folder);
    // Without a renderer no picture test can run, so the process stops.
    if (!made) {
      fmt::print(stderr, "no headless renderer: {}\n", made.error().text());
      std::abort();
    }
    renderer = std::move(*made);
    size = window;
  } else if (size.width != window.width || size.height != window.height) {
    renderer->resize(window.width, window.height);
    size = window;
  }
  return *renderer;
}

// The scale comes from the runner's options and the window. The view is the window in GUI units,
// so 1000 × 800 at scale 3 gives about 333.3 × 266.7, with one device pixel being 1/3 of a unit.
Gallery::Gallery(std::string screen, Window window)
    : run(art().registry, art().font),
      window(window),
      scale(kv_ui::Ui::scale_for(run.options, window.width, window.height)),
      screen_(std::move(screen)) {
  const float gui = static_cast<float>(scale);
  run.view.size = {static_cast<float>(window.width) / gui, static_cast<float>(window.height) / gui};
  run.view.pixel = 1 / gui;
  plausible_host(run.view);
}

// The returned reference is to picture_, which the next shoot overwrites. On a failed render,
// picture_ is returned as it was before the call.
const kv_render::renderer::Picture& Gallery::shoot(std::string_view state,
                                                  std::initializer_list<std::string_view> scrolled) {
  // For example, "frame-hud-1000x800" for the hud shot of a 1000 × 800 window.
  const std::string name = fmt::format("{}-{}-{}x{}", screen_, state, window.width, window.height);
  SCOPED_TRACE(name);
  run.draw();
  const kv_core::ui2d::DrawList& list = run.frame();
  kv_render::renderer::Renderer& renderer = renderer_for(window);
  // Asks the renderer to keep the frame as a picture for this render.
  renderer.want_picture = true;
  const auto drawn = renderer.render({world_, run.options, list, run.view.clock, scale});
  if (!drawn || !renderer.picture) {
    ADD_FAILURE() << (drawn ? "no picture" : drawn.error().text());
    return picture_;
  }
  picture_ = std::move(*renderer.picture);
  // Clears the kept picture so that a later render which makes none cannot pass the check above
  // with this one.
  renderer.picture.reset();

  // Labels in the scrolled areas are excluded from some of these fault checks.
  for (const std::string& fault : faults({list, run.view.size, *renderer.sheet, *art().font, scrolled}))
    ADD_FAILURE() << fault;
  for (const std::string& fault : hidden_focus_rings(picture_, list, scale)) ADD_FAILURE() << fault;
  // Each state's hash is kept for the life of the Gallery. A shot that matches an earlier one
  // fails and names that state.
  const auto [same, fresh] = seen_.emplace(hash_of(picture_), std::string(state));
  if (!fresh) ADD_FAILURE() << "looks the same as " << same->second;
  keep(picture_, name + ".png");
  return picture_;
}

// The draw afterwards makes run.frame() show the result of the click.
void Gallery::press(std::string_view label) {
  run.click(label);
  run.draw();
}

void Gallery::press_picture(std::string_view picture) {
  const std::optional<kv_core::ui2d::Rect> bounds = kv_ui_test::picture_bounds(run.frame(), picture);
  if (!bounds) {
    ADD_FAILURE() << "no picture " << picture << " in the last frame";
    return;
  }
  // Clicks the middle of the picture's bounds. Bounds at (10, 10) sized 20 × 20 give (20, 20).
  run.click(bounds->x + bounds->w / 2, bounds->y + bounds->h / 2);
  run.draw();
}

void Gallery::type(std::string_view text) {
  run.text(text);
  run.draw();
}

// An item missing from the registry falls back to item id 0.
void survival_player(kv_ui_test::WorldRows& world) {
  const kv_core::registry::Registry& registry = *art().registry;
  const auto stack = [&](std::string_view item, std::uint8_t count) {
    return kv_core::item::ItemStack{registry.item_id(item).value_or(0), count, std::nullopt};
  };
  kv_ui::InWorld& record = world.record;
  record.game_mode = 1;
  record.difficulty = 2;
  record.health = 13;  // six and a half hearts
  record.stamina = 0.6f;
  record.show_players = true;
  record.score_title = "Gems";

  // 36 empty slots. Slots 0 to 8 are the hotbar.
  world.inventory.slots.assign(36, std::nullopt);
  const char* hotbar[] = {"pickaxe", "stone", "dirt", "torch", "bow", "arrow", "glass", "stick", "grass"};
  std::uint8_t count = 1;
  // Counts rise with the slot: the pickaxe gets 1 and the grass gets 9.
  for (std::size_t i = 0; i < 9; ++i) world.inventory.slots[i] = stack(hotbar[i], count++);
  world.inventory.slots[12] = stack("leaves", 40);
  world.inventory.slots[20] = stack("snow_block", 64);
  // Slot 1 holds the stone.
  world.inventory.selected = 1;
  world.inventory.worn[0] = stack("helmet", 1);
  world.inventory.worn[1] = stack("parachute", 1);
  world.inventory.offhand = stack("torch", 12);

  world.survival.experience = 200;
  world.survival.effects = {{1200, 2, {0}}, {300, 1, {1}}};
  world.chat = {{"Welcome to the meadow!", 2, 0}, {"<Robin> meet at the lake", 4, 1},
                {"Robin found a gem", 5, 2}};
  world.players = {{"Player", 1}, {"Robin", 1}, {"Sam", 0}};
  world.side_lines = {{"Robin", 12}, {"Player", 7}, {"Sam", 3}};
}

}  // namespace kv_pictures
