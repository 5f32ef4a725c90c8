/*
 * Turns a command-V press into a Text event that carries the filtered clipboard text, and passes
 * every other event through unchanged. When the clipboard cannot be read, the press is dropped.
 */
#include "app/paste_key.hpp"

#include "kv_input/text.hpp"

namespace kelvarn_launcher::app {

using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;

namespace {

bool is_paste(const UiEvent& event) {
  const auto* key = std::get_if<UiEvent::Key>(&event.kind);
  return key && key->pressed && key->command && key->key.code == UiKey::Char &&
         (key->key.character == U'v' || key->key.character == U'V');
}

}  // namespace

std::optional<UiEvent> rewrite_paste(UiEvent event, const std::function<std::optional<std::string>()>& clipboard) {
  if (!is_paste(event)) return event;
  std::optional<std::string> text = clipboard();
  // None means the caller feeds nothing, so the V key itself is not typed either.
  if (!text) return std::nullopt;
  return UiEvent::Text{kv_input::filter_text(*text)};
}

}  // namespace kelvarn_launcher::app
