#pragma once

// "Key Bindings": every bindable action under its group heading with the key
// bound to it. A click on a key asks the host to capture the next key or
// mouse button; a right click unbinds; the small button puts the default
// back. Keys that two actions share are marked. The bindings live in the
// options' binding map, which holds only what differs from the defaults.

#include "kv_ui/cx.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kv_core::options {
struct Options;
}

namespace kv_ui::menus::options::keys {

// Binds the action (its index in the input layer's table) to `key`: the
// default key removes the action's entry, anything else ("None" too) is
// stored. Pause stays on its key.
void set_binding(kv_core::options::Options& options, std::size_t action, std::string_view key);

class KeyBindings final : public screen::Screen {
 public:
  explicit KeyBindings(bool in_world) : in_world_(in_world) {}

  void run(cx::Cx& cx) override;
  // Ends a capture, or closes the screen when nothing is being captured.
  void back(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }

 private:
  void binding_row(cx::Cx& cx, cx::Rect rect, std::size_t action, bool conflict);
  // Ends the capture, telling the host when one was running.
  void stop_capture(cx::Cx& cx);

  widgets::scroll::Scroll scroll_;
  bool in_world_;
  std::optional<std::size_t> capturing_;  // the action whose key is being captured
};

}  // namespace kv_ui::menus::options::keys
