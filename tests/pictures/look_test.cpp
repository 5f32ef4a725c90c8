/*
 * Draws small lists into a 100 by 50 window and checks that faults reports the expected count for
 * each, against the real sprite sheet and font of the art, with Lake listed as scrolled.
 */
#include "gallery.hpp"
#include "look.hpp"

#include "kv_ui/style.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace kv_pictures {
namespace {

using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;

const kv_core::Color white = kv_core::Color::rgb(0xffffff);

// A button of the art at the top left, 32 × 20.
Paint::Image button() { return {std::string_view("ui_button"), {0, 0, 32, 20}, std::nullopt, white}; }
Paint::Text text(std::string_view text, float x, float y) { return {text, {x, y}, white, 1, true}; }

// A 100 × 50 window: the faults each small list shows, by count.
TEST(Look, FindsWhatAPersonWouldCallWrong) {
  // "Done" is more than 20 and at most 28 pixels wide in the art's font.
  const struct {
    const char* name;
    std::function<void(DrawList&)> paint;
    std::size_t faults;
  } cases[] = {
      {"a picture of the art", [](DrawList& l) { l.push(button()); }, 0},
      {"a picture the art lacks", [](DrawList& l) { l.push(Paint::Image{std::string_view("ui_nothing"), {0, 0, 32, 20}, std::nullopt, white}); }, 1},
      {"the stand-in of a missing picture", [](DrawList& l) { l.fill({0, 0, 8, 8}, kv_ui::style::missing_picture); },
       1},
      {"a fill past the right edge", [](DrawList& l) { l.fill({90, 0, 20, 8}, white); }, 1},
      {"the same fill clipped inside the window",
       [](DrawList& l) {
         // A clip as large as the window keeps the part past x 100 from showing, so the same fill
         // that faults in the case above passes.
         l.clip(Rect{0, 0, 100, 50});
         l.fill({90, 0, 20, 8}, white);
       },
       0},
      {"a text in its button",
       [](DrawList& l) {
         l.push(button());
         l.text(text("Done", 4, 6));
       },
       0},
      {"a text running out of its button",
       [](DrawList& l) {
         l.push(button());
         // Started at x 12, the text's right edge passes 32.125 because Done is over 20 wide;
         // started at x 4, it ends by 32.
         l.text(text("Done", 12, 6));
       },
       1},
      {"a text wider than its clip",
       [](DrawList& l) {
         l.clip(Rect{10, 10, 20, 10});
         l.text(text("Done", 10, 10));
       },
       1},
      {"a text a field scrolls",
       [](DrawList& l) {
         l.clip(Rect{10, 10, 20, 10});
         // The case counts on the leading character being stripped as the field's mark, so the
         // text then matches Lake in the scrolled list and its width past the clip is allowed.
         l.text(text("\u2060Lake", 10, 10));
       },
       0},
  };
  for (const auto& c : cases) {
    DrawList list;
    c.paint(list);
    const std::vector<std::string> found =
        faults({list, {100, 50}, *renderer_for(small).sheet, *art().font, {"Lake"}});
    // The first fault, if any, is printed next to the case's name to tell which case failed.
    EXPECT_EQ(found.size(), c.faults) << c.name << (found.empty() ? "" : ": " + found.front());
  }
}

}  // namespace
}  // namespace kv_pictures
