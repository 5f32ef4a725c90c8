#pragma once

// The form that adds a saved server, or edits one, for the Multiplayer screen.

#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <cstddef>
#include <optional>

namespace kv_ui::menus::server_edit {

class ServerEdit final : public screen::Screen {
 public:
  // `index`: the saved server to edit; none adds one.
  explicit ServerEdit(std::optional<std::size_t> index) : index_(index) {}

  void run(cx::Cx& cx) override;

  std::optional<std::size_t> index() const { return index_; }

 private:
  // Saves the entry and closes the form, given a valid address.
  void save(cx::Cx& cx);

  std::optional<std::size_t> index_;
  widgets::text_field::TextField name_;
  widgets::text_field::TextField address_;
  bool started_ = false;
};

}  // namespace kv_ui::menus::server_edit
