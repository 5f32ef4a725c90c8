#pragma once

// Pasting: the command key (Control or Command) with V types the clipboard.

#include "kv_core/ui2d.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kelvarn_launcher::app {

// The event the UI gets for `event`. A press of V or v with the command flag,
// repeats included, becomes a Text event with the clipboard's text, made fit
// for a text field; none when `clipboard` cannot read it. `clipboard` is
// called only for such a press; every other event is returned as it came.
std::optional<kv_core::ui2d::UiEvent> rewrite_paste(kv_core::ui2d::UiEvent event,
                                                    const std::function<std::optional<std::string>()>& clipboard);

}  // namespace kelvarn_launcher::app
