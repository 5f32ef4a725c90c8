// One frame of the heads-up display in a survival world with no screen open,
// on the launcher's own art at 380 × 260 GUI pixels: a full hotbar, chat of 20
// messages of which 10 lines show (two messages wrapped), nine effects, a hint
// of four pieces with placeholders, a weapon with its marks and a boss bar.
// The display runs every frame of play, so it must stay far below the frame
// budget and, once warm, allocate nothing. The frame with everything on
// (score panel, 61 players, details and titles) is measured too, and
// allocates nothing once warm either.
//
// The reference copies the same paints into a reused draw list: the least any
// display producing this frame could cost.

#include "kv_core/font.hpp"
#include "kv_core/item_file.hpp"
#include "kv_core/options.hpp"
#include "kv_core/player.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/ui.hpp"
#include "ui_support.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kv_ui::hud::ChatMessage;

constexpr const char* hotbar_items[] = {"apple", "bread",   "torch",  "stone", "ladder",
                                        "rope",  "lantern", "shovel", "bucket"};

// The rows the view points at, kept for the whole run.
struct World {
  kv_core::player::Inventory inventory;
  kv_ui::hud::SurvivalState survival;
  std::vector<ChatMessage> chat;
  std::vector<kv_ui::hud::DamageMark> damage{{12.5f, 0.1f}, {3.25f, 0.4f}, {7, 0.7f}};
  std::vector<kv_ui::hud::PlayerEntry> players;
  std::vector<std::string> details;
  std::vector<kv_ui::hud::SideLine> side_lines;
  kv_ui::InWorld record;

  World(const kv_core::registry::Registry& registry, bool everything) {
    for (const char* id : hotbar_items)
      inventory.slots.push_back(kv_core::item::ItemStack{*registry.item_id(id), 12, std::nullopt});
    survival.experience = 250;
    survival.mana = 60;
    survival.boss_bar = kv_ui::hud::BossBar{"The Thunderhead", 0.6f, 1};
    for (std::uint8_t kind = 0; kind < 9; ++kind)
      survival.effects.push_back({static_cast<std::uint32_t>(150 + 400 * kind), static_cast<std::uint8_t>(1 + kind % 3),
                                  kv_core::survival::effects::Effect{kind}});
    const std::string long_line = "this message is long enough that the chat panel has to wrap it onto a second line";
    for (int i = 0; i < 20; ++i)
      chat.push_back({i == 14 || i == 17 ? long_line : "message number " + std::to_string(i) + " from a friend",
                      static_cast<float>(20 - i) * 0.5f, static_cast<std::uint8_t>(i % 4)});

    record.inventory = &inventory;
    record.survival = &survival;
    record.chat = chat;
    record.hint = "{use} to open the chest  ·  {alt} to break it  ·  {sneak} + {use} to place  ·  {wheel} to pick";
    record.weapon = kv_ui::hud::WeaponView{
        .damage = damage, .hit_age = 0.3f, .hit_kind = 1, .reserve = 90, .spread = 4, .loaded = 7, .magazine = 30};
    record.health = 15;
    record.stamina = 0.7f;
    record.game_mode = 1;
    if (!everything) return;

    for (int i = 0; i < 61; ++i) players.push_back({"Player" + std::to_string(i), static_cast<std::uint8_t>(i % 4)});
    for (int i = 0; i < 6; ++i) details.push_back("Detail line " + std::to_string(i));
    side_lines = {{"Alice", 12}, {"Bob", 7},     {"#red", 3},
                  {"#blue", 5},  {"#clock", 95}, {"#feed:Alice took the flag", 0}};
    record.players = players;
    record.details = details;
    record.side_lines = side_lines;
    record.score_title = "Capture the Flag";
    record.show_players = true;
    record.title = "Round Two";
    record.subtitle = "Fight!";
    record.title_fade = 1;
  }
};

struct Setup {
  std::shared_ptr<const kv_core::registry::Registry> registry;
  std::shared_ptr<const kv_core::font::Font> font;
  kv_core::options::Options options;
  std::unique_ptr<World> world;
  std::unique_ptr<kv_ui::Ui> ui;

  explicit Setup(bool everything) {
    kv_bench::Art art = kv_bench::Art::load("kv-bench-hud");
    // The launcher's art holds pictures, not items: the hotbar's are added.
    for (const char* id : hotbar_items) {
      kv_core::item::RawItem item;
      item.id = id;
      art.registry.add_item(item);
    }
    registry = std::make_shared<const kv_core::registry::Registry>(std::move(art.registry));
    font = std::make_shared<const kv_core::font::Font>(std::move(art.font));
    world = std::make_unique<World>(*registry, everything);
    ui = std::make_unique<kv_ui::Ui>(registry, font);
  }

  kv_ui::GameView view() const {
    return {.world = &world->record, .registry = *registry, .clock = 100, .size = {380, 260}, .pixel = 0.5f};
  }
};

void hud_frame(benchmark::State& state, bool everything) {
  Setup setup(everything);
  const kv_ui::GameView view = setup.view();
  setup.ui->draw(view, setup.options);
  if (!setup.ui->stack().empty()) state.SkipWithError("a screen opened over the world");
  kv_bench::time_frames(state, *setup.ui, view, setup.options);
}

void BM_HudFrame(benchmark::State& state) { hud_frame(state, false); }
BENCHMARK(BM_HudFrame);

// What the rarer panels add.
void BM_HudFrameEverythingOn(benchmark::State& state) { hud_frame(state, true); }
BENCHMARK(BM_HudFrameEverythingOn);

void BM_CopyHudPaintsReference(benchmark::State& state) {
  Setup setup(false);
  kv_bench::copy_paints(state, setup.ui->draw(setup.view(), setup.options));
}
BENCHMARK(BM_CopyHudPaintsReference);

}  // namespace
