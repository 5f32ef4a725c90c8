#pragma once

// Text fields of the menus. A text entry row edits its field in place, but
// with a gamepad it opens the typing screen instead: a copy of the field over
// the on-screen keyboard. What the player typed there comes back through the
// typing link in the Cx memory, and the row takes it on its next pass.
//
//   if (typing::text_entry(cx, name_id, rect, name_, "World Name", "New World").changed) rename();

#include "kv_ui/screen.hpp"
#include "kv_ui/state.hpp"
#include "kv_ui/widgets/keyboard.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kv_ui::menus::typing {

using state::WidgetId;

// What the last typing screen to close left for the row that opened it. One
// result waits at a time; a later typing screen overwrites it.
struct Link {
  struct Idle {};
  struct Cancelled {};
  using Result = std::variant<Idle, Cancelled, std::string>;  // a string: the text typed

  WidgetId row_id = 0;
  Result result;
};

// The field of one text entry row; `title` names the typing screen and must
// outlive it (a literal), `hint` shows while the field is empty and idle.
// `changed` is also set when the typing screen gives back a different text.
widgets::text_field::TextFieldResult text_entry(cx::Cx& cx, WidgetId id, kv_core::ui2d::Rect rect,
                                                widgets::text_field::TextField& field, std::string_view title,
                                                std::string_view hint);

// The typing screen: edits a copy of a row's field with the on-screen
// keyboard (and a physical keyboard) until Done or Cancel.
class Typing final : public screen::Screen {
 public:
  Typing(widgets::text_field::TextField field, std::string_view title, WidgetId row_id, bool in_world)
      : field_(std::move(field)), title_(title), row_id_(row_id), in_world_(in_world) {}

  void run(cx::Cx& cx) override;
  // Closes the screen, leaving the row its text.
  void back(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }

  const widgets::text_field::TextField& field() const { return field_; }
  std::string_view title() const { return title_; }
  WidgetId row_id() const { return row_id_; }

 private:
  // Hands `result` to the row and closes the screen.
  void close(cx::Cx& cx, Link::Result result);

  widgets::text_field::TextField field_;
  std::string_view title_;
  WidgetId row_id_;
  widgets::keyboard::KeyboardState keyboard_{};
  bool in_world_;
};

}  // namespace kv_ui::menus::typing
