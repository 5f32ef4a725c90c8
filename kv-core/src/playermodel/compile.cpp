#include "kinds.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace kv_core::playermodel {
namespace {

using mobdef::PartRole;
using Vec3 = std::array<float, 3>;

struct Bounds {
  Vec3 min;
  Vec3 max;

  void add(const Bounds& other) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      min[axis] = std::min(min[axis], other.min[axis]);
      max[axis] = std::max(max[axis], other.max[axis]);
    }
  }
};

void add_bounds(std::optional<Bounds>& into, const Bounds& bounds) {
  if (into) {
    into->add(bounds);
  } else {
    into = bounds;
  }
}

Bounds cube_bounds(const ModelCube& cube) {
  Bounds bounds;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const float end = cube.origin[axis] + cube.size[axis];
    bounds.min[axis] = std::min(cube.origin[axis], end);
    bounds.max[axis] = std::max(cube.origin[axis], end);
  }
  return bounds;
}

// An integer that orders floats as IEEE 754's totalOrder does: -NaN, -inf,
// ..., -0, +0, ..., +inf, +NaN.
std::int32_t total_order_key(float value) {
  const auto bits = std::bit_cast<std::int32_t>(value);
  return bits < 0 ? bits ^ 0x7FFFFFFF : bits;
}

// The model as the fitting reads it: a parent that does not come before its
// child counts as none, and a cube on a missing bone is left out.
struct Skeleton {
  std::vector<std::optional<std::size_t>> parents;
  std::vector<std::vector<std::size_t>> cubes_of;  // cube indices by bone

  explicit Skeleton(const PlayerModel& model) : parents(model.bones.size()), cubes_of(model.bones.size()) {
    for (std::size_t bone = 0; bone < model.bones.size(); ++bone) {
      const std::optional<std::uint16_t> parent = model.bones[bone].parent;
      if (parent && *parent < bone) parents[bone] = *parent;
    }
    for (std::size_t cube = 0; cube < model.cubes.size(); ++cube) {
      if (model.cubes[cube].bone < model.bones.size()) cubes_of[model.cubes[cube].bone].push_back(cube);
    }
  }
};

// With a head and no body, the other bone with the largest boxes becomes the
// body (the later one on a tie).
void promote_body(std::vector<Kind>& kinds, const PlayerModel& model, const Skeleton& skeleton) {
  const auto has_role = [&](PartRole role) { return std::ranges::find(kinds, role, &Kind::role) != kinds.end(); };
  if (!has_role(PartRole::head) || has_role(PartRole::body)) return;

  std::optional<std::size_t> largest;
  float largest_volume = 0;
  for (std::size_t bone = 0; bone < kinds.size(); ++bone) {
    if (kinds[bone].role != PartRole::other) continue;
    float volume = -0.0f;
    for (std::size_t cube : skeleton.cubes_of[bone]) {
      const Vec3& size = model.cubes[cube].size;
      volume += size[0] * size[1] * size[2];
    }
    if (!largest || total_order_key(volume) >= total_order_key(largest_volume)) {
      largest = bone;
      largest_volume = volume;
    }
  }
  if (!largest || !(largest_volume > 0)) return;
  kinds[*largest].role = PartRole::body;
  if (std::ranges::find(kinds, "body", &Kind::name) == kinds.end()) kinds[*largest].name = "body";
}

mobdef::PartFaces clear_faces() {
  const mobdef::FaceImage clear{{Color()}, 1, 1};
  return {clear, clear, clear, clear, clear, clear};
}

// Whether the first parts named like the player's head, arms and legs sit
// within 5 units of the player's own on every axis.
bool lines_up(const std::vector<mobdef::MobPart>& parts, const std::vector<mobdef::MobPart>& player) {
  const auto first = [](const std::vector<mobdef::MobPart>& list, std::string_view name) {
    const auto found = std::ranges::find(list, name, &mobdef::MobPart::name);
    return found == list.end() ? nullptr : &*found;
  };
  for (std::string_view name : {"head", "arm_left", "arm_right", "leg_left", "leg_right"}) {
    const mobdef::MobPart* ours = first(parts, name);
    const mobdef::MobPart* theirs = first(player, name);
    if (!ours || !theirs) return false;
    for (std::size_t axis = 0; axis < 3; ++axis)
      if (!(std::fabs(ours->pivot[axis] - theirs->pivot[axis]) <= 5.0f)) return false;
  }
  return true;
}

}  // namespace

Fitted PlayerModel::compile(const mobdef::Mob& player) const {
  const Skeleton skeleton(*this);
  std::vector<Kind> kinds = classify(bones);
  promote_body(kinds, *this, skeleton);

  // A head, arm or leg spans what hangs from it (a hat, a hand); other bones
  // only their own boxes.
  std::vector<std::optional<Bounds>> own(bones.size());
  for (std::size_t bone = 0; bone < bones.size(); ++bone)
    for (std::size_t cube : skeleton.cubes_of[bone]) add_bounds(own[bone], cube_bounds(cubes[cube]));
  std::vector<std::optional<Bounds>> tree = own;
  for (std::size_t bone = bones.size(); bone-- > 0;)
    if (skeleton.parents[bone] && tree[bone]) add_bounds(tree[*skeleton.parents[bone]], *tree[bone]);

  std::vector<mobdef::MobPart> parts;
  std::vector<mobdef::PartFaces> faces;
  std::vector<std::size_t> part_of_bone(bones.size());
  for (std::size_t bone = 0; bone < bones.size(); ++bone) {
    const Kind& kind = kinds[bone];
    const bool spans_tree = kind.role == PartRole::head || kind.role == PartRole::arm || kind.role == PartRole::leg;
    const std::optional<Bounds>& bounds = spans_tree ? tree[bone] : own[bone];

    mobdef::MobPart part;
    if (skeleton.parents[bone]) part.parent = part_of_bone[*skeleton.parents[bone]];
    part.name = kind.name;
    part.role = kind.role;
    part.at = bounds ? bounds->min : bones[bone].pivot;
    if (bounds)
      for (std::size_t axis = 0; axis < 3; ++axis) part.size[axis] = bounds->max[axis] - bounds->min[axis];
    part.pivot = bones[bone].pivot;
    part.rot = bones[bone].rot;
    part_of_bone[bone] = parts.size();
    parts.push_back(std::move(part));
    faces.push_back(clear_faces());

    for (std::size_t index : skeleton.cubes_of[bone]) {
      const ModelCube& cube = cubes[index];
      parts.push_back({part_of_bone[bone], fmt::format("box_{}", index), cube.size, cube.origin, cube.pivot, cube.rot,
                       cube.inflate, PartRole::other});
      faces.push_back(faces_of(cube));
    }
  }

  Fitted fitted{player, faces, lines_up(parts, player.parts)};
  fitted.mob.parts = std::move(parts);
  fitted.mob.faces = {std::move(faces)};
  fitted.mob.variants.clear();
  return fitted;
}

}  // namespace kv_core::playermodel
