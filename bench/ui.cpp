// One frame of a launcher-like screen, on the launcher's own art in its
// 760 × 520 window at GUI scale 2: a panel, a text field holding text and
// text entry, six buttons, a two-tab strip and a scroll list of 50 labelled
// rows with its scrollbar. The UI runs it every frame, so a frame must
// stay far below the frame budget and, once warm, allocate nothing.
//
// The reference copies the same paints into a reused draw list: the least any
// UI producing this frame could cost.

#include "kv_core/font.hpp"
#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/ui.hpp"
#include "ui_support.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using kv_core::ui2d::Rect;


class LauncherLike final : public kv_ui::screen::Screen {
 public:
  LauncherLike() {
    for (int i = 0; i < 50; ++i) rows_.push_back("Texture pack number " + std::to_string(i + 1) + " by its maker");
    field_.set("player@example.com");
  }

  static constexpr Rect field_rect{20, 46, 200, 20};

  void run(kv_ui::cx::Cx& cx) override {
    const float w = cx.view.size[0], h = cx.view.size[1];
    cx.panel({10, 10, w - 20, h - 20});
    const std::string_view tabs[] = {"Game", "Texture Packs"};
    cx.tab_strip(1, {20, 20, w - 40, 20}, tabs, tab_);
    const char* buttons[] = {"Play", "Install", "Cancel", "Sign Out", "Find Packs", "Open Folder"};
    for (std::uint64_t i = 0; i < 6; ++i)
      cx.button(10 + i, {20 + 58 * static_cast<float>(i), h - 44, 54, 20}, buttons[i]);
    cx.text_field(2, field_rect, field_, "E-mail or user name");
    const Rect list{20, 72, w - 52, h - 122};
    cx.scroll_area(3, list, Rect{w - 30, list.y, 10, list.h}, scroll_, 12.0f * static_cast<float>(rows_.size()), 12,
                   [&](kv_ui::cx::Cx& rows) {
                     const float top = list.y - std::round(scroll_.offset);
                     for (std::size_t i = 0; i < rows_.size(); ++i)
                       rows.label({list.x, top + 12 * static_cast<float>(i), list.w, 12}, rows_[i],
                                  kv_ui::style::white);
                   });
  }

 private:
  std::vector<std::string> rows_;
  std::size_t tab_ = 0;
  kv_ui::widgets::text_field::TextField field_;
  kv_ui::widgets::scroll::Scroll scroll_;
};

struct Setup {
  std::shared_ptr<const kv_core::registry::Registry> registry;
  std::shared_ptr<const kv_core::font::Font> font;
  kv_core::options::Options options;

  Setup() {
    kv_bench::Art art = kv_bench::Art::load("kv-bench-ui");
    registry = std::make_shared<const kv_core::registry::Registry>(std::move(art.registry));
    font = std::make_shared<const kv_core::font::Font>(std::move(art.font));
  }

  // A Ui showing the screen, its field taking text.
  std::unique_ptr<kv_ui::Ui> ui() {
    auto made = std::make_unique<kv_ui::Ui>(registry, font);
    made->push_boxed(std::make_unique<LauncherLike>());
    const kv_ui::GameView shown = view();
    made->draw(shown, options);
    const std::array<float, 2> at{LauncherLike::field_rect.x + 5, LauncherLike::field_rect.y + 5};
    made->event(kv_core::ui2d::UiEvent::PointerDown{0, false, at, 0}, shown, options);
    made->event(kv_core::ui2d::UiEvent::PointerUp{0, false, at, 0}, shown, options);
    return made;
  }

  kv_ui::GameView view() const {
    const float scale = static_cast<float>(kv_ui::Ui::scale_for(options, 760, 520));
    return {.registry = *registry, .clock = 1, .size = {760 / scale, 520 / scale}, .pixel = 1 / scale};
  }
};

void BM_UiDraw(benchmark::State& state) {
  Setup setup;
  const std::unique_ptr<kv_ui::Ui> ui = setup.ui();
  const kv_ui::GameView view = setup.view();
  ui->draw(view, setup.options);
  if (!ui->text_entry()) state.SkipWithError("the field does not take text");
  kv_bench::time_frames(state, *ui, view, setup.options);
}
BENCHMARK(BM_UiDraw);

void BM_CopyPaintsReference(benchmark::State& state) {
  Setup setup;
  const std::unique_ptr<kv_ui::Ui> ui = setup.ui();
  kv_bench::copy_paints(state, ui->draw(setup.view(), setup.options));
}
BENCHMARK(BM_CopyPaintsReference);

}  // namespace
