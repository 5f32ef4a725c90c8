#pragma once

// A screen of the UI: what a menu implements to be shown on the Ui's stack,
// and the stack changes a screen asks for.
//
//   class Pause final : public kv_ui::screen::Screen {
//     void run(kv_ui::cx::Cx& cx) override {
//       if (cx.button(1, {10, 10, 200, 20}, "Back to Game"))
//         cx.shared.commands.push_back({kv_ui::screen::Command::Pop});
//     }
//   };

#include "kv_core/item.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace kv_ui::cx {
class Cx;
}
namespace kv_ui::menus {
struct ImportReport;
}

namespace kv_ui::screen {

struct ScreenFlags {
  bool in_world = false;       // belongs to a running world; dropped when the world starts or ends otherwise
  bool closes_window = false;  // the player's death closes the open game window
  bool hides_hotbar = false;   // the heads-up display leaves its hotbar out
  bool hides_chat = false;     // the heads-up display leaves its chat lines out

  friend bool operator==(const ScreenFlags&, const ScreenFlags&) = default;
};

class Screen {
 public:
  virtual ~Screen() = default;

  // One pass: draws the screen, or reacts to the pass's event.
  virtual void run(cx::Cx& cx) = 0;
  // A back input (Escape, pad B) that no widget took; closes the screen.
  virtual void back(cx::Cx& cx);
  // The slots of an open game window and the stack held on the pointer.
  virtual void window_contents(std::vector<std::optional<kv_core::item::ItemStack>> slots,
                               std::optional<kv_core::item::ItemStack> held);
  virtual void import_status(const menus::ImportReport& report);
  virtual ScreenFlags flags() const { return {}; }
};

// A change of the screen stack, applied by the Ui after the pass that queued it.
struct Command {
  enum Kind {
    Push,     // `screen` on top
    Replace,  // the top screen, if any, by `screen`
    Pop,      // the top screen, if any
    Clear,    // every screen
  };

  Command(Kind kind, std::unique_ptr<Screen> screen = nullptr) : kind(kind), screen(std::move(screen)) {}

  Kind kind;
  std::unique_ptr<Screen> screen;
};

}  // namespace kv_ui::screen
