#pragma once

// When the window may compose text with an input method: only while a text
// field takes typed text on an open screen, the on-screen keyboard is not
// shown, and the password field is not focused (a composition window would
// show the password as it is typed).

#include <optional>

namespace kelvarn_launcher::app {

// What a drawn frame left focused.
struct FrameFocus {
  bool text_entry = false;      // a text field takes typed text
  bool screen_open = false;
  bool keyboard_shown = false;  // the on-screen keyboard was drawn
  bool password_focus = false;
};

bool allows_composition(const FrameFocus& focus);

// The composition switch as last told to the window; a new window starts
// with composition forbidden.
class CompositionSwitch {
 public:
  // The setting to tell the window after a frame with `focus`; none when it
  // is the one already told.
  std::optional<bool> update(const FrameFocus& focus);

  bool allowed() const { return allowed_; }

 private:
  bool allowed_ = false;
};

}  // namespace kelvarn_launcher::app
