#pragma once

// What the widgets of every pass share with the Ui: the queued host requests
// and stack changes, the clipboard, the per-type memory and what the host
// tells of the system (its keyboard, the wall clock).

#include "kv_ui/action.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/wall_time.hpp"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kv_ui {

// One value of each type, made with the type's default on first use and kept
// as long as the Ui. Values are boxed, so a reference stays valid while other
// types are added.
class Memory {
 public:
  template <class T>
  T& get() {
    auto [entry, added] = values_.try_emplace(std::type_index(typeid(T)));
    if (added) entry->second = std::make_unique<Held<T>>();
    return static_cast<Held<T>&>(*entry->second).value;
  }

 private:
  struct Value {
    virtual ~Value() = default;
  };
  template <class T>
  struct Held final : Value {
    T value{};
  };
  std::unordered_map<std::type_index, std::unique_ptr<Value>> values_;
};

struct Shared {
  std::optional<std::string> captured_key;  // for the key-binding screen
  std::vector<UiAction> actions;            // taken by the host after every call
  std::vector<screen::Command> commands;    // applied by the Ui after every pass
  std::string clipboard;
  Memory memory;
  std::vector<std::string> tooltip_lines;  // the last tooltip's, kept so that the next reuses their storage
  bool keyboard_shown = false;  // the on-screen keyboard was drawn in this pass
  float keyboard_height = 0;    // the system's on-screen keyboard in GUI pixels; 0 or less: unknown
  WallClock wall_clock = system_wall_time;
};

}  // namespace kv_ui
