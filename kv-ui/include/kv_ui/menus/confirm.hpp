#pragma once

// The menus' one yes-or-cancel question: a title, a wrapped message, and
// Cancel beside a confirm button. Both buttons close the dialog; only the
// confirm button runs the stored callback, once the dialog has queued its
// own pop, so that what the callback queues lands after it:
//
//   cx.push(std::make_unique<Confirm>(message, "Delete World?", "Delete", [id](cx::Cx& cx) {
//     cx.action({UiActionKind::DeleteWorld, id});
//   }));

#include "kv_ui/screen.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kv_ui::menus::confirm {

class Confirm final : public screen::Screen {
 public:
  // Owns what the caller captured (ids, lists) until the dialog closes.
  using Callback = std::function<void(cx::Cx&)>;

  // `title` and `confirm_label` are texts that outlive the dialog (literals);
  // `over_world` keeps the dialog with a running world.
  Confirm(std::string message, std::string_view title, std::string_view confirm_label, Callback on_confirm,
          bool over_world = false)
      : message_(std::move(message)),
        title_(title),
        confirm_label_(confirm_label),
        on_confirm_(std::move(on_confirm)),
        over_world_(over_world) {}

  void run(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = over_world_}; }

 private:
  std::string message_;
  std::string_view title_;
  std::string_view confirm_label_;
  Callback on_confirm_;
  bool over_world_;
};

}  // namespace kv_ui::menus::confirm
