/*
 * Tests TextField editing directly through insert, set, key and the clipboard, and tests the
 * text_field widget through FieldFixture, which paints a 100 × 20 field on a Harness and records
 * each frame's TextFieldResult. The editing tests set text, caret and anchor, call one method, and
 * check those same fields. The widget tests drive presses, the harness clock, keys, typed text and
 * preedit, then check the field, the UI's text-entry state, the caret area and the paints.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::cx::Cx;
using kv_ui::widgets::text_field::TextField;
using kv_ui::widgets::text_field::TextFieldResult;

TEST(TextFieldEditing, InsertAndSet) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t selection_start, selection_end;
    std::size_t max_chars;
    bool name_only;
    std::vector<std::string> typed;
    std::string result;
  };
  const std::string full(256, 'x');
  // With max 0, 300 letters are capped at 256. A full field takes nothing. A name drops a leading
  // space and apostrophe and turns a later space into "_". Tab, newline, DEL and U+0085 are
  // refused. Each broken UTF-8 byte becomes U+FFFD. The selection 1..4 of "hello" becomes "h" +
  // "EY" + "o". The 2-byte é counts as one character against max 2.
  const Case cases[] = {
      {"300 characters into max 0 keep 256", "", 0, 0, 0, false, {std::string(300, 'a')}, std::string(256, 'a')},
      {"a full field takes nothing", full, 256, 256, 0, false, {"b"}, full},
      {"a name starts with no space or apostrophe", "", 0, 0, 0, true, {" ", "'", "a", "b", " ", "c"}, "ab_c"},
      {"a name keeps a later apostrophe", "", 0, 0, 0, true, {"o'k"}, "o'k"},
      {"names drop what they may not hold", "", 0, 0, 0, true, {"a@b\u00A7c"}, "abc"},
      {"control characters are refused", "", 0, 0, 0, false, {"a\tb\nc\x7f" "d\u0085e"}, "abcde"},
      {"broken UTF-8 becomes U+FFFD", "", 0, 0, 0, false, {"a\xC3(b\xFF"}, "a\uFFFD(b\uFFFD"},
      {"the selection is replaced", "hello", 1, 4, 0, false, {"EY"}, "hEYo"},
      {"max chars counts characters", "", 0, 0, 2, false, {"\u00E9\u00E9\u00E9"}, "\u00E9\u00E9"},
  };
  for (const Case& c : cases) {
    TextField field;
    field.text = c.text;
    field.anchor = c.selection_start;
    field.caret = c.selection_end;
    field.max_chars = c.max_chars;
    field.name_only = c.name_only;
    for (const std::string& typed : c.typed) field.insert(typed);
    EXPECT_EQ(field.text, c.result) << c.name;
    // Every insert leaves the caret and anchor together, with no selection.
    EXPECT_EQ(field.caret, field.anchor) << c.name;
  }

  // set drops the tab, puts the caret at the byte end (7) and resets the scroll to 0.
  TextField field{.text = "old", .caret = 1, .anchor = 2, .scroll = 30};
  field.set("new\ttext");
  EXPECT_EQ(field.text, "newtext");
  EXPECT_EQ(field.caret, 7u);
  EXPECT_EQ(field.scroll, 0);
}

TEST(TextFieldEditing, Keys) {
  struct Case {
    const char* name;
    std::size_t caret, anchor;
    UiKey key;
    bool shift, command;
    std::string text;
    std::size_t caret_after, anchor_after;
    bool handled = true;
  };
  const UiKey left{UiKey::Left}, right{UiKey::Right};
  // In "ab  cd", command-left from 6 stops at 4, where "cd" begins, and command-right from 0 stops
  // at 2, the end of "ab". Command-backspace removes "cd". Left and right on the selection 1..4
  // collapse it to its start or end, while shift-left moves only the caret. Command-a selects
  // 0..6. A plain letter and Escape are reported as not handled.
  const Case cases[] = {
      {"word back from the end", 6, 6, left, false, true, "ab  cd", 4, 4},
      {"word forward from 0", 0, 0, right, false, true, "ab  cd", 2, 2},
      {"backspace at 0", 0, 0, UiKey{UiKey::Backspace}, false, false, "ab  cd", 0, 0},
      {"backspace a word", 6, 6, UiKey{UiKey::Backspace}, false, true, "ab  ", 4, 4},
      {"delete a character", 0, 0, UiKey{UiKey::Delete}, false, false, "b  cd", 0, 0},
      {"left collapses to the start", 4, 1, left, false, false, "ab  cd", 1, 1},
      {"right collapses to the end", 4, 1, right, false, false, "ab  cd", 4, 4},
      {"shift left extends", 4, 1, left, true, false, "ab  cd", 3, 1},
      {"shift end selects to the end", 1, 1, UiKey{UiKey::End}, true, false, "ab  cd", 6, 1},
      {"home", 5, 5, UiKey{UiKey::Home}, false, false, "ab  cd", 0, 0},
      {"select all", 2, 2, UiKey{UiKey::Char, U'a'}, false, true, "ab  cd", 6, 0},
      {"a letter without command", 2, 2, UiKey{UiKey::Char, U'a'}, false, false, "ab  cd", 2, 2, false},
      {"escape", 2, 2, UiKey{UiKey::Escape}, false, false, "ab  cd", 2, 2, false},
  };
  for (const Case& c : cases) {
    TextField field{.text = "ab  cd", .caret = c.caret, .anchor = c.anchor};
    std::string clipboard;
    EXPECT_EQ(field.key(c.key, c.shift, c.command, clipboard), c.handled) << c.name;
    EXPECT_EQ(field.text, c.text) << c.name;
    EXPECT_EQ(field.caret, c.caret_after) << c.name;
    EXPECT_EQ(field.anchor, c.anchor_after) << c.name;
  }
}

TEST(TextFieldEditing, Clipboard) {
  TextField field{.text = "hello world", .caret = 5, .anchor = 0};
  std::string clipboard = "kept";
  // Copy takes the selection 0..5, and the paste at 11 appends it. Cutting 5..11 stores " world".
  // A cut with no selection leaves the clipboard as it was.
  field.key({UiKey::Char, U'c'}, false, true, clipboard);
  EXPECT_EQ(clipboard, "hello");
  field.caret = field.anchor = 11;
  field.key({UiKey::Char, U'v'}, false, true, clipboard);
  EXPECT_EQ(field.text, "hello worldhello");
  field.anchor = 5;
  field.caret = 11;
  field.key({UiKey::Char, U'x'}, false, true, clipboard);
  EXPECT_EQ(field.text, "hellohello");
  EXPECT_EQ(clipboard, " world");
  field.key({UiKey::Char, U'x'}, false, true, clipboard);  // nothing selected
  EXPECT_EQ(clipboard, " world");
}

TEST(TextFieldEditing, ShowsSectionSignsAsAmpersands) {
  EXPECT_EQ(kv_ui::widgets::text_field::escape_section_signs("\u00A7cred \u00A7\u00A7"), "&cred &&");
}

// A field of 100 × 20 at (10, 10) on a screen of its own.
struct FieldFixture {
  Harness h;
  TextField field;
  std::vector<TextFieldResult> results;
  std::optional<Rect> clip;

  // The draw callback calls text_field every frame, inside the optional clip when one is set, and
  // appends each result, so results.back() is the latest frame's.
  explicit FieldFixture(std::string text = "") {
    field.set(text);
    h.open([this](Cx& cx) {
      if (clip) {
        auto scope = cx.clip_to(*clip);
        results.push_back(cx.text_field(1, {10, 10, 100, 20}, field, "Name"));
      } else {
        results.push_back(cx.text_field(1, {10, 10, 100, 20}, field, "Name"));
      }
    });
  }
  // The field's id is 1, so this is true while this field holds text entry.
  bool entry() { return h.ui.text_entry() == 1u; }
};

TEST(TextFieldWidget, PressesPlaceTheCaretOrSelectAll) {
  FieldFixture f("abcdef");
  // Characters advance 6 from x 14: the press at x 27 is right of the middle of "b".
  f.h.click(27, 15);
  EXPECT_TRUE(f.entry());
  EXPECT_EQ(f.field.caret, 2u);
  EXPECT_EQ(f.field.anchor, 2u);

  // A second press 0.3 after the first selects all. A third press 0.4 later collapses the
  // selection to 0, since x 15 is left of the middle of "a".
  f.h.clock += 0.3;
  f.h.click(15, 15);
  EXPECT_EQ(f.field.selection(), (std::pair<std::size_t, std::size_t>{0, 6}));

  f.h.clock += 0.4;
  f.h.click(15, 15);
  EXPECT_EQ(f.field.selection(), (std::pair<std::size_t, std::size_t>{0, 0}));

  f.h.clock += 1;
  f.h.key(UiKey{UiKey::Char, U'x'}, true);  // hold shift
  // The offset is 39 − 14 = 25, past the middle of the fourth character at 21, so the caret goes
  // to 4. Shift keeps the anchor at 0.
  f.h.click(39, 15);
  EXPECT_EQ(f.field.caret, 4u);
  EXPECT_EQ(f.field.anchor, 0u);
}

TEST(TextFieldWidget, APressOutsideEndsTextEntry) {
  FieldFixture f("abc");
  f.h.click(20, 15);
  EXPECT_TRUE(f.entry());
  f.h.click(200, 200);
  EXPECT_FALSE(f.entry());
}

TEST(TextFieldWidget, APressOutsideTheClipTakesNothing) {
  FieldFixture f("abc");
  // The clip ends at y 15, so the press at y 20 misses and the press at y 12 enters the field.
  f.clip = Rect{0, 0, 320, 15};  // hides the field's lower part
  f.h.draw();
  f.h.click(20, 20);
  EXPECT_FALSE(f.entry());
  f.h.click(20, 12);
  EXPECT_TRUE(f.entry());
}

TEST(TextFieldWidget, TypingEnterAndCopy) {
  FieldFixture f;
  f.h.click(20, 15);
  f.h.draw();
  EXPECT_TRUE(f.h.text("hi there"));
  EXPECT_EQ(f.field.text, "hi there");
  EXPECT_TRUE(f.results.back().changed);

  f.h.send(UiEvent::Key{true, false, false, false, UiKey{UiKey::Enter}});
  EXPECT_TRUE(f.results.back().submitted);
  // The same Enter with the fourth flag set does not submit.
  f.h.send(UiEvent::Key{true, false, false, true, UiKey{UiKey::Enter}});
  EXPECT_FALSE(f.results.back().submitted);

  f.h.send(UiEvent::Key{true, false, true, false, UiKey{UiKey::Char, U'a'}});
  // Drains the actions from select-all, so the next call returns only the copy's clipboard action.
  f.h.actions();
  f.h.send(UiEvent::Key{true, false, true, false, UiKey{UiKey::Char, U'c'}});
  EXPECT_EQ(f.h.actions(), (std::vector<UiAction>{{UiActionKind::Clipboard, std::string("hi there")}}));
  EXPECT_EQ(f.h.ui.shared().clipboard, "hi there");

  f.h.key(UiKey::Tab);  // edits, does not navigate
  EXPECT_FALSE(f.h.ui.state().focus_shown);
}

TEST(TextFieldWidget, LongTextScrollsWithTheCaret) {
  FieldFixture f;
  f.h.click(20, 15);
  f.h.draw();
  f.h.text(std::string(30, 'a'));  // 180 pixels in a field of 92
  f.h.draw();
  // 30 letters are 180 pixels in an inner width of 92, which is 100 minus 4 on each side. The
  // scroll is 180 − 92 + 2 = 90, which keeps the caret 2 pixels inside the right edge, at 10 + 100
  // − 4 − 2 = 104.
  EXPECT_EQ(f.field.scroll, 180 - 92 + 2);
  const auto caret = f.h.ui.caret_area();
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->x + 1, 10 + 100 - 4 - 2);  // 2 pixels inside the inner right edge
  f.h.key(UiKey::Home);
  f.h.draw();
  EXPECT_EQ(f.field.scroll, 0);
}

TEST(TextFieldWidget, PlaceholderAndCaret) {
  FieldFixture f;
  f.h.clock = 10;  // the caret is shown in the first half of every second
  const auto& idle = f.h.draw();
  const auto placeholder = paints_of<Paint::Text>(idle);
  ASSERT_EQ(placeholder.size(), 1u);
  EXPECT_EQ(placeholder[0].text, "Name");
  EXPECT_EQ(placeholder[0].color.abgr(), 0xFF887C82u);

  f.h.click(20, 15);
  const auto& typing = f.h.draw();
  EXPECT_EQ(texts(typing), std::vector<std::string_view>{"\u2060"});
  const auto fills = paints_of<Paint::Fill>(typing);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, (Rect{13, 14, 1, 11}));
  EXPECT_EQ(f.h.ui.caret_area(), fills[0].rect);
}

TEST(TextFieldWidget, ACompositionIsUnderlinedAtTheCaret) {
  FieldFixture f("ab\u00A7");
  f.h.click(20, 15);  // caret after "a"
  f.h.draw();
  // The preedit "ka" is drawn at the caret between the split halves of the text, and the field's
  // text is left unchanged. The section sign is drawn as "&". "ka" starts at 14 + 6, "b&" starts
  // 12 further on, and the underline under "ka" is 12 − 1 = 11 wide at y 25.
  f.h.send(UiEvent::Preedit{"ka"});
  const auto& list = f.h.draw();
  EXPECT_EQ(texts(list), (std::vector<std::string_view>{"\u2060a", "\u2060ka", "\u2060b&"}));
  const auto parts = paints_of<Paint::Text>(list);
  EXPECT_EQ(parts[1].position[0], 14 + 6);
  EXPECT_EQ(parts[2].position[0], 14 + 6 + 12);
  const auto underline = paints_of<Paint::Fill>(list).at(0);
  EXPECT_EQ(underline.rect, (Rect{20, 25, 11, 1}));
  EXPECT_EQ(f.field.text, "ab\u00A7");
}

}  // namespace
