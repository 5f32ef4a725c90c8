/*
 * Tests the per-pass widget context Cx: interact's hit testing and activation, clip scopes, click
 * feedback, typed memory, key matching and widget_id. Each test opens a Harness whose pass closure
 * calls Cx and records what comes back. The harness then feeds pointer, key and pad events, each
 * running the pass again, so a test reads the latest response after each event. State that
 * outlives a pass, such as focus, captured pointers and previous items, is read back from the Ui.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::cx::Activation;
using kv_ui::cx::Cx;
using kv_ui::cx::Response;

// Widget 1's rectangle: (20, 20) is inside it and (100, 100) outside.
constexpr Rect button{10, 10, 50, 20};

// A screen of one focusable widget (id 1) that keeps what each pass found.
struct OneWidget {
  Harness h;
  std::vector<Response> responses;
  std::vector<bool> consumed;
  bool make_stale = false;
  bool typing = false;  // a text field holds text entry

  OneWidget() {
    h.open([this](Cx& cx) {
      // Gives text entry to id 9, which no widget has, so widget 1 sees text entry held elsewhere.
      if (typing) cx.ui.text_entry = 9;
      // Set before interact, so the widget sees its pointer as stale in this same pass.
      if (make_stale)
        for (auto& p : cx.ui.pointers) p.stale = true;
      responses.push_back(cx.interact(1, button));
      consumed.push_back(cx.consumed);
    });
  }
  std::optional<Activation> last() const { return responses.back().activation; }
};

TEST(HitTest, APressAndReleaseInsideActivates) {
  OneWidget w;
  w.h.down(20, 20);
  EXPECT_FALSE(w.consumed.back());  // a later widget may still take the press
  EXPECT_EQ(w.h.ui.state().focus, 1u);
  w.h.up(21, 21);
  // Activation reads {shift, source, button} here: no shift, source 0 for the mouse, button 0.
  EXPECT_EQ(w.last(), (Activation{false, 0, 0}));
  EXPECT_TRUE(w.consumed.back());
}

TEST(HitTest, WhatDoesNotActivate) {
  struct Case {
    const char* name;
    std::array<float, 2> press, release;
    bool stale;
  };
  for (const Case c : {Case{"released outside", {20, 20}, {100, 100}, false},
                       Case{"pressed outside", {100, 100}, {20, 20}, false},
                       Case{"stale", {20, 20}, {20, 20}, true}}) {
    OneWidget w;
    w.h.down(c.press[0], c.press[1]);
    w.make_stale = c.stale;
    w.h.up(c.release[0], c.release[1]);
    EXPECT_EQ(w.last(), std::nullopt) << c.name;
    EXPECT_FALSE(w.consumed.back()) << c.name;
  }
}

TEST(HitTest, TheActivationTellsSourceButtonAndShift) {
  OneWidget w;
  w.h.key(UiKey{UiKey::Char, U'x'}, true);  // leaves the shift flag set
  w.h.down(20, 20, 1);
  w.h.up(20, 20, 1);
  // Shift from the earlier key is still set, so a mouse press with button 1 gives {true, 0, 1}.
  EXPECT_EQ(w.last(), (Activation{true, 0, 1}));

  // This pointer event reports source 1 and button 0, with shift still set.
  w.h.send(UiEvent::PointerDown{0, true, {20, 20}, 7});
  w.h.send(UiEvent::PointerUp{0, true, {20, 20}, 7});
  EXPECT_EQ(w.last(), (Activation{true, 1, 0}));
  // The pointer entry is dropped after its release.
  EXPECT_TRUE(w.h.ui.state().pointers.empty());
}

TEST(HitTest, OverlappingWidgetsTheLastTakesThePress) {
  Harness h;
  std::vector<std::optional<Activation>> activations(2);
  h.open([&](Cx& cx) {
    activations[0] = cx.interact(1, {0, 0, 100, 100}).activation;
    activations[1] = cx.interact(2, {50, 50, 100, 100}).activation;
  });
  // Both widgets contain (60, 60); widget 2 interacts last and takes capture, focus and the
  // activation.
  h.down(60, 60);
  EXPECT_EQ(h.ui.state().pointers[0].captured, 2u);
  EXPECT_EQ(h.ui.state().focus, 2u);
  h.up(60, 60);
  EXPECT_EQ(activations[0], std::nullopt);
  EXPECT_TRUE(activations[1].has_value());
}

TEST(HitTest, KeysAndPadActivateTheShownFocus) {
  struct Case {
    const char* name;
    UiEvent event;
    bool text_entry;
    std::optional<Activation> expected;
  };
  // Key's second field carries shift into the activation, and its fourth marks a repeat, which
  // never activates.
  const UiEvent enter = UiEvent::Key{true, true, false, false, UiKey{UiKey::Enter}};
  // Keys report source 3 and pad buttons source 2. Pad 4 presses as button 0 and pad 8 as button
  // 1; pad 8 still works while a text field holds entry, unlike enter.
  const Case cases[] = {
      {"enter", enter, false, Activation{true, 3, 0}},
      {"space", UiEvent::Key{true, false, false, false, UiKey{UiKey::Char, U' '}}, false, Activation{false, 3, 0}},
      {"enter repeat", UiEvent::Key{true, false, false, true, UiKey{UiKey::Enter}}, false, std::nullopt},
      {"enter while typing", enter, true, std::nullopt},
      {"pad 4", UiEvent::PadButton{4}, false, Activation{false, 2, 0}},
      {"pad 8", UiEvent::PadButton{8}, false, Activation{false, 2, 1}},
      {"pad 8 while typing", UiEvent::PadButton{8}, true, Activation{false, 2, 1}},
  };
  for (const Case& c : cases) {
    OneWidget w;
    w.h.key(UiKey::Tab);  // shows the focus on the only item
    w.typing = c.text_entry;
    // This draw lets the pass see the typing flag and the shown focus before the event arrives.
    w.h.draw();
    ASSERT_TRUE(w.responses.back().focused) << c.name;
    w.h.send(c.event);
    EXPECT_EQ(w.last(), c.expected) << c.name;
  }
}

TEST(HitTest, AWidgetOutsideTheClipIsInvisibleAndNeverHit) {
  Harness h;
  Response response;
  h.open([&](Cx& cx) {
    auto clip = cx.clip_to({0, 0, 100, 100});
    // The widget lies wholly below the clip, which ends at y = 100.
    response = cx.interact(1, {0, 100, 50, 20});
  });
  h.move(10, 105);
  h.down(10, 105);
  EXPECT_FALSE(response.hovered);
  EXPECT_FALSE(response.held);
  // Outside the clip a press captures nothing; the item is still recorded, but marked invisible.
  EXPECT_EQ(h.ui.state().pointers[0].captured, std::nullopt);
  ASSERT_EQ(h.ui.state().previous_items.size(), 1u);
  EXPECT_FALSE(h.ui.state().previous_items[0].visible);
}

TEST(HitTest, HeldAndHoveredFollowThePointer) {
  OneWidget w;
  w.h.down(20, 20);
  w.h.draw();
  EXPECT_TRUE(w.responses.back().held);
  EXPECT_TRUE(w.responses.back().hovered);
  w.h.move(200, 200);
  w.h.draw();
  // Moving away ends held as well as hovered, though no release was sent.
  EXPECT_FALSE(w.responses.back().held);
  EXPECT_FALSE(w.responses.back().hovered);
}

TEST(ClipScope, IntersectsAndRestores) {
  Harness h;
  std::vector<std::optional<Rect>> clips;
  h.open([&](Cx& cx) {
    auto outer = cx.clip_to({0, 0, 100, 100});
    {
      auto inner = cx.clip_to({50, 50, 100, 100});
      clips.push_back(cx.clip);
    }
    clips.push_back(cx.clip);
  });
  // open already ran one pass that pushed two clips, so this draw's values sit at indices 2 and 3.
  const auto& list = h.draw();
  // {0, 0, 100, 100} intersected with {50, 50, 100, 100} is {50, 50, 50, 50}; leaving the inner
  // scope restores the outer clip.
  EXPECT_EQ(clips[2], (Rect{50, 50, 50, 50}));
  EXPECT_EQ(clips[3], (Rect{0, 0, 100, 100}));
  const auto paints = paints_of<Paint::Clip>(list);
  // Four clip paints: the outer clip, the intersection, the restored outer clip and a final none
  // when the outer scope ends.
  ASSERT_EQ(paints.size(), 4u);
  EXPECT_EQ(paints[1].rect, (Rect{50, 50, 50, 50}));
  EXPECT_EQ(paints[2].rect, (Rect{0, 0, 100, 100}));
  EXPECT_EQ(paints[3].rect, std::nullopt);
}

TEST(ClickFeedback, VibratesOnlyWhenAllowedAndNotWithTheMouse) {
  for (const bool vibration : {false, true}) {
    for (const std::uint8_t mode : {0, 1, 2}) {
      Harness h;
      h.options.vibration = vibration;
      h.input_mode = mode;
      h.open([](Cx& cx) { cx.click_feedback(); });
      std::vector<UiAction> expected{sound("ui.click")};
      // Input mode 0 is the mouse. The click sound plays in every case, and the haptic follows
      // only with vibration on and another mode.
      if (vibration && mode != 0) expected.push_back({UiActionKind::Haptic});
      EXPECT_EQ(h.actions(), expected) << vibration << " " << int(mode);
    }
  }
}

TEST(Memory, MakesTheDefaultOnceAndKeepsChanges) {
  Harness h;
  std::vector<int> seen;
  h.open([&](Cx& cx) {
    int& count = cx.memory<int>();
    // open's pass and two draws make three passes. The int starts at 0, and each pass sees the
    // previous increment; the string gains one x per pass.
    seen.push_back(count++);
    cx.memory<std::string>() += "x";
  });
  h.draw();
  h.draw();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(h.ui.shared().memory.get<std::string>(), "xxx");
}

TEST(Cx, KeyMatchesOnlyAFreshPressOfThatKey) {
  Harness h;
  std::vector<bool> matched;
  h.open([&](Cx& cx) {
    // cx.event() skips passes with no event, such as open's, so one entry is kept per key.
    if (cx.event()) matched.push_back(cx.key(UiKey{UiKey::Char, U'a'}));
  });
  h.key(UiKey{UiKey::Char, U'a'});
  // The third argument marks a repeat, which does not match.
  h.key(UiKey{UiKey::Char, U'a'}, false, true);
  h.key(UiKey{UiKey::Char, U'b'});
  EXPECT_EQ(matched, (std::vector<bool>{true, false, false}));
}

TEST(WidgetId, PartsOfAWidgetGetDistinctIds) {
  // The second argument tells parts of one widget apart, and id 0 with part 0 stays 0.
  EXPECT_NE(kv_ui::cx::widget_id(5, 0), kv_ui::cx::widget_id(5, 1));
  EXPECT_EQ(kv_ui::cx::widget_id(0, 0), 0u);
  EXPECT_EQ(kv_ui::cx::widget_id(1, 0), std::rotl(0xf1357aea2e62a9c5ull * 0xf1357aea2e62a9c5ull, 26));
}

}  // namespace
