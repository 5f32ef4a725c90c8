/*
 * Checks that rewrite_paste turns a pressed command+V key into a Text event carrying the
 * clipboard, and leaves every other event as it was. The clipboard is read through a callback, and
 * the test counts its calls. A paste must read it exactly once, and any other event must not read
 * it at all. The cases show what a paste does with its text: an empty clipboard gives empty text,
 * an unreadable one drops the event, long text is cut and control characters are removed.
 */
#include "app/paste_key.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kelvarn_launcher::app {
namespace {

using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;

// The helper takes its flags in a different order from UiEvent::Key, which is pressed, shift,
// command, repeat. So key(U'V', true, true, false, true) is a pressed, non-repeating
// command+shift+V.
UiEvent key(char32_t character, bool command, bool pressed = true, bool repeat = false, bool shift = false) {
  return UiEvent::Key{pressed, shift, command, repeat, UiKey{UiKey::Char, character}};
}

// Turns any event into a plain string so that expected results can be written as text. A key shows
// its code as a number and its character as a code point, and any other kind shows its variant
// index.
std::string describe(const std::optional<UiEvent>& event) {
  if (!event) return "dropped";
  if (const auto* text = std::get_if<UiEvent::Text>(&event->kind)) return "text " + text->text;
  if (const auto* k = std::get_if<UiEvent::Key>(&event->kind))
    return fmt::format("key {} {} {}{}{}{}", int(k->key.code), std::uint32_t(k->key.character),
                       k->pressed ? "down" : "up", k->shift ? " shift" : "", k->command ? " command" : "",
                       k->repeat ? " repeat" : "");
  return fmt::format("event {}", event->kind.index());
}

struct PasteCase {
  std::string name;
  UiEvent event;
  std::optional<std::string> clipboard;  // none: it cannot be read
  std::string expected;                  // as described; "same" for the event untouched
  // Gives gtest the case name to print in failure messages instead of the struct's bytes.
  friend void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }
};

class PasteKey : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteKey, CommandVTypesTheClipboard) {
  int reads = 0;
  // The counter lets the test tell a paste, which reads exactly once, from a pass-through, which
  // never reads.
  const auto got = rewrite_paste(GetParam().event, [&] {
    ++reads;
    return GetParam().clipboard;
  });
  // "same" compares the result with the input event itself, since no fixed string fits every
  // untouched kind.
  if (GetParam().expected == "same") {
    EXPECT_EQ(describe(got), describe(GetParam().event));
    EXPECT_EQ(reads, 0) << "only a paste reads the clipboard";
  } else {
    EXPECT_EQ(describe(got), GetParam().expected);
    EXPECT_EQ(reads, 1);
  }
}

// With 3000 'x' on the clipboard, only the first 2048 reach the Text event. In the
// control-characters case, tab and ESC are removed from "a\tb\x1b[2Jc" but the printable "[2J"
// stays, giving "ab[2Jc".
const std::string long_text(3000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Window, PasteKey,
    testing::Values(PasteCase{"control or command v", key(U'v', true), "abc", "text abc"},
                    PasteCase{"with shift", key(U'V', true, true, false, true), "abc", "text abc"},
                    PasteCase{"a repeat", key(U'v', true, true, true), "abc", "text abc"},
                    PasteCase{"empty clipboard", key(U'v', true), "", "text "},
                    PasteCase{"no clipboard", key(U'v', true), std::nullopt, "dropped"},
                    PasteCase{"long clipboard", key(U'v', true), long_text, "text " + long_text.substr(0, 2048)},
                    PasteCase{"control characters", key(U'v', true), "a\tb\x1b[2Jc", "text ab[2Jc"},
                    PasteCase{"release", key(U'v', true, false), "abc", "same"},
                    PasteCase{"v alone", key(U'v', false), "abc", "same"},
                    PasteCase{"command c", key(U'c', true), "abc", "same"},
                    PasteCase{"command enter", UiEvent::Key{true, false, true, false, UiKey{UiKey::Enter}}, "abc", "same"},
                    PasteCase{"typed v", UiEvent::Text{"v"}, "abc", "same"}));

}  // namespace
}  // namespace kelvarn_launcher::app
