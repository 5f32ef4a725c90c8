/*
 * Tests sdl::Adapter, which turns one SDL_Event into zero or more WindowEvents. Between calls it
 * keeps the modifier state, whether composition is allowed, and the touch ids. TestPlatform
 * answers the adapter's questions about touch devices, held modifiers and window size from fields
 * each test sets, and it counts clear_composition calls. describe prints each WindowEvent as a
 * short line so expectations read as strings, and the builders fill the needed fields of a zeroed
 * SDL_Event. The SdlAdapter fixture gives every test a fresh platform and adapter.
 */
#include "kv_input/sdl.hpp"
#include "kv_input/actions.hpp"

#include <SDL2/SDL.h>
#include <fmt/core.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kv_input::WindowEvent;
using kv_input::sdl::Adapter;
using Events = std::vector<std::string>;

// The answers a live SDL would give, filled by each test.
class TestPlatform final : public kv_input::sdl::Platform {
 public:
  // A device counts as a touch screen only if a test has put its id in screens.
  bool is_touch_screen(std::int64_t device) const override { return screens.contains(device); }
  WindowEvent::Modifiers modifiers() const override { return held; }
  std::array<int, 2> size() const override { return points; }
  std::array<int, 2> size_in_pixels() const override { return pixels; }
  void clear_composition() override { ++cleared; }

  std::set<std::int64_t> screens;
  WindowEvent::Modifiers held;
  // A window of 400 by 300 points and 800 by 600 pixels has two pixels per point, so mouse points
  // double in the events.
  std::array<int, 2> points{400, 300};
  std::array<int, 2> pixels{800, 600};
  int cleared = 0;
};

std::string describe(const WindowEvent& event) {
  using E = WindowEvent;
  if (const auto* e = std::get_if<E::Focus>(&event.kind)) return e->gained ? "focus in" : "focus out";
  if (const auto* e = std::get_if<E::Keyboard>(&event.kind)) {
    // The physical key prints as its name, as "unnamed" for a code without a name, and as "none"
    // when there is no code.
    std::string physical = "none";
    if (e->code) physical = std::string(kv_input::actions::key_name(*e->code).value_or("unnamed"));
    std::string logical = "other";
    if (const auto* text = std::get_if<std::string>(&e->logical))
      logical = "'" + *text + "'";
    else if (std::get<kv_input::NamedKey>(e->logical) == kv_input::NamedKey::enter)
      logical = "enter";
    else if (std::get<kv_input::NamedKey>(e->logical) == kv_input::NamedKey::backspace)
      logical = "backspace";
    // The logical key and the event's text run together with no space, so 'a' with empty text
    // reads as just 'a'.
    return fmt::format("key {} {} {}{}{}{}", e->pressed ? "+" : "-", physical, logical, e->text,
                       e->repeat ? " repeat" : "", e->synthetic ? " synthetic" : "");
  }
  if (const auto* e = std::get_if<E::Modifiers>(&event.kind))
    return fmt::format("mods{}{}{}{}", e->shift ? " shift" : "", e->control ? " control" : "", e->alt ? " alt" : "",
                       e->super ? " super" : "");
  if (const auto* e = std::get_if<E::InputMethod>(&event.kind)) {
    // Each of these tables is indexed by the enum value, so its order must match the enum's.
    static constexpr const char* kinds[] = {"enabled", "composition", "commit", "disabled"};
    return fmt::format("ime {} {}", kinds[e->kind], e->text);
  }
  if (const auto* e = std::get_if<E::CursorMoved>(&event.kind))
    return fmt::format("cursor {},{}", e->position[0], e->position[1]);
  if (const auto* e = std::get_if<E::Wheel>(&event.kind))
    return fmt::format("wheel {} {}", e->unit == E::Wheel::lines ? "lines" : "pixels", e->y);
  if (const auto* e = std::get_if<E::Mouse>(&event.kind)) {
    static constexpr const char* buttons[] = {"left", "right", "middle", "back", "forward", "other"};
    return fmt::format("mouse {} {}", e->pressed ? "+" : "-", buttons[static_cast<int>(e->button)]);
  }
  const auto& touch = std::get<E::Touch>(event.kind);
  static constexpr const char* phases[] = {"started", "moved", "ended", "cancelled"};
  return fmt::format("touch {} {},{}", phases[touch.phase], touch.position[0], touch.position[1]);
}

Events describe(const std::vector<WindowEvent>& events) {
  Events out;
  for (const WindowEvent& event : events) out.push_back(describe(event));
  return out;
}

SDL_Event key_event(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  // state follows from the type, so one builder serves both presses and releases.
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event text_input(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL_strlcpy cuts the text to the fixed buffer and always terminates it.
  SDL_strlcpy(event.text.text, text, sizeof event.text.text);
  return event;
}

SDL_Event editing(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTEDITING;
  SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
  return event;
}

SDL_Event editing_ext(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTEDITING_EXT;
  // The extended event carries its text by pointer, copied onto the heap by SDL_strdup instead of
  // into a fixed buffer.
  event.editExt.text = SDL_strdup(text);
  return event;
}

SDL_Event motion(int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event button(bool pressed, Uint8 which_button, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.which = which;
  event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.button.button = which_button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event wheel(float precise_y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.which = which;
  // y gets the value truncated toward zero, and preciseY keeps the exact one.
  event.wheel.y = static_cast<Sint32>(precise_y);
  event.wheel.preciseY = precise_y;
  return event;
}

SDL_Event window_event(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  return event;
}

SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = device;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

class SdlAdapter : public testing::Test {
 protected:
  Events translate(const SDL_Event& event) { return describe(adapter.translate(event)); }

  TestPlatform platform;
  // adapter is declared after platform, so platform already exists when the adapter is built from
  // it.
  Adapter adapter{platform};
};

// The physical key's name, "unnamed" for a key without one, "none" without a code.
std::string key_name_of(Adapter& adapter, SDL_Scancode scancode) {
  // Other events can come before the key event, so the key is read from the last event.
  const auto events = adapter.translate(key_event(SDL_KEYDOWN, scancode, SDLK_UNKNOWN));
  const auto& key = std::get<WindowEvent::Keyboard>(events.back().kind);
  if (!key.code) return "none";
  return std::string(kv_input::actions::key_name(*key.code).value_or("unnamed"));
}

TEST_F(SdlAdapter, ScancodesGiveTheKeyNames) {
  // Both the backslash and the non-US hash scancodes give "Backslash". SDL_SCANCODE_UNKNOWN gives
  // no code at all, and keys such as Application or F21 get a code with no name.
  const std::map<SDL_Scancode, std::string> irregular{
      {SDL_SCANCODE_RETURN, "Enter"},
      {SDL_SCANCODE_ESCAPE, "Escape"},
      {SDL_SCANCODE_SPACE, "Space"},
      {SDL_SCANCODE_GRAVE, "Backquote"},
      {SDL_SCANCODE_EQUALS, "Equal"},
      {SDL_SCANCODE_APOSTROPHE, "Quote"},
      {SDL_SCANCODE_BACKSLASH, "Backslash"},
      {SDL_SCANCODE_NONUSHASH, "Backslash"},
      {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
      {SDL_SCANCODE_INTERNATIONAL1, "IntlRo"},
      {SDL_SCANCODE_INTERNATIONAL3, "IntlYen"},
      {SDL_SCANCODE_LANG1, "Lang1"},
      {SDL_SCANCODE_LANG2, "Lang2"},
      {SDL_SCANCODE_LGUI, "SuperLeft"},
      {SDL_SCANCODE_RALT, "AltRight"},
      {SDL_SCANCODE_RCTRL, "ControlRight"},
      {SDL_SCANCODE_PAGEDOWN, "PageDown"},
      {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
      {SDL_SCANCODE_KP_EQUALS, "NumpadEqual"},
      {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
      {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
      {SDL_SCANCODE_0, "Digit0"},
      {SDL_SCANCODE_KP_0, "Numpad0"},
      {SDL_SCANCODE_UNKNOWN, "none"},
      {SDL_SCANCODE_APPLICATION, "unnamed"},
      {SDL_SCANCODE_F21, "unnamed"},
      {SDL_SCANCODE_NUMLOCKCLEAR, "unnamed"},
      {SDL_SCANCODE_AUDIOPLAY, "unnamed"},
  };
  for (const auto& [scancode, name] : irregular) EXPECT_EQ(key_name_of(adapter, scancode), name) << scancode;
  // Letters, digits 1 to 9, keypad 1 to 9 and F1 to F20 follow their runs of scancodes. Digit0 and
  // Numpad0 are checked in the map because their scancodes come after 9 in SDL's order.
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(key_name_of(adapter, SDL_Scancode(SDL_SCANCODE_A + i)), fmt::format("Key{}", char('A' + i)));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(key_name_of(adapter, SDL_Scancode(SDL_SCANCODE_1 + i)), fmt::format("Digit{}", i + 1));
    EXPECT_EQ(key_name_of(adapter, SDL_Scancode(SDL_SCANCODE_KP_1 + i)), fmt::format("Numpad{}", i + 1));
  }
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(key_name_of(adapter, SDL_Scancode(SDL_SCANCODE_F1 + i)), fmt::format("F{}", i + 1));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(key_name_of(adapter, SDL_Scancode(SDL_SCANCODE_F13 + i)), fmt::format("F{}", i + 13));
}

TEST_F(SdlAdapter, EveryNameHasItsScancodeAndOtherKeysCodesOfTheirOwn) {
  std::map<std::string, int> named;
  std::set<std::uint8_t> unnamed_codes;
  // Every scancode is tried: named codes are counted per name, and a code without a name must not
  // repeat.
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const auto events = adapter.translate(key_event(SDL_KEYDOWN, SDL_Scancode(scancode), SDLK_UNKNOWN));
    const auto& key = std::get<WindowEvent::Keyboard>(events.back().kind);
    if (!key.code) continue;
    if (const auto name = kv_input::actions::key_name(*key.code))
      ++named[std::string(*name)];
    else
      EXPECT_TRUE(unnamed_codes.insert(*key.code).second) << scancode;
  }
  EXPECT_EQ(named.size(), kv_input::actions::key_names.size());
  // Each name comes from exactly one scancode except Backslash, which has two. More than 100
  // scancodes get unnamed codes of their own.
  for (const auto& [name, count] : named) EXPECT_EQ(count, name == "Backslash" ? 2 : 1) << name;
  EXPECT_GT(unnamed_codes.size(), 100u);
}

TEST_F(SdlAdapter, LogicalKeys) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    const char* expected;
  };
  // Both Return keys and keypad Enter give enter, Backspace gives backspace, and a character
  // keycode becomes that character as text. Keypad digits type only while KMOD_NUM is set, and the
  // remaining keycodes here give other.
  const Case cases[] = {
      {SDLK_RETURN, 0, "enter"},    {SDLK_RETURN2, 0, "enter"},
      {SDLK_KP_ENTER, 0, "enter"},  {SDLK_BACKSPACE, 0, "backspace"},
      {SDLK_a, 0, "'a'"},           {0xE9, 0, "'\xC3\xA9'"},
      {SDLK_SPACE, 0, "' '"},       {SDLK_KP_5, KMOD_NUM, "'5'"},
      {SDLK_KP_0, KMOD_NUM, "'0'"}, {SDLK_KP_9, KMOD_NUM, "'9'"},
      {SDLK_KP_5, 0, "other"},      {SDLK_ESCAPE, 0, "other"},
      {SDLK_DELETE, 0, "other"},    {SDLK_TAB, 0, "other"},
      {SDLK_F1, 0, "other"},        {0xD800, 0, "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sym);
    // The scancode is unknown so that only the logical key varies, and the physical part prints
    // "none".
    const auto events = adapter.translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, c.sym, c.mod));
    EXPECT_EQ(describe(events.back()), fmt::format("key + none {}", c.expected));
  }
}

TEST_F(SdlAdapter, ModifiersGoBeforeTheKeyWhenTheyChange) {
  // A Modifiers event comes first only when shift, control, alt or super change. The repeat with
  // shift still held sends none, KMOD_NUM does not count, and left and right variants merge into
  // one flag.
  EXPECT_EQ(translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)),
            (Events{"mods shift", "key + ShiftLeft other"}));
  EXPECT_EQ(translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT | KMOD_NUM, 1)),
            (Events{"key + KeyA 'a' repeat"}));
  EXPECT_EQ(translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RSHIFT | KMOD_RALT)),
            (Events{"mods shift alt", "key + AltRight other"}));
  EXPECT_EQ(translate(key_event(SDL_KEYUP, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE)),
            (Events{"mods", "key - AltRight other"}));
}

TEST_F(SdlAdapter, FocusSendsTheModifiersHeldNow) {
  platform.held = {.control = true};
  // Gaining focus also reports what platform.modifiers() gives. A key pressed right after with
  // control then matches and sends no Modifiers event.
  EXPECT_EQ(translate(window_event(SDL_WINDOWEVENT_FOCUS_GAINED)), (Events{"focus in", "mods control"}));
  EXPECT_EQ(translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)), (Events{"key + KeyC 'c'"}));
  EXPECT_EQ(translate(window_event(SDL_WINDOWEVENT_FOCUS_LOST)), (Events{"focus out"}));
  // The input state let go of control with the focus.
  EXPECT_EQ(translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)),
            (Events{"mods control", "key + KeyC 'c'"}));
  // Other window events and SDL_QUIT translate to nothing.
  for (const auto id : {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_CLOSE, SDL_WINDOWEVENT_EXPOSED})
    EXPECT_EQ(translate(window_event(id)), Events{});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(translate(quit), Events{});
}

TEST_F(SdlAdapter, TextTypedWithControlOrCommandIsDropped) {
  // The modifier state comes from the mod field of the key events. Text is dropped while control
  // or super is down, even with right Alt also held, and arrives again once only right Alt is
  // left.
  EXPECT_EQ(translate(text_input("\xC3\xA9")), Events{"ime commit \xC3\xA9"});
  translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL));
  translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL));
  EXPECT_EQ(translate(text_input("a")), Events{});
  translate(key_event(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE));
  translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI));
  EXPECT_EQ(translate(text_input("v")), Events{});
  translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_LGUI | KMOD_RALT));
  EXPECT_EQ(translate(text_input("@")), Events{});
  translate(key_event(SDL_KEYUP, SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_RALT));
  EXPECT_EQ(translate(text_input("@")), Events{"ime commit @"});  // AltGr types
}

TEST_F(SdlAdapter, CompositionIsDroppedWhileForbidden) {
  EXPECT_EQ(translate(editing("ka")), Events{"ime composition ka"});
  // Forbidding composition sends a disabled event and clears the platform's composition once. A
  // second call with the same value does nothing.
  EXPECT_EQ(describe(adapter.allow_composition(false)), Events{"ime disabled "});
  EXPECT_EQ(platform.cleared, 1);
  EXPECT_EQ(describe(adapter.allow_composition(false)), Events{});
  EXPECT_EQ(platform.cleared, 1);
  // While composition is forbidden, both kinds of editing event are dropped, but committed text
  // still passes.
  EXPECT_EQ(translate(editing("ka")), Events{});
  EXPECT_EQ(translate(editing_ext("\xE3\x81\x8B\xE3\x81\x8B")), Events{});
  EXPECT_EQ(translate(text_input("x")), Events{"ime commit x"});  // typing goes on
  EXPECT_EQ(describe(adapter.allow_composition(true)), Events{"ime enabled "});
  // Allowing composition again sends enabled. Extended editing text arrives whole, and an empty
  // edit gives an empty composition.
  EXPECT_EQ(translate(editing_ext("\xE3\x81\x8B\xE3\x81\x8B")), Events{"ime composition \xE3\x81\x8B\xE3\x81\x8B"});
  EXPECT_EQ(translate(editing("")), Events{"ime composition "});
}

TEST_F(SdlAdapter, MouseInPhysicalPixels) {
  // Button events carry a position, and a cursor move goes before the button only when that
  // position differs from the last one. Here 10,20 first gives cursor 20,40, and the release at
  // the same spot sends no move.
  EXPECT_EQ(translate(button(true, SDL_BUTTON_LEFT, 10, 20)), (Events{"cursor 20,40", "mouse + left"}));
  EXPECT_EQ(translate(button(false, SDL_BUTTON_LEFT, 10, 20)), Events{"mouse - left"});
  EXPECT_EQ(translate(motion(11, 20)), Events{"cursor 22,40"});
  EXPECT_EQ(translate(button(true, SDL_BUTTON_X1, 11, 20)), Events{"mouse + back"});
  EXPECT_EQ(translate(button(true, SDL_BUTTON_X2, 15, 5)), (Events{"cursor 30,10", "mouse + forward"}));
  EXPECT_EQ(translate(button(true, SDL_BUTTON_RIGHT, 15, 5)), Events{"mouse + right"});
  EXPECT_EQ(translate(button(true, SDL_BUTTON_MIDDLE, 15, 5)), Events{"mouse + middle"});
  // X1 is back and X2 is forward. Any button number without a name, here 7, is other.
  EXPECT_EQ(translate(button(true, 7, 15, 5)), Events{"mouse + other"});
  // The wheel reports preciseY as lines.
  EXPECT_EQ(translate(wheel(-1.25f)), Events{"wheel lines -1.25"});

  platform.points = {0, 0};  // no size yet: points as pixels
  EXPECT_EQ(translate(motion(3, 4)), Events{"cursor 3,4"});
}

TEST_F(SdlAdapter, MouseEventsMadeFromTouchesAreDropped) {
  // Mouse events that carry SDL_TOUCH_MOUSEID are all dropped, wheel included.
  EXPECT_EQ(translate(motion(1, 1, SDL_TOUCH_MOUSEID)), Events{});
  EXPECT_EQ(translate(button(true, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)), Events{});
  EXPECT_EQ(translate(button(false, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)), Events{});
  EXPECT_EQ(translate(wheel(1, SDL_TOUCH_MOUSEID)), Events{});
}

TEST_F(SdlAdapter, FingersOfTouchScreensOnly) {
  platform.screens = {1};
  const auto id_of = [&](const std::vector<WindowEvent>& events) {
    return std::get<WindowEvent::Touch>(events.at(0).kind).id;
  };

  // Finger positions are fractions of the window scaled to its pixel size: 0.5,0.25 of 800 by 600
  // is 400,150.
  const auto down = adapter.translate(finger(SDL_FINGERDOWN, 1, 5, 0.5f, 0.25f));
  EXPECT_EQ(describe(down), Events{"touch started 400,150"});
  const auto moved = adapter.translate(finger(SDL_FINGERMOTION, 1, 5, 1, 1));
  EXPECT_EQ(describe(moved), Events{"touch moved 800,600"});
  const auto up = adapter.translate(finger(SDL_FINGERUP, 1, 5, 1, 1));
  EXPECT_EQ(describe(up), Events{"touch ended 800,600"});
  // A finger keeps one id from down to up. The same finger id on another device, or another finger
  // on the same device, gets a different id.
  EXPECT_EQ(id_of(down), id_of(moved));
  EXPECT_EQ(id_of(down), id_of(up));

  platform.screens = {1, 3};
  const auto other_finger = adapter.translate(finger(SDL_FINGERDOWN, 1, 6, 0, 0));
  const auto other_device = adapter.translate(finger(SDL_FINGERDOWN, 3, 5, 0, 0));
  EXPECT_NE(id_of(other_finger), id_of(down));
  EXPECT_NE(id_of(other_device), id_of(down));

  EXPECT_EQ(translate(finger(SDL_FINGERDOWN, 2, 5, 0.5f, 0.5f)), Events{});  // a touch pad
}

TEST(SdlHints, TouchesMakeNoMouseEventsAndLongCompositionsArriveWhole) {
  // set_hints sets two SDL hints, which SDL keeps globally, and the test reads them back with
  // SDL_GetHint.
  kv_input::sdl::set_hints();
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT), "1");
}

}  // namespace
