/*
 * Checks the menu measures: the icon size that fits a slot cell, and how the button, row, title
 * band, gap and slot cell sizes depend on input mode and the view's pixel scale.
 */
#include "kv_ui/menus/style.hpp"

#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MenuStyle, IconSizeInACell) {
  struct Case {
    float cell, icon;
  };
  // Icons grow in steps: 27 still gives 16 while 28 gives 24, and 33.5 gives 24 while 34 gives 32.
  // Below 18 the icon is the cell less 2, never under 1, and NaN counts as the smallest.
  for (const Case& c : {Case{18, 16}, Case{17, 15}, Case{1, 1}, Case{2, 1}, Case{-5, 1}, Case{27, 16}, Case{28, 24},
                        Case{33, 24}, Case{33.5f, 24}, Case{34, 32}, Case{36, 32}, Case{50, 48},
                        Case{std::numeric_limits<float>::quiet_NaN(), 1}})
    EXPECT_EQ(kv_ui::menus::icon_size(c.cell), c.icon) << c.cell;
}

TEST(MenuStyle, MeasuresGrowForFingersOnTouch) {
  struct Case {
    std::uint8_t mode;
    float pixel;
    float button, row, title, gap, cell;
  };
  using kv_ui::input_mode::mouse, kv_ui::input_mode::pad, kv_ui::input_mode::touch;
  kv_ui_test::ScreenRunner run;
  // Mouse and pad keep the base sizes at any scale. On touch, a size grows only once the scaled
  // finger target of 44 passes it: at 0.5, 44 × 0.5 = 22 raises the button and cell while the row
  // stays 26; at 0.8, 35.2 rounds up to 36.
  for (const Case& c : {Case{mouse, 1, 20, 26, 14, 28, 18}, Case{pad, 2, 20, 26, 14, 28, 18},
                        Case{touch, 0.25f, 20, 26, 14, 28, 18}, Case{touch, 0.5f, 22, 26, 14, 28, 22},
                        Case{touch, 0.8f, 36, 36, 20, 34, 36}, Case{touch, 1, 44, 44, 20, 34, 44}}) {
    run.view.input_mode = c.mode;
    run.view.pixel = c.pixel;
    const kv_ui::GameView view = run.view.view(run.registry.registry());
    EXPECT_EQ(kv_ui::menus::button_height(view), c.button) << int(c.mode) << " " << c.pixel;
    EXPECT_EQ(kv_ui::menus::row_height(view), c.row) << int(c.mode) << " " << c.pixel;
    EXPECT_EQ(kv_ui::menus::title_band(view), c.title) << int(c.mode) << " " << c.pixel;
    EXPECT_EQ(kv_ui::menus::gap(view), c.gap) << int(c.mode) << " " << c.pixel;
    EXPECT_EQ(kv_ui::menus::slot_cell(view), c.cell) << int(c.mode) << " " << c.pixel;
  }
}

}  // namespace
