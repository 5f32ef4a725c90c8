// One frame of the creative inventory page on the launcher's own art, with
// 1,200 generated items, in a 760 × 520 window at GUI scale 2, the mouse
// resting on a catalog cell so that its tooltip is built every frame: (a) a
// tab of 1,000 items, (b) the search tab with a query that 700 items match.
// Each frame must stay within 0.5 ms and, once warm, allocate nothing. One
// query change (a pass that finds the search tab's items again) is measured
// beside it.
//
// The reference copies the same paints into a reused draw list: the least any
// UI producing this frame could cost.

#include "kv_core/font.hpp"
#include "kv_core/item_file.hpp"
#include "kv_core/options.hpp"
#include "kv_core/player.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/inventory/catalog.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/inventory/screen.hpp"
#include "kv_ui/ui.hpp"
#include "ui_support.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using kv_core::ui2d::UiEvent;
namespace creative = kv_ui::inventory::creative;

constexpr int building_items = 1000, other_items = 200;
constexpr std::string_view query = "stone";  // every building item from 300 on, and every other item

// 1,000 building blocks, 300 of them bricks and 700 stones, and 200 stone tools.
std::string generated_items() {
  std::string text;
  for (int i = 0; i < building_items; ++i)
    text += fmt::format("[[item]]\nid = 'block_{0}'\nname = '{1} {0}'\ntab = 'building'\n", i,
                        i < 300 ? "Brick Block" : "Stone Block");
  for (int i = 0; i < other_items; ++i)
    text += fmt::format("[[item]]\nid = 'tool_{0}'\nname = 'Stone Tool {0}'\ntab = 'tools'\nstack = 1\n", i);
  return text;
}

struct Setup {
  std::shared_ptr<const kv_core::registry::Registry> registry;
  std::shared_ptr<const kv_core::font::Font> font;
  kv_core::options::Options options;
  kv_core::player::Inventory inventory;
  kv_ui::InWorld world;

  Setup() {
    kv_bench::Art art = kv_bench::Art::load("kv-bench-inventory");
    const auto items = kv_core::item::read_item_file(generated_items());
    if (!items) std::abort();
    for (const kv_core::definition::Value& entry : items->item) art.registry.add_item(*kv_core::item::read_item(entry));
    registry = std::make_shared<const kv_core::registry::Registry>(std::move(art.registry));
    font = std::make_shared<const kv_core::font::Font>(std::move(art.font));
    inventory.slots.resize(36);
    inventory.slots[0] = kv_core::item::ItemStack{*registry->item_id("block_5"), 12, std::nullopt};
    world.inventory = &inventory;
    world.game_mode = 0;
  }

  kv_ui::GameView view() const {
    const float scale = static_cast<float>(kv_ui::Ui::scale_for(options, 760, 520));
    return {.world = &world, .registry = *registry, .clock = 1, .size = {760 / scale, 520 / scale}, .pixel = 1 / scale};
  }

  // A Ui showing the page on tab `tab`, the mouse resting on the first
  // catalog cell; on the search tab the query typed.
  std::unique_ptr<kv_ui::Ui> ui(std::uint64_t tab) {
    auto made = std::make_unique<kv_ui::Ui>(registry, font);
    made->shared().memory.get<kv_ui::inventory::catalog::CreativeMemory>().tab = tab;
    made->push_boxed(std::make_unique<kv_ui::inventory::InventoryScreen>());
    const kv_ui::GameView shown = view();
    made->draw(shown, options);
    made->draw(shown, options);  // now it takes typed text
    if (tab == creative::search_tab) made->event(UiEvent::Text{std::string(query)}, shown, options);
    const kv_core::ui2d::Rect grid = creative::layout(shown, false).grid;
    made->event(UiEvent::PointerMove{false, {grid.x + 9, grid.y + 9}, 0}, shown, options);
    return made;
  }
};

const kv_ui::inventory::InventoryScreen& page(const kv_ui::Ui& ui) {
  return static_cast<const kv_ui::inventory::InventoryScreen&>(*ui.stack().back().screen);
}

void BM_CreativePage(benchmark::State& state) {
  Setup setup;
  const std::unique_ptr<kv_ui::Ui> ui = setup.ui(static_cast<std::uint64_t>(state.range(0)));
  const kv_ui::GameView view = setup.view();
  ui->draw(view, setup.options);
  if (page(*ui).tab_items.size() < 600) state.SkipWithError("too few items shown");
  kv_bench::time_frames(state, *ui, view, setup.options);
  state.counters["items"] = static_cast<double>(page(*ui).tab_items.size());
}
BENCHMARK(BM_CreativePage)->ArgName("tab")->Arg(0)->Arg(creative::search_tab)->Unit(benchmark::kMicrosecond);

// Typing one more letter and taking it back: two query changes an iteration.
void BM_CreativeQueryChange(benchmark::State& state) {
  Setup setup;
  const std::unique_ptr<kv_ui::Ui> ui = setup.ui(creative::search_tab);
  const kv_ui::GameView view = setup.view();
  const UiEvent letter{UiEvent::Text{"s"}};
  const UiEvent erase{UiEvent::Key{true, false, false, false, {kv_core::ui2d::UiKey::Backspace}}};
  for (auto _ : state) {
    ui->event(letter, view, setup.options);
    ui->event(erase, view, setup.options);
  }
  state.counters["change"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreativeQueryChange)->Unit(benchmark::kMicrosecond);

void BM_CopyPaintsReference(benchmark::State& state) {
  Setup setup;
  const std::unique_ptr<kv_ui::Ui> ui = setup.ui(static_cast<std::uint64_t>(state.range(0)));
  const kv_core::ui2d::DrawList& frame = ui->draw(setup.view(), setup.options);
  kv_bench::copy_paints(state, frame);
}
BENCHMARK(BM_CopyPaintsReference)->ArgName("tab")->Arg(0)->Arg(creative::search_tab)->Unit(benchmark::kMicrosecond);

}  // namespace
