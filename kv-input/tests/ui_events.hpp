/*
 * Describes single keys, single events and whole event vectors, and take_events moves an Input's
 * queue out so that each call describes only the events queued since the call before. Pointer
 * events print an optional "touch " prefix, the position and the pointer serial. Key events print
 * + or −, the modifiers that are set and the key's name.
 */
#pragma once

// UI events as short texts, so that tests compare whole queues at a glance:
// "down 0 touch 10,20 #1", "key + shift a", "text é", "cancel #0".

#include "kv_core/ui2d.hpp"
#include "kv_core/unicode.hpp"
#include "kv_input/input.hpp"

#include <fmt/core.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kv_input_test {

inline std::string describe(const kv_core::ui2d::UiKey& key) {
  using kv_core::ui2d::UiKey;
  // Indexed directly by the key's code, so this order has to follow UiKey's codes for every named
  // key.
  static constexpr std::array<const char*, 13> names{"Escape", "Enter",  "Backspace", "Delete", "Tab",
                                                     "Left",   "Right",  "Up",        "Down",   "Home",
                                                     "End",    "PageUp", "PageDown"};
  if (key.code == UiKey::Char) {
    std::string text;
    kv_core::unicode::append(text, key.character);
    return text;
  }
  if (key.code == UiKey::F) return fmt::format("F{}", key.f);
  return names[key.code];
}

inline std::string describe(const kv_core::ui2d::UiEvent& event) {
  using E = kv_core::ui2d::UiEvent;
  // fmt prints whole floats without a fraction, so 206.0 shows as "206" and 210.5 as "210.5".
  const auto at = [](bool touch, std::array<float, 2> p, std::uint64_t pointer) {
    return fmt::format("{}{},{} #{}", touch ? "touch " : "", p[0], p[1], pointer);
  };
  if (const auto* e = std::get_if<E::PointerDown>(&event.kind))
    return fmt::format("down {} {}", e->button, at(e->touch, e->position, e->pointer));
  if (const auto* e = std::get_if<E::PointerMove>(&event.kind)) return "move " + at(e->touch, e->position, e->pointer);
  if (const auto* e = std::get_if<E::PointerUp>(&event.kind))
    return fmt::format("up {} {}", e->button, at(e->touch, e->position, e->pointer));
  if (const auto* e = std::get_if<E::PointerCancel>(&event.kind)) return fmt::format("cancel #{}", e->pointer);
  if (const auto* e = std::get_if<E::Wheel>(&event.kind))
    return fmt::format("wheel {},{} {}", e->position[0], e->position[1], e->lines);
  if (const auto* e = std::get_if<E::Key>(&event.kind))
    return fmt::format("key {}{}{}{} {}", e->pressed ? "+" : "-", e->shift ? " shift" : "",
                       e->command ? " command" : "", e->repeat ? " repeat" : "", describe(e->key));
  if (const auto* e = std::get_if<E::Text>(&event.kind)) return "text " + e->text;
  if (const auto* e = std::get_if<E::Preedit>(&event.kind)) return "preedit " + e->text;
  // Every other kind has been tried above, so std::get throws bad_variant_access if the event
  // holds a kind not listed here.
  return fmt::format("pad {}", std::get<E::PadButton>(event.kind).button);
}

inline std::vector<std::string> describe(const std::vector<kv_core::ui2d::UiEvent>& events) {
  std::vector<std::string> out;
  for (const auto& event : events) out.push_back(describe(event));
  return out;
}

// The events the input queued since the last call, described.
inline std::vector<std::string> take_events(kv_input::Input& input) {
  // std::exchange leaves input.events empty, so the next call returns only events queued after
  // this one.
  return describe(std::exchange(input.events, {}));
}

}  // namespace kv_input_test
