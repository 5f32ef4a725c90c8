#pragma once

// The first step of fitting a model: what each bone is, read from its name.

#include "kv_core/playermodel.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kv_core::playermodel {

struct Kind {
  std::string name;  // the player part name the bone claimed, else its own
  mobdef::PartRole role = mobdef::PartRole::other;
};

// The name without anything but letters and numbers, lower-cased:
// "Arm_Left", "arm-left" and "ArmLeft" all give "armleft".
std::string name_key(std::string_view name);

// Every bone's kind, in bone order. A player part name goes to the first bone
// that claims it; later ones keep their own names.
std::vector<Kind> classify(const std::vector<ModelBone>& bones);

}  // namespace kv_core::playermodel
