/*
 * Builds the Harness and forwards each kind of input to its Ui. The constructor puts together a
 * registry with the interface pictures, the test font, and a Ui that borrows that registry. view()
 * copies the harness's public fields into a fresh GameView each time, so a test changes the
 * window, clock or world by setting a field before the next draw or send. The pointer and key
 * helpers wrap their arguments in UiEvents, and two free helpers pull text and image names out of
 * a draw list in paint order.
 */
#include "harness.hpp"

namespace kv_ui_test {

// The aliasing shared_ptr has an empty owner, so the Ui never frees the registry. The registry
// member is declared before ui, so it is destroyed after ui.
Harness::Harness()
    : registry(with_gui_pictures()),
      font(std::make_shared<const kv_core::font::Font>(kv_test::ascii_font())),
      // The test outlives the Ui: the registry is lent, not shared.
      ui(std::shared_ptr<const kv_core::registry::Registry>(std::shared_ptr<void>(), &registry.registry()), font) {}

// The view is rebuilt on every draw and every event, so field changes take effect on the next
// call.
kv_ui::GameView Harness::view() {
  return {.world = world,
          .registry = registry.registry(),
          .clock = clock,
          .size = size,
          .insets = insets,
          .connecting = connecting,
          .status = status,
          .pixel = pixel,
          .input_mode = input_mode};
}

// An empty `run` keeps the screen's default no-op. The reference stays valid after the move
// because the Ui now owns the screen.
TestScreen& Harness::open(std::function<void(kv_ui::cx::Cx&)> run) {
  auto screen = std::make_unique<TestScreen>();
  if (run) screen->on_run = std::move(run);
  TestScreen& opened = *screen;
  ui.push_boxed(std::move(screen));
  draw();
  return opened;
}

bool Harness::down(float x, float y, std::uint8_t button, bool touch, std::uint64_t pointer) {
  return send(UiEvent::PointerDown{button, touch, {x, y}, pointer});
}

bool Harness::move(float x, float y, bool touch, std::uint64_t pointer) {
  return send(UiEvent::PointerMove{touch, {x, y}, pointer});
}

bool Harness::up(float x, float y, std::uint8_t button, bool touch, std::uint64_t pointer) {
  return send(UiEvent::PointerUp{button, touch, {x, y}, pointer});
}

// Only the release's result is returned; whether the press was taken is dropped.
bool Harness::click(float x, float y, std::uint8_t button) {
  down(x, y, button);
  return up(x, y, button);
}

bool Harness::key(UiKey key, bool shift, bool repeat) {
  return send(UiEvent::Key{true, shift, false, repeat, key});
}

std::vector<std::string_view> texts(const DrawList& list) {
  std::vector<std::string_view> found;
  for (const Paint::Text& text : paints_of<Paint::Text>(list)) found.push_back(text.text);
  return found;
}

std::vector<std::string_view> image_names(const DrawList& list) {
  std::vector<std::string_view> found;
  for (const Paint::Image& image : paints_of<Paint::Image>(list)) found.push_back(image.name_text());
  return found;
}

// Lets tests compare a recorded action with an expected sound by name.
kv_ui::UiAction sound(std::string_view name) { return {kv_ui::UiActionKind::Sound, name}; }

}  // namespace kv_ui_test
