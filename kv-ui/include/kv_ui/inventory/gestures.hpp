#pragma once

// How slot clicks, double clicks, number keys, mouse drags over slots and
// touch holds become the game's slot requests. Nothing here changes the
// inventory: every effect is a UiAction::ClickSlot queued on the Cx.
//
//   const Response r = cx.item_slot(id, cell, stack);
//   if (click_slot(cx, gestures, stack, carried, false, slot, id, cell, r)) carried_origin = cell;
//   ...every slot...
//   gestures.end_drag(cx);

#include "kv_core/item.hpp"
#include "kv_ui/cx.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv_ui::inventory {

// The slot number of a click outside every slot.
inline constexpr std::uint16_t outside_slots = 65535;

// ClickSlot modes besides the buttons 0 to 2.
namespace click_mode {
inline constexpr std::uint8_t number_key = 9;  // plus the digit 1 to 9
inline constexpr std::uint8_t double_click = 20;
inline constexpr std::uint8_t drag_joined = 30;
inline constexpr std::uint8_t drag_ended = 31;
}  // namespace click_mode

// The gestures in progress on a screen of slots.
struct Gestures {
  // The last primary mouse click on a slot, for double clicks.
  struct LastClick {
    std::uint16_t slot = 0;
    double time = 0;
  };
  // A finger held still on a slot.
  struct TouchHold {
    std::uint64_t pointer = 0;
    double down_time = 0;  // which press of the pointer
    double last_repeat = 0;
    std::uint8_t remaining = 0;  // repeats still to come
  };
  // The mouse dragging a carried stack over slots.
  struct Drag {
    std::vector<std::uint16_t> slots;  // in the order the pointer reached them
    std::uint64_t pointer = 0;
    std::uint8_t button = 0;
  };

  std::optional<LastClick> last_click;
  std::optional<TouchHold> touch_hold;
  std::optional<Drag> drag;

  // Number keys over the slot, then starting or growing a drag of the
  // carried stack.
  void keys_and_drag(cx::Cx& cx, std::uint16_t slot, state::WidgetId id, const cx::Response& response,
                     bool carrying);
  // Whether a finger held on the slot takes or places once more in this pass.
  bool hold(cx::Cx& cx, state::WidgetId id, cx::Rect rect, const std::optional<kv_core::item::ItemStack>& stack,
            const std::optional<kv_core::item::ItemStack>& carried);
  // Ends the drag on its pointer's release or disappearance; once a pass.
  void end_drag(cx::Cx& cx);
};

// The widget id of a slot cell, the same for a slot number on every screen.
state::WidgetId slot_id(std::uint16_t slot);

// The survival click rule of one slot in one pass: gives whether it queued a
// click. A quick slot turns a touch or pad activation into a quick move.
bool click_slot(cx::Cx& cx, Gestures& gestures, const std::optional<kv_core::item::ItemStack>& stack,
                const std::optional<kv_core::item::ItemStack>& carried, bool quick, std::uint16_t slot,
                state::WidgetId id, cx::Rect rect, const cx::Response& response);

// How far the player figure is turned by dragging it.
struct FigureTurn {
  bool tracking = false;
  std::uint64_t pointer = 0;
  float start_x = 0;
  float base = 0;  // the total yaw when the drag began
  float turn = 0;
  float total_yaw = 0;
};

}  // namespace kv_ui::inventory
