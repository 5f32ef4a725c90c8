#pragma once

#include "kv_core/ui2d.hpp"
#include "kv_input/window_event.hpp"

#include <optional>

namespace kv_input {

// The key the UI sees for a key event: by the physical key for keys that
// mean the same on every layout, else by what the layout types, else by the
// physical key's letter or digit.
std::optional<kv_core::ui2d::UiKey> ui_key(const WindowEvent::Keyboard& event);

}  // namespace kv_input
