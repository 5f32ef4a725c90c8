/*
 * Tests the inventory slot widgets, the carried stack, the player figure and the touch hint. Each
 * test opens a screen whose draw callback calls the widget on a ScreenRunner, then feeds pointer
 * or pad input, draws a frame and inspects the recorded paints. The helpers covered and texts_from
 * reduce a draw list to the bounding box of one picture's images, or to the texts from a given one
 * onward. SlotBench and FigureBench each own a runner, and tests that vary the input mode build a
 * fresh runner or bench per case so that no input state carries between cases. FigureBench::open
 * reads whether the view has a world when the screen is built, so the world must be set up before
 * it is called.
 */
#include "kv_ui/inventory/gestures.hpp"
#include "kv_ui/menus/style.hpp"

#include "harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kv_ui_test;
using kv_core::item::ItemStack;
using kv_core::wear::WearSlot;
using kv_ui::cx::Cx;

// The rectangle covered by the images of one picture; none without any.
std::optional<Rect> covered(const DrawList& list, std::string_view picture) {
  // Grows a union of every matching image rect. For example, (0, 0, 4, 4) and then (10, 2, 4, 4)
  // give right 14 and bottom 6, and so (0, 0, 14, 6).
  std::optional<Rect> box;
  for (const Paint::Image& image : paints_of<Paint::Image>(list)) {
    if (image.name_text() != picture) continue;
    const Rect r = image.rect;
    if (!box) {
      box = r;
      continue;
    }
    // Right and bottom are taken before x and y shrink, because the new width and height are
    // measured from the moved corner.
    const float right = std::max(box->x + box->w, r.x + r.w), bottom = std::max(box->y + box->h, r.y + r.h);
    box->x = std::min(box->x, r.x);
    box->y = std::min(box->y, r.y);
    box->w = right - box->x;
    box->h = bottom - box->y;
  }
  return box;
}

// The texts from the first one reading `first` on.
std::vector<std::string_view> texts_from(const DrawList& list, std::string_view first) {
  std::vector<std::string_view> all = texts(list);
  // When `first` never appears, find returns the end and the result is empty.
  return {std::ranges::find(all, first), all.end()};
}

// A runner with the kit's items at hand.
struct SlotBench {
  ItemStack stack_of(std::string_view item, std::uint8_t count = 1) {
    // The registry lookup is dereferenced without a check, so the name must be one of the kit's
    // items.
    return {*run.registry.registry().item_id(item), count, std::nullopt};
  }
  std::vector<Rect> item_rects() const {
    std::vector<Rect> found;
    for (const Paint::Item& item : paints_of<Paint::Item>(run.frame())) found.push_back(item.rect);
    return found;
  }

  ScreenRunner run;
};

class SlotWidgets : public testing::Test, public SlotBench {};

// At x 99.5 only half a pixel of the cell lies inside the 100-wide clip, and at 99.4 0.6 pixels
// do. The press at 99.7 falls on the cell in both cases, but it activates only the shown one. The
// hidden cell is still recorded, with id 7 and visible false.
TEST_F(SlotWidgets, ACellClippedToHalfAPixelIsOnlyAFocusItem) {
  struct Case {
    float x;
    bool shown;
  };
  for (const Case c : {Case{99.5f, false}, Case{99.4f, true}}) {
    ScreenRunner r;
    int activations = 0;
    r.open(running([&](Cx& cx) {
      // Kept in a named variable so that the clip covers the slot drawn below it.
      auto clipped = cx.clip_to({0, 0, 100, 100});
      if (cx.item_slot(7, {c.x, 10, 18, 18}, std::nullopt).activation) ++activations;
    }));
    r.click(99.7f, 15);
    r.draw();
    EXPECT_EQ(activations, c.shown ? 1 : 0) << c.x;
    EXPECT_EQ(covered(r.frame(), "ui_slot").has_value(), c.shown) << c.x;
    const auto& items = r.ui.state().previous_items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 7u);
    EXPECT_EQ(items[0].visible, c.shown) << c.x;
  }
}

// The highlight is one pixel inside the 18-pixel cell at (20, 50), so it covers (21, 51, 16, 16),
// the same rect the item icon gets. lit counts only fills with exactly that rect and colour, so it
// is 0 before the hover and 1 after.
TEST_F(SlotWidgets, AHoveredCellIsLitInsideItsEdge) {
  run.open(running([&](Cx& cx) { cx.item_slot(7, {20, 50, 18, 18}, stack_of("apple")); }));
  const auto lit = [&] {
    return std::ranges::count_if(paints_of<Paint::Fill>(run.frame()), [](const Paint::Fill& fill) {
      return fill.rect == Rect{21, 51, 16, 16} && fill.color == kv_core::Color::rgb(0xFFFBE8, 90);
    });
  };
  EXPECT_EQ(lit(), 0);
  run.move(25, 55);
  run.draw();
  EXPECT_EQ(lit(), 1);
  EXPECT_EQ(item_rects(), (std::vector{Rect{21, 51, 16, 16}}));
}

// The ring stands 3 pixels out on each side: 20 − 3 = 17, 50 − 3 = 47, and 18 + 6 = 24.
TEST_F(SlotWidgets, AFocusedCellHasItsRingAroundIt) {
  run.view.input_mode = kv_ui::input_mode::pad;
  run.open(running([&](Cx& cx) {
    cx.default_focus(7);
    cx.item_slot(7, {20, 50, 18, 18}, std::nullopt);
  }));
  run.draw();
  EXPECT_EQ(covered(run.frame(), "ui_focus"), (Rect{17, 47, 24, 24}));
}

// The ring stands 3 pixels out, over the cells beside the focused one: it is
// painted after them, in the clip it was drawn in.
TEST_F(SlotWidgets, AFocusedCellsRingLiesOverTheCellsBesideIt) {
  run.view.input_mode = kv_ui::input_mode::pad;
  const Rect list{0, 40, 100, 40};
  run.open(running([&](Cx& cx) {
    cx.default_focus(7);
    const auto clipped = cx.clip_to(list);
    cx.item_slot(7, {20, 50, 18, 18}, std::nullopt);
    cx.item_slot(8, {38, 50, 18, 18}, std::nullopt);
    cx.item_slot(9, {20, 68, 18, 18}, std::nullopt);
  }));
  run.draw();
  const std::vector<Seen<Paint::Image>> images = seen<Paint::Image>(run.frame());
  const auto is = [](std::string_view picture) {
    return [=](const Seen<Paint::Image>& image) { return image.paint.name_text() == picture; };
  };
  const auto ring = std::ranges::find_if(images, is("ui_focus"));
  ASSERT_NE(ring, images.end());
  // The search starts at the ring, so a cell image found after it would mean a cell covers the
  // ring.
  EXPECT_TRUE(std::find_if(ring, images.end(), is("ui_slot")) == images.end()) << "a cell is painted over the ring";
  EXPECT_EQ(ring->clip, list);
  EXPECT_EQ(covered(run.frame(), "ui_focus"), (Rect{17, 47, 24, 24}));
}

// The helmet's own tooltip gives the name and the armour line, and the extra line passed to
// item_slot comes last with its colour code unchanged.
TEST_F(SlotWidgets, TheExtraTooltipLineFollowsTheStacksLines) {
  run.open(running([&](Cx& cx) { cx.item_slot(7, {20, 50, 18, 18}, stack_of("helmet"), "\u00A77Off hand"); }));
  run.move(25, 55);
  run.draw();
  EXPECT_EQ(texts_from(run.frame(), "Helmet"),
            (std::vector<std::string_view>{"Helmet", "\u00A79+2 armour", "\u00A77Off hand"}));
}

// A stack of count 0, no stack and item id 0 all count as empty. Each shows its slot's picture 2
// pixels inside the 36-pixel cell, which gives 22, 52 and 32 × 32, along with the slot's name in
// the tooltip.
TEST_F(SlotWidgets, AnEmptyWornSlotShowsWhatGoesThere) {
  struct Case {
    WearSlot slot;
    std::optional<ItemStack> stack;
    std::string_view picture, line;
  };
  const Case cases[] = {{WearSlot::head, stack_of("helmet", 0), "ui_worn_head", "\u00A77Head"},
                        {WearSlot::feet, std::nullopt, "ui_worn_feet", "\u00A77Feet"},
                        {WearSlot::chest, ItemStack{0, 1, std::nullopt}, "ui_worn_chest", "\u00A77Chest"}};
  for (const Case& c : cases) {
    ScreenRunner r;
    r.open(running([&](Cx& cx) { cx.worn_slot(7, {20, 50, 36, 36}, c.slot, c.stack); }));
    r.move(25, 55);
    r.draw();
    EXPECT_EQ(covered(r.frame(), c.picture), (Rect{22, 52, 32, 32})) << c.picture;
    EXPECT_TRUE(find_text(r.frame(), c.line)) << c.line;
  }

  // A real helmet replaces the placeholder picture, and its icon takes the same inset rect.
  run.open(running([&](Cx& cx) { cx.worn_slot(7, {20, 50, 36, 36}, WearSlot::head, stack_of("helmet")); }));
  EXPECT_EQ(covered(run.frame(), "ui_worn_head"), std::nullopt);
  EXPECT_EQ(item_rects(), (std::vector{Rect{22, 52, 32, 32}}));
}

// With the mouse, the 16-pixel icon is centred on the pointer: 100 − 8 = 92. With the pad and a
// cell, the icon's inset place (21, 51) is lifted to (31, 41). With no cell, the origin's inset
// place (201, 101) is lifted to (211, 91).
TEST_F(SlotWidgets, TheCarriedStackSitsOnTheMouseOrLiftedOffThePadFocus) {
  struct Case {
    std::uint8_t mode;
    bool cell;  // the pad's focus goes to the one cell there is
    Rect icon;
  };
  using kv_ui::input_mode::mouse, kv_ui::input_mode::pad;
  // The lift is round(0.6 × 16) = 10 up and right of the cell at (20, 50),
  // or of the origin at (200, 100).
  for (const Case c : {Case{mouse, true, {92, 92, 16, 16}}, Case{pad, true, {31, 41, 16, 16}},
                       Case{pad, false, {211, 91, 16, 16}}}) {
    ScreenRunner r;
    r.view.input_mode = c.mode;
    const ItemStack apples = stack_of("apple", 3);
    r.open(running([&](Cx& cx) {
      // Without the cell there is nothing to focus, so the pad case falls back to the origin rect
      // given to carried.
      if (c.cell) cx.item_slot(7, {20, 50, 18, 18}, std::nullopt);
      cx.carried(18, apples, Rect{200, 100, 18, 18});
    }));
    if (c.mode == mouse) r.move(100, 100);
    r.draw();
    const auto items = paints_of<Paint::Item>(r.frame());
    ASSERT_EQ(items.size(), 1u) << int(c.mode);
    EXPECT_EQ(items[0].rect, c.icon) << int(c.mode);
    EXPECT_TRUE(find_text(r.frame(), "3")) << int(c.mode);
  }
}

// Without a stack in hand, the mouse tooltip sits 12 above the pointer at y 55. While the mouse
// carries a stack, no tooltip is drawn. Pad tooltips sit 21 above their anchor, which is the cell
// top at 50, or 40 once the carried stack lifts it.
TEST_F(SlotWidgets, TheCarriedStackDropsAFollowingTooltipAndRaisesAnAnchoredOne) {
  struct Case {
    std::uint8_t mode;
    bool carrying;
    std::optional<float> tooltip_y;
  };
  using kv_ui::input_mode::mouse, kv_ui::input_mode::pad;
  // One line is 17 high, placed 4 above its anchor: the cell at 50, or the stack lifted to 40.
  for (const Case c : {Case{mouse, false, 55 - 12}, Case{mouse, true, std::nullopt}, Case{pad, false, 50 - 21},
                       Case{pad, true, 40 - 21}}) {
    ScreenRunner r;
    r.view.input_mode = c.mode;
    const ItemStack apple = stack_of("apple");
    r.open(running([&](Cx& cx) {
      cx.default_focus(7);
      cx.item_slot(7, {20, 50, 18, 18}, apple);
      if (c.carrying) cx.carried(18, apple, std::nullopt);
    }));
    if (c.mode == mouse) r.move(25, 55);
    r.draw();
    const std::optional<Rect> tip = covered(r.frame(), "ui_tooltip");
    // Only the tooltip's top edge is compared, and an absent tooltip is compared as nullopt.
    EXPECT_EQ(tip ? std::optional(tip->y) : std::nullopt, c.tooltip_y) << int(c.mode) << c.carrying;
  }
}

// A figure in (100, 50, 60, 100): it looks from (130, 75).
struct FigureBench : SlotBench {
  static constexpr Rect area{100, 50, 60, 100};

  // The single focusable cell is the default focus, which gives pad mode a target to look at. turn
  // is the bench's own member, and the drag test reads it back after release.
  void open() {
    auto screen = running([this](Cx& cx) {
      cx.default_focus(7);
      cx.item_slot(7, focus_cell, std::nullopt);
      cx.player_figure(area, turn);
    });
    // Must be set before the screen is opened, so that a world emplaced on the view beforehand is
    // seen by the figure.
    screen->screen_flags.in_world = run.view.world.has_value();
    run.open(std::move(screen));
  }
  // Draws a new frame first, so any input since the last frame is applied. at(0) throws if no
  // figure was painted.
  Paint::Figure figure() {
    run.draw();
    const auto figures = paints_of<Paint::Figure>(run.frame());
    EXPECT_EQ(figures.size(), 1u);
    return figures.at(0);
  }

  kv_ui::inventory::FigureTurn turn;
  Rect focus_cell{0, 0, 18, 18};
};

class Figure : public testing::Test, public FigureBench {};

// With no pointer position the figure keeps a yaw of 18. A pointer at the look point (130, 75)
// gives 0, a pointer 50 pixels right gives a yaw of 22.5, and a pointer 50 down gives a pitch of
// 13.5. The pad case reaches the same 22.5 through the focused cell's centre.
TEST_F(Figure, LooksAtThePointerOrTheFocus) {
  struct Case {
    std::uint8_t mode;
    std::optional<std::array<float, 2>> target;  // the mouse, or the focused cell's centre
    float yaw, pitch;
  };
  using kv_ui::input_mode::mouse, kv_ui::input_mode::pad, kv_ui::input_mode::touch;
  for (const Case c : {Case{mouse, std::nullopt, 18, 0}, Case{touch, std::nullopt, 18, 0},
                       Case{mouse, std::array{130.0f, 75.0f}, 0, 0}, Case{mouse, std::array{180.0f, 75.0f}, 22.5f, 0},
                       Case{mouse, std::array{130.0f, 125.0f}, 0, 13.5f},
                       Case{pad, std::array{180.0f, 75.0f}, 22.5f, 0}}) {
    FigureBench f;
    f.run.view.input_mode = c.mode;
    // Places the 18-pixel cell so that its centre is the target: 180 − 9 = 171 and 75 − 9 = 66.
    if (c.mode == pad) f.focus_cell = {c.target->at(0) - 9, c.target->at(1) - 9, 18, 18};
    f.open();
    if (c.mode == mouse && c.target) f.run.move(c.target->at(0), c.target->at(1));
    const Paint::Figure shown = f.figure();
    EXPECT_NEAR(shown.yaw, c.yaw, 1e-4) << int(c.mode);
    EXPECT_NEAR(shown.pitch, c.pitch, 1e-4) << int(c.mode);
  }
}

// A 10-pixel drag gives 40 degrees, and the yaw stays after release. The second drag moves −5
// pixels, which is −20 degrees, taken from the 40 already there.
TEST_F(Figure, ADragTurnsItFourDegreesAPixelAndTheTurnStays) {
  open();
  run.move(130, 75);
  EXPECT_NEAR(figure().yaw, 0, 1e-4);
  run.press(130, 75);
  run.move(140, 75);
  EXPECT_NEAR(figure().yaw, 40, 1e-4);
  run.release(140, 75);
  EXPECT_NEAR(figure().yaw, 40, 1e-4);
  EXPECT_FALSE(turn.tracking);

  // A second drag starts from the turn it has.
  run.press(140, 75);
  run.move(135, 75);
  EXPECT_NEAR(figure().yaw, 20, 1e-4);
}

// In the world, the selected slot 1 holds the sword, so its id is the held item. The helmet in
// worn slot 1 appears shifted left 16 bits in worn. The figure's rect is 2 pixels inside the area,
// and the field picture covers the whole area.
TEST_F(Figure, ShowsWhatThePlayerHoldsAndWears) {
  open();
  Paint::Figure shown = figure();
  EXPECT_EQ(shown.held, std::nullopt);  // no world
  EXPECT_EQ(shown.worn, 0u);

  FigureBench in_world;  // its screen opens in the world
  in_world.run.view.world.emplace();
  kv_core::player::Inventory& inventory = in_world.run.view.world->inventory;
  inventory.slots = {std::nullopt, stack_of("sword")};
  inventory.selected = 1;
  inventory.worn[1] = stack_of("helmet");
  in_world.open();
  shown = in_world.figure();
  EXPECT_EQ(shown.creature, std::nullopt);  // the player
  EXPECT_EQ(shown.variant, 0);
  EXPECT_EQ(shown.held, stack_of("sword").item);
  EXPECT_EQ(shown.worn, std::uint64_t{stack_of("helmet").item} << 16);
  EXPECT_EQ(shown.rect, (Rect{102, 52, 56, 96}));
  EXPECT_EQ(covered(in_world.run.frame(), "ui_field"), area);
}

// The expected selector comes from the model, skin, outfit and note options taken together. With
// neither model nor skin, and also with a model that has a note but no skin, the outfit number
// passes through unchanged.
TEST_F(Figure, TheSkinFollowsTheOptionsAndTheModelsNote) {
  struct Case {
    std::string model, skin;
    std::optional<std::string> note;
    std::uint8_t outfit, selector;
  };
  for (const Case& c : {Case{"", "", std::nullopt, 2, 2}, Case{"knight", "", std::nullopt, 2, 0xFE},
                        Case{"knight", "me.png", std::nullopt, 2, 0xFE}, Case{"knight", "me.png", "broken", 2, 0xFF},
                        Case{"knight", "", "broken", 1, 1}, Case{"", "me.png", std::nullopt, 0, 0xFF}}) {
    FigureBench f;
    f.run.options.model = c.model;
    f.run.options.skin = c.skin;
    f.run.options.outfit = c.outfit;
    f.run.view.content.model_note = c.note;
    f.open();
    EXPECT_EQ(f.figure().skin, c.selector) << c.model << "/" << c.skin << "/" << c.note.value_or("");
  }
}

// A line at y 10.4 that has room puts the hint at its right end, at floor(200 − w), with y floored
// to 10. A line exactly w wide starts it at 0. A narrower line sends the hint 2 below the panel,
// centred on x 50 to 250, in white with a shadow. A panel bottom of 229 still fits in the 240-high
// window, but 229.5 drops the hint. In mouse mode the hint is never drawn.
TEST_F(SlotWidgets, TheTouchHintGoesWhereItFits) {
  struct Case {
    std::uint8_t mode;
    Rect line;
    float panel_bottom;
    std::optional<std::array<float, 2>> at;  // none: not drawn
    bool under_panel = false;
  };
  constexpr std::string_view hint = "Hold a stack: take half";
  // Measured with the runner's own font, so the expected positions follow whatever width that font
  // gives.
  const float w = static_cast<float>(run.font->width(hint));
  using kv_ui::input_mode::mouse, kv_ui::input_mode::touch;
  // The window is 240 high; the panel spans x 50 to 250.
  for (const Case& c : {Case{touch, {0, 10.4f, 200, 10}, 150, std::array{std::floor(200 - w), 10.0f}},
                        Case{touch, {0, 10, w, 10}, 150, std::array{0.0f, 10.0f}},
                        Case{touch, {0, 10, w - 1, 10}, 150, std::array{std::floor(50 + (200 - w) / 2), 152.0f}, true},
                        Case{touch, {0, 10, 5, 10}, 229, std::array{std::floor(50 + (200 - w) / 2), 231.0f}, true},
                        Case{touch, {0, 10, 5, 10}, 229.5f, std::nullopt}, Case{mouse, {0, 10, 200, 10}, 150, std::nullopt}}) {
    ScreenRunner r;
    r.view.input_mode = c.mode;
    // The panel is 100 high and ends at c.panel_bottom.
    r.open(running([&](Cx& cx) { cx.touch_hint(hint, c.line, {50, c.panel_bottom - 100, 200, 100}); }));
    const auto shown = find_text(r.frame(), hint);
    ASSERT_EQ(shown.has_value(), c.at.has_value()) << c.line.w << " " << c.panel_bottom;
    if (!shown) continue;
    EXPECT_EQ(shown->paint.position, *c.at) << c.line.w << " " << c.panel_bottom;
    EXPECT_EQ(shown->paint.color, c.under_panel ? kv_ui::style::white : kv_ui::menus::muted_text);
    EXPECT_EQ(shown->paint.shadow, c.under_panel);
  }
}

}  // namespace
