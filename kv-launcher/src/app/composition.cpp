/*
 * Decides when the window may compose text, and reports only changes of that decision, so the
 * window is told once per switch.
 */
#include "app/composition.hpp"

namespace kelvarn_launcher::app {

bool allows_composition(const FrameFocus& focus) {
  return focus.text_entry && focus.screen_open && !focus.keyboard_shown && !focus.password_focus;
}

std::optional<bool> CompositionSwitch::update(const FrameFocus& focus) {
  const bool allowed = allows_composition(focus);
  if (allowed == allowed_) return std::nullopt;
  allowed_ = allowed;
  return allowed;
}

}  // namespace kelvarn_launcher::app
