#pragma once

// The form that makes a new world, opened by the world list's Create New World.
// Stands in its opening state until the screen is built: keeps the name it
// was offered, draws nothing, and the back request closes it.

#include "kv_ui/screen.hpp"

#include <string>
#include <utility>

namespace kv_ui::menus::create {

class CreateWorld final : public screen::Screen {
 public:
  explicit CreateWorld(std::string name) : name_(std::move(name)) {}

  void run(cx::Cx&) override {}

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace kv_ui::menus::create
