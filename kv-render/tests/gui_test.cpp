#include "kv_render/gui.hpp"

#include "sheet_fixture.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;
using kv_render::gui::ClipRun;
using kv_render::gui::GuiBatch;
using kv_render::gui::Scissor;

class DrawGui : public SheetTest {
 protected:
  // A 100 × 50 frame at GUI scale 2.
  GuiBatch draw(const DrawList& list, std::span<const Paint> scene = {}) {
    GuiBatch batch;
    kv_render::gui::draw_gui({make_sheet(), font, 0, 100, 50, 2}, scene, list, batch);
    return batch;
  }

  const Color red = Color::rgba(255, 0, 0);
};

TEST_F(DrawGui, EveryPaintTakesItsOwnDepthSlot) {
  DrawList one;
  one.fill({1, 2, 3, 4}, red);
  const GuiBatch single = draw(one);
  ASSERT_EQ(single.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(single.vertices[0].pos[2], 1 - 1.0f / 3);
  EXPECT_EQ(single.vertices[2].pos, (std::array<float, 3>{4, 6, 1 - 1.0f / 3}));

  // The scene's paints come first.
  const std::vector<Paint> scene{Paint::Fill{{0, 0, 1, 1}, red}};
  const GuiBatch two = draw(one, scene);
  ASSERT_EQ(two.vertices.size(), 8u);
  EXPECT_FLOAT_EQ(two.vertices[0].pos[2], 1 - 1.0f / 4);
  EXPECT_FLOAT_EQ(two.vertices[4].pos[2], 1 - 2.0f / 4);
  EXPECT_EQ(two.vertices[4].light, (std::array<std::uint8_t, 4>{240, 0, 0, 0}));
  EXPECT_EQ(two.vertices[4].tex, 5u << 16);
}

TEST_F(DrawGui, AClipWithoutAreaDropsQuadsButNotTheirSlots) {
  DrawList list;
  list.clip(Rect{10, 10, 0, 5});
  list.fill({1, 1, 1, 1}, red);
  list.fill({1, 1, 1, 1}, red);
  list.clip(std::nullopt);
  list.fill({1, 1, 1, 1}, red);
  const GuiBatch batch = draw(list);
  ASSERT_EQ(batch.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(batch.vertices[0].pos[2], 1 - 5.0f / 7);
  EXPECT_EQ(batch.runs, (std::vector<ClipRun>{{std::nullopt, 0, 1}}));
}

TEST_F(DrawGui, RunsChangeOnlyWithTheClip) {
  DrawList list;
  for (const auto& clip : {std::optional<Rect>{{1, 2, 3, 4}}, std::optional<Rect>{{1, 2, 3, 4}},
                           std::optional<Rect>{{1, 2, 3, 5}}, std::optional<Rect>{}}) {
    list.clip(clip);
    list.fill({0, 0, 9, 9}, red);
  }
  const Scissor a{2, 4, 6, 8}, b{2, 4, 6, 10};
  EXPECT_EQ(draw(list).runs, (std::vector<ClipRun>{{a, 0, 2}, {b, 2, 3}, {std::nullopt, 3, 4}}));
}

TEST_F(DrawGui, ClipsAreRoundedAndHeldToTheFrame) {
  const struct {
    Rect rect;
    Scissor scissor;
  } cases[] = {
      {{-5, 10.25f, 20, 100}, {0, 21, 30, 29}},  // halves away from zero; cut to 100 × 50
      {{-30, 0, 10, 10}, {0, 0, 0, 20}},         // wholly left of the frame
      {{60, 3, 5, 1}, {100, 6, 0, 2}},           // wholly right of it
  };
  for (const auto& [rect, scissor] : cases) {
    DrawList list;
    list.clip(rect);
    EXPECT_EQ(draw(list).clip, scissor) << rect.x;
  }
}

TEST_F(DrawGui, TextStartsOnAWholePhysicalPixel) {
  DrawList list;
  list.push(Paint::Text{"a", {10.3f, 5.0f}, red, 1, false});
  const GuiBatch batch = draw(list);
  ASSERT_EQ(batch.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(batch.vertices[3].pos[0], 10.5f);
  EXPECT_EQ(batch.vertices[0].tex, 1u << 16);
}

TEST_F(DrawGui, AnUnknownSpriteDrawsNothing) {
  DrawList list;
  list.push(Paint::Image{std::string_view("nowhere"), {0, 0, 4, 4}, std::nullopt});
  list.push(Paint::Item{std::nullopt, {0, 0, 4, 4}, 1});
  const GuiBatch batch = draw(list);
  EXPECT_TRUE(batch.vertices.empty());
  EXPECT_TRUE(batch.runs.empty());
}

}  // namespace
}  // namespace kv_render_test
