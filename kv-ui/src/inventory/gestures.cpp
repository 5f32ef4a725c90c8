/*
 * Turns pointer, key and touch input on one inventory slot into ClickSlot actions for the game.
 * click_slot is called once per slot each frame. It first lets the shared Gestures object handle
 * number keys and mouse drags. Next it checks for a touch long press. Only then does it read a
 * plain activation. The Gestures state carries over from frame to frame and from slot to slot: the
 * drag in progress, the touch hold and the last mouse click. end_drag closes a drag when its
 * pointer is released or gone.
 */
#include "kv_ui/inventory/gestures.hpp"

#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"

#include <algorithm>
#include <variant>

namespace kv_ui::inventory {

namespace {

using kv_core::item::ItemStack;
using kv_core::ui2d::UiEvent;

// Two mouse clicks on the same slot less than this many seconds apart send a double click.
constexpr double double_click_seconds = 0.3;
// After the first fire, a touch hold repeats at most once per this interval.
constexpr double hold_repeat_seconds = 0.2;

// A missing stack, a zero count or item 0 all count as empty.
bool holds(const std::optional<ItemStack>& stack) { return stack && stack->count > 0 && stack->item != 0; }

void click(cx::Cx& cx, std::uint16_t slot, std::uint8_t mode, bool shift) {
  cx.send({UiActionKind::ClickSlot, SlotClick{slot, mode, shift}});
}

// The pointer still down that pressed the widget.
state::Pointer* presser(cx::Cx& cx, state::WidgetId id) {
  // Matches the pointer whose captured widget is this id, so only a pointer that pressed this slot
  // counts.
  const auto found = std::ranges::find(cx.ui.pointers, std::optional(id), &state::Pointer::captured);
  return found == cx.ui.pointers.end() ? nullptr : &*found;
}

// The slot can take one more of the carried stack.
bool has_room(const kv_core::registry::Registry& registry, const std::optional<ItemStack>& stack,
              const ItemStack& carried) {
  // An empty slot always has room, and so does a slot holding the same item and data below its
  // stack limit.
  if (!holds(stack)) return true;
  if (stack->item != carried.item || stack->data != carried.data) return false;
  // An item id outside the registry gets a limit of 1, and a limit of 0 is raised to 1. For
  // example, a limit of 64 with 63 in the slot has room, but 64 does not.
  const std::uint8_t max = carried.item < registry.items.size() ? registry.items[carried.item].stack : 1;
  return stack->count < std::max<std::uint8_t>(max, 1);
}

}  // namespace

// Every slot gets its own id from the same key, so each slot's interaction state stays separate.
state::WidgetId slot_id(std::uint16_t slot) {
  constexpr state::WidgetId slot_key = 0x696e'762e'736c'6f74;  // "inv.slot" in ASCII
  return cx::widget_id(slot_key, slot);
}

void Gestures::keys_and_drag(cx::Cx& cx, std::uint16_t slot, state::WidgetId id, const cx::Response& response,
                             bool carrying) {
  // The number-key check does not return, so the same frame may also go on to extend a drag.
  const UiEvent* event = cx.event();
  const auto* typed = event ? std::get_if<UiEvent::Text>(&event->kind) : nullptr;
  if (typed && response.hovered && !cx.ui.text_entry && !typed->text.empty() && typed->text[0] >= '1' &&
      typed->text[0] <= '9') {
    // A typed digit '1' to '9' sends number_key plus that digit; typing '3' over a slot sends
    // number_key + 3.
    click(cx, slot, static_cast<std::uint8_t>(click_mode::number_key + (typed->text[0] - '0')), false);
    cx.sound("ui.click");
    cx.consumed = true;
  }

  // Drags happen only with an item in hand and the slot hovered. Holding shift blocks them, which
  // leaves shift-clicks as plain clicks.
  if (!carrying || !response.hovered || cx.ui.shift) return;
  if (!drag) {
    const state::Pointer* mouse = presser(cx, id);
    // A drag starts only from a mouse pointer, not a touch, pressed with button 0 or 1 on this
    // slot. It records that slot as the first one.
    if (mouse && !mouse->touch && mouse->button <= 1) drag = Drag{{slot}, mouse->id, mouse->button};
    return;
  }
  state::Pointer* dragging = cx.ui.pointer(drag->pointer);
  // A slot already in the drag is skipped, so moving back over it sends nothing again.
  if (!dragging || std::ranges::find(drag->slots, slot) != drag->slots.end()) return;

  // A drag spreads the stack: its release is no click.
  dragging->stale = true;
  drag->slots.push_back(slot);
  const auto join = [&](std::uint16_t joined) {
    // Button 0 sends drag_joined, with the shift argument true only for the drag's first slot.
    // Button 1 places one item in each slot.
    if (drag->button == 0)
      click(cx, joined, click_mode::drag_joined, joined == drag->slots.front());
    else
      click(cx, joined, 1, false);  // places one
  };
  // The first slot joins with the second, once the pointer has left it.
  if (drag->slots.size() == 2) join(drag->slots.front());
  // Pressing on slot 5 and entering 6 sends joins for 5 and then 6; entering 7 after that sends
  // only 7.
  join(slot);
}

// Returns true each time a touch long press should fire a slot click.
bool Gestures::hold(cx::Cx& cx, state::WidgetId id, cx::Rect rect, const std::optional<ItemStack>& stack,
                    const std::optional<ItemStack>& carried) {
  state::Pointer* finger = presser(cx, id);
  if (!finger || !finger->long_press) return false;
  // Checking the clip as well means a slot scrolled out of its visible area does not count as
  // under the finger.
  const bool on_slot = cx::inside(rect, finger->position) && cx.in_clip(finger->position);
  const double now = cx.view.clock;

  // A new hold is a different pointer id or a different down time. It fires at once, but only on
  // the slot and only if the slot or the hand holds something.
  if (!touch_hold || touch_hold->pointer != finger->id || touch_hold->down_time != finger->down_time) {
    if (!on_slot || !(holds(stack) || holds(carried))) return false;
    // Marking the pointer stale keeps its later release from also acting as a tap.
    finger->stale = true;
    touch_hold = TouchHold{finger->id, finger->down_time, now,
                           static_cast<std::uint8_t>(holds(carried) ? carried->count - 1 : 0)};
    if (cx.options.vibration) cx.send({UiActionKind::Haptic});
    return true;
  }

  // Repeats need an item in hand, the finger still on the slot, budget left, at least 0.2 s since
  // the last fire, and room in the slot.
  if (!holds(carried) || !on_slot || touch_hold->remaining == 0 || now - touch_hold->last_repeat < hold_repeat_seconds ||
      !has_room(cx.view.registry, stack, *carried))
    return false;
  --touch_hold->remaining;
  touch_hold->last_repeat = now;
  return true;
}

// Must run every frame so that a drag ends even when its release happens away from any slot.
void Gestures::end_drag(cx::Cx& cx) {
  if (!drag) return;
  const UiEvent* event = cx.event();
  const auto* release = event ? std::get_if<UiEvent::PointerUp>(&event->kind) : nullptr;
  if (release && release->pointer == drag->pointer) {
    // Only a left-button drag over more than one slot sends drag_ended; a single-slot drag just
    // clears.
    if (drag->button == 0 && drag->slots.size() > 1) {
      click(cx, outside_slots, click_mode::drag_ended, false);
      cx.sound("ui.click");
    }
    drag.reset();
  } else if (!cx.ui.pointer(drag->pointer)) {
    drag.reset();
  }
}

bool click_slot(cx::Cx& cx, Gestures& gestures, const std::optional<ItemStack>& stack,
                const std::optional<ItemStack>& carried, bool quick, std::uint16_t slot, state::WidgetId id,
                cx::Rect rect, const cx::Response& response) {
  // The drag and hold handling runs before the activation check, so both work on frames with no
  // activation.
  gestures.keys_and_drag(cx, slot, id, response, holds(carried));
  if (gestures.hold(cx, id, rect, stack, carried)) {
    click(cx, slot, 1, false);  // take half, or place one
    return true;
  }
  if (!response.activation) return false;

  const cx::Activation& activation = *response.activation;
  // A quick move comes from shift, from the quick flag with a non-mouse source, or from pad button
  // 1 with an empty hand. It is sent as the shift flag with mode 0.
  const bool quick_move = activation.shift || (quick && activation.source != cx::source::mouse) ||
                          (!holds(carried) && activation.source == cx::source::pad && activation.button == 1);
  std::uint8_t mode = 0;
  if (!quick_move && activation.button != 0) {
    // A non-quick press of button 1 or higher sends the button number as the mode.
    mode = activation.button;
  } else if (!quick_move && activation.source == cx::source::mouse) {
    const double now = cx.view.clock;
    const auto& last = gestures.last_click;
    if (last && last->slot == slot && now - last->time < double_click_seconds) {
      mode = click_mode::double_click;
      // Clearing the last click makes a third quick click start a new pair instead of a second
      // double click.
      gestures.last_click.reset();
    } else {
      gestures.last_click = Gestures::LastClick{slot, now};
    }
  }
  click(cx, slot, mode, quick_move);
  cx.sound("ui.click");
  return true;
}

}  // namespace kv_ui::inventory
