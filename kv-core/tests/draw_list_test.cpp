/*
 * Checks DrawList, a frame's ordered list of paints. Each call appends one paint, and each paint's
 * kind is a variant. Texts are held in storage owned by the list, and paints can be added only
 * through its methods. The file also pins the variant order of UiEvent kinds.
 */
#include "kv_core/ui2d.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>

#include <string>
#include <string_view>
#include <variant>

namespace {

using kv_core::Color;
using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;
using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;

TEST(DrawList, KeepsThePaintsInTheOrderTheyCame) {
  DrawList list;
  const Rect panel{10, 20, 100, 50};
  const Rect inner{12, 22, 40, 8};
  // fill, clip and item are shorthands that each append one paint, in call order.
  list.fill(panel, Color::from_abgr(0xFF60545A));
  list.clip(inner);
  list.push(Paint::Text{"Play", {12, 22}, Color::rgba(255, 255, 255), 1, true});
  list.push(Paint::Image{std::string_view("ui_panel"), panel, Rect{0, 0, 4, 4}});
  list.clip(std::nullopt);
  list.item(7, inner);
  list.push(Paint::Figure{});

  ASSERT_EQ(list.paints().size(), 7u);
  // The tags are variant indexes, so they fix the order of Paint's alternatives: Fill 0, Image 2,
  // Item 4, Text 5, Figure 6, Clip 7.
  const auto tag = [&](std::size_t i) { return list.paints()[i].kind.index(); };
  EXPECT_EQ(tag(0), 0u);
  EXPECT_EQ(tag(1), 7u);
  EXPECT_EQ(tag(2), 5u);
  EXPECT_EQ(tag(3), 2u);
  EXPECT_EQ(tag(4), 7u);
  EXPECT_EQ(tag(5), 4u);
  EXPECT_EQ(tag(6), 6u);

  EXPECT_EQ(std::get<Paint::Fill>(list.paints()[0].kind).color.abgr(), 0xFF60545Au);
  EXPECT_EQ(std::get<Paint::Clip>(list.paints()[1].kind).rect, inner);
  // clip(std::nullopt) still appends a clip paint, one that has no rectangle.
  EXPECT_EQ(std::get<Paint::Clip>(list.paints()[4].kind).rect, std::nullopt);
  EXPECT_EQ(std::get<Paint::Image>(list.paints()[3].kind).name_text(), "ui_panel");
  const auto& item = std::get<Paint::Item>(list.paints()[5].kind);
  EXPECT_EQ(item.item, 7);
  EXPECT_EQ(item.rect, inner);
  // item() was given no data, so the paint holds none.
  EXPECT_EQ(item.data, std::nullopt);
}

TEST(DrawList, AFigureWithoutACreatureIsThePlayer) {
  // A default Figure names no creature, holds nothing and has worn 0.
  const Paint::Figure figure;
  EXPECT_EQ(figure.creature, std::nullopt);
  EXPECT_EQ(figure.held, std::nullopt);
  EXPECT_EQ(figure.worn, 0u);
}

TEST(DrawList, AnImageNameMayBeOwned) {
  std::string name = "button_";
  name += "hover";
  // Image takes either a view or an owned string, and name_text reads either one. The tint
  // defaults to opaque white.
  const Paint::Image image{std::move(name), Rect{}, std::nullopt};
  EXPECT_EQ(image.name_text(), "button_hover");
  EXPECT_EQ(image.tint, Color::rgba(255, 255, 255));
}

TEST(DrawList, KeepsTheTextsOfAPushedPaint) {
  DrawList list;
  {
    std::string text = "made ";
    text += "here";
    // The local string dies at the end of this block, yet the paint's text still reads back
    // afterwards.
    list.push(Paint::Text{text, {1, 2}});
  }
  EXPECT_EQ(std::get<Paint::Text>(list.paints()[0].kind).text, "made here");
}

// Whether code outside the list can put a paint into it, or change one there.
template <class List>
concept paints_writable_outside = requires(List& list, Paint paint) { list.paints.push_back(paint); } ||
                                  requires(List& list, Paint paint) { list.paints()[0] = paint; };

// The concept is false both for a public paints member and for a paints() that returns something
// writable.
TEST(DrawList, PaintsGoInOnlyThroughTheList) {
  EXPECT_FALSE(paints_writable_outside<DrawList>);
}

TEST(DrawList, ATextWrittenInPlaceStaysWhileTheListGrows) {
  DrawList list;
  const std::string_view written = "in place";
  // The returned span has room for written.size() characters, and those characters become the new
  // paint's text. The text given in the paint itself is not used.
  const std::span<char> room = list.text_in_place({"ignored", {3, 4}, Color::rgba(1, 2, 3), 2, true}, written.size());
  std::ranges::copy(written, room.begin());
  const std::string long_text(5000, 'x');  // a storage block of its own
  // Three 5000-character texts make the list grow, and the in-place text must still read back
  // afterwards.
  for (int i = 0; i < 3; ++i) list.text({long_text, {0, 0}});
  // A room of zero characters gives an empty text.
  list.text_in_place({"", {}}, 0);

  ASSERT_EQ(list.paints().size(), 5u);
  const auto& text = std::get<Paint::Text>(list.paints()[0].kind);
  EXPECT_EQ(text.text, written);
  EXPECT_EQ(text.position, (std::array<float, 2>{3, 4}));
  EXPECT_EQ(text.color, Color::rgba(1, 2, 3));
  EXPECT_EQ(text.scale, 2);
  EXPECT_TRUE(text.shadow);
  EXPECT_EQ(std::get<Paint::Text>(list.paints()[4].kind).text, "");
}

TEST(DrawList, AReusedListHoldsOnlyTheNextFramesPaints) {
  DrawList list;
  const std::string long_text(5000, 'x');  // longer than a storage block
  list.text({"first", {0, 0}});
  list.text({long_text, {0, 10}});
  list.fill({}, Color::rgba(1, 2, 3));

  // clear drops the first frame's paints. The move then keeps only the second frame's three,
  // including the long text.
  list.clear();
  list.text({"second", {0, 0}});
  list.text({long_text, {0, 10}});
  list.text({"third", {0, 20}});
  DrawList moved = std::move(list);

  ASSERT_EQ(moved.paints().size(), 3u);
  EXPECT_EQ(std::get<Paint::Text>(moved.paints()[0].kind).text, "second");
  EXPECT_EQ(std::get<Paint::Text>(moved.paints()[1].kind).text, long_text);
  EXPECT_EQ(std::get<Paint::Text>(moved.paints()[2].kind).text, "third");
}

TEST(UiEvent, KindsKeepTheirOrder) {
  // The index of each UiEvent kind is fixed: PointerDown 0, Key 5, PadButton 8. UiKey::F has the
  // value 14.
  EXPECT_EQ(UiEvent(UiEvent::PointerDown{}).kind.index(), 0u);
  EXPECT_EQ(UiEvent(UiEvent::Key{true, false, true, false, UiKey{UiKey::Char, U'v', 0}}).kind.index(), 5u);
  EXPECT_EQ(UiEvent(UiEvent::PadButton{4}).kind.index(), 8u);
  EXPECT_EQ(static_cast<int>(UiKey::F), 14);
}

}  // namespace
