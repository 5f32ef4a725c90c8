#pragma once

// The requests the UI makes of its host. Screens queue them while they run
// and the host takes the whole queue after every Ui::draw and Ui::event.
//
//   cx.send({UiActionKind::PlayWorld, std::string(world)});
//   for (UiAction& action : ui.take_actions()) ...

#include "kv_core/item.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kv_core::dimension {
struct WorldOptions;
}

namespace kv_ui {

// The numbers are the requests' fixed tags. Tags without a name are requests
// nothing here makes; they keep their number and the shape of their payload.
enum class UiActionKind : std::uint8_t {
  SelectSlot = 11,
  SetSlot = 12,
  ClickSlot = 13,
  CloseWindow = 14,
  Respawn = 27,
  Craft = 33,
  SetDifficulty = 36,
  NewWorld = 40,
  PlayWorld = 41,
  DeleteWorld = 42,
  RenameWorld = 43,
  DuplicateWorld = 44,
  BackUpWorld = 45,
  ListBackups = 46,
  RestoreBackup = 47,
  JoinServer = 48,
  PingServers = 49,
  QuitToTitle = 51,
  QuitGame = 52,
  CaptureKey = 53,
  StopCapture = 54,
  Clipboard = 55,
  OptionsChanged = 56,
  Sound = 57,
  Haptic = 58,
  OpenFolder = 62,
  RescanContent = 63,
  ReloadContent = 64,
  FetchPacks = 65,
  InstallPack = 66,
  RemovePack = 67,
  SaveServers = 68,
  FindLanGames = 69,
  StartImport = 70,
  CancelImport = 71,
};

// SetSlot: what to put in a slot of the open window.
struct SlotContents {
  std::optional<kv_core::item::ItemStack> stack;
  std::uint16_t slot = 0;
  friend bool operator==(const SlotContents&, const SlotContents&) = default;
};

// ClickSlot: mode is the click's button 0 to 2, or 20 for a second primary
// click on the same slot.
struct SlotClick {
  std::uint16_t slot = 0;
  std::uint8_t mode = 0;
  bool shift = false;
  friend bool operator==(const SlotClick&, const SlotClick&) = default;
};

// Craft: a recipe of the recipe book, once or as often as possible.
struct CraftRequest {
  std::uint16_t recipe = 0;
  bool all = false;
  friend bool operator==(const CraftRequest&, const CraftRequest&) = default;
};

using ServerList = std::vector<std::pair<std::string, std::string>>;  // name, address

struct UiAction {
  // Sound and OpenFolder carry names fixed for the program's life, so that
  // queuing them copies nothing.
  using Payload =
      std::variant<std::monostate, std::uint8_t, std::string_view, std::string, std::array<std::string, 2>,
                   std::array<std::string, 3>, std::array<std::string, 4>, std::vector<std::string>, SlotContents,
                   SlotClick, CraftRequest, std::shared_ptr<const kv_core::dimension::WorldOptions>, ServerList>;

  UiAction(UiActionKind kind, Payload payload = {}) : kind(kind), payload(std::move(payload)) {}

  UiActionKind kind;
  Payload payload;

  // Equal kinds and equal payloads; a boxed world is compared by its contents.
  friend bool operator==(const UiAction& a, const UiAction& b);
};

}  // namespace kv_ui
