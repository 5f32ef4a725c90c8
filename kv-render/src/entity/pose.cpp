/*
 * Turns a mob model and a PoseInput into a Pose: one matrix per part plus a root matrix.
 * part_poses gathers per-call values into Shared, then handles the parts in index order. For each
 * part it takes the angles from horse::part_pose or from part_angles, turns the part about its
 * pivot after its rest rotation, and multiplies by its parent's finished matrix. This needs parent
 * indices smaller than the child's; any other link counts as no parent. root_matrix adds
 * whole-body motion, and on_the_ground then settles a sitting or lying non-biped onto the ground.
 */
#include "kv_render/entity/pose.hpp"

#include "kv_render/entity/figure.hpp"
#include "kv_render/entity/horse.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kv_render::entity::pose {
namespace {

using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartRole;

constexpr float pi = std::numbers::pi_v<float>;

glm::vec3 vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

glm::mat4 move(glm::vec3 offset) { return glm::translate(glm::mat4(1), offset); }

// Rz × Ry × Rx, radians.
glm::mat4 turn(glm::vec3 angles) {
  // Applied to a point, this turns about x first, then y, then z.
  glm::mat4 m = glm::rotate(glm::mat4(1), angles.z, {0, 0, 1});
  m = glm::rotate(m, angles.y, {0, 1, 0});
  return glm::rotate(m, angles.x, {1, 0, 0});
}

glm::mat4 about(glm::vec3 centre, const glm::mat4& m) { return move(centre) * m * move(-centre); }

glm::mat4 tilt_x(float radians) { return glm::rotate(glm::mat4(1), radians, {1, 0, 0}); }

glm::vec3 centre_of(const MobPart& part) { return vec(part.at) + vec(part.size) * 0.5f; }

// Whether a part above `part` (by parent links to smaller indices) matches.
template <typename Match>
bool ancestor_is(std::span<const MobPart> parts, std::size_t part, Match match) {
  // The part itself is not tested. Like topmost, the walk stops at a root or at a link that does
  // not lead to a smaller index.
  std::size_t at = part;
  while (parts[at].parent && *parts[at].parent < at) {
    at = *parts[at].parent;
    if (match(parts[at])) return true;
  }
  return false;
}

std::size_t topmost(std::span<const MobPart> parts, std::size_t part) {
  while (parts[part].parent && *parts[part].parent < part) part = *parts[part].parent;
  return part;
}

bool limb(PartRole role) {
  return role == PartRole::leg || role == PartRole::arm || role == PartRole::wing || role == PartRole::tail ||
         role == PartRole::fin;
}

// The shared values of one call.
struct Shared {
  const PoseInput& in;
  BodyKind kind;
  bool biped;
  float t;      // the parts' time
  float a;      // walk amount
  float p;      // walk phase
  float wc;     // cos(p) × a
  float pitch;  // P, radians
  float yaw;    // Y, radians
  float c;      // the swing curve
  bool swinging;
  bool has(std::uint32_t flag) const { return (in.flags & flag) != 0; }
};

// Steps 1 to 8 for part i: its three angles.
glm::vec3 part_angles(const Shared& m, const MobPart& part, std::size_t i) {
  const PoseInput& in = m.in;
  const float t = m.t, a = m.a, p = m.p, wc = m.wc, c = m.c;
  const float fi = static_cast<float>(i);
  const glm::vec3 centre = centre_of(part);
  // sx is +1 on the +x side and −1 on the −x (right) side, and sz is −1 for centres below z 0. In
  // the generic leg, sx·sz makes the +x/+z and −x/−z legs swing together.
  const float sx = centre.x >= 0 ? 1.0f : -1.0f;
  const float sz = centre.z < 0 ? -1.0f : 1.0f;
  const bool right = sx < 0;
  float rx = 0, ry = 0, rz = 0;
  const PartRole role = part.role;

  switch (role) {  // 1. by role
    case PartRole::body:
      if (m.kind == BodyKind::fish) ry = 0.08f * std::sin(t * (10 * a + 4) + 1.5f);
      break;
    case PartRole::head:
      // An idle nod of amplitude 0.035 that fades out as the walk amount reaches 1.
      rx = m.pitch + std::max(1 - a, 0.0f) * 0.035f * std::sin(1.7f * t);
      if (in.eating) rx += 0.45f + 0.12f * std::sin(10 * t);
      ry = -m.yaw;
      if (!m.biped && m.has(lie)) rx = 0.35f, ry = 0.25f;
      break;
    case PartRole::leg:
      switch (m.kind) {
        case BodyKind::generic: rx = 1.1f * wc * sx * sz; break;
        case BodyKind::spider: {
          // Each leg's phase is 1.9 rad ahead of the previous index, so the legs move in a wave.
          const float s = std::sin(2 * p + 1.9f * fi), k = std::cos(2 * p + 1.9f * fi);
          ry = 0.35f * a * k * sx;
          rz = 0.3f * a * std::abs(s) * sx;
          break;
        }
        case BodyKind::insect: rx = 0.4f * a * std::sin(3 * p + fi); break;
        case BodyKind::hopper: rx = in.airborne ? 0.9f : 0.5f * wc; break;
        default: rx = 1.2f * wc * sx;
      }
      break;
    case PartRole::arm:
      if (m.kind == BodyKind::floating) {
        rz = (0.15f * std::sin(2 * t + fi) + 0.2f) * sx;
      } else if (m.kind == BodyKind::hopper && in.airborne) {
        rx = -0.7f;
      } else {
        rx = -0.9f * wc * sx;
        rz = (0.03f * std::sin(1.7f * t) + 0.04f) * sx;
      }
      // Holding, eating, swing and wave touch only the right arm and are applied in that order, so
      // waving discards the others.
      if (right) {
        if (in.holding && in.eating && m.biped) {
          rz = 0, ry = 0.45f, rx = -1.25f + 0.06f * std::sin(10 * t);
        } else if (in.holding) {
          rx -= 0.3f;
        }
        if (m.swinging) rx += -1.5f * c, ry += 0.25f * c;
        if (in.wave) rx = 0, ry = 0, rz = -(2.6f + 0.35f * std::sin(11 * t));
      }
      // Reaching rewrites both arms of a biped, then re-adds the swing to the right arm.
      if (in.reach && m.biped && !in.wave) {
        rx = (right ? -0.55f + 0.06f * std::sin(2.3f * t) : -1.25f + 0.08f * std::sin(3.1f * t)) - 0.25f * wc;
        if (right && m.swinging) rx += -1.5f * c;
        rz = 0.12f * sx;
      }
      break;
    case PartRole::wing:
      if (m.kind == BodyKind::bird) {
        rz = in.airborne ? (0.9f * std::sin(22 * t) + 0.3f) * sx : 0.15f * a * std::abs(std::sin(3 * p)) * sx;
      } else if (m.kind == BodyKind::floating) {
        rz = 0.4f * std::sin(4 * t) * sx;
      } else if (m.kind == BodyKind::insect && !m.has(sit)) {
        rz = (0.7f * std::sin(45 * t + fi) + 0.2f) * sx;
      } else {
        rz = 0.15f * std::sin(3 * t) * sx;
      }
      break;
    case PartRole::tail:
      if (m.kind == BodyKind::fish) {
        ry = (0.45f * a + 0.25f) * std::sin(t * (10 * a + 4));
      } else if (!m.has(lie)) {
        ry = m.has(quick_tail) ? 0.6f * std::sin(11 * t) : 0.18f * std::sin(2.3f * t);
      }
      break;
    case PartRole::ear: {
      // k is the fractional part of 0.35 t, giving one twitch, a single sine period, every 1/0.35
      // units of t, lasting the first 8% of that cycle.
      const float k = 0.35f * t - std::floor(0.35f * t);
      if (k < 0.08f) rz = 0.3f * sx * std::sin(2 * pi * k / 0.08f);
      if (a > 0.1f) rx = 0.15f * a * std::sin(2 * p);
      break;
    }
    case PartRole::fin: rz = 0.35f * sx * std::sin(5 * t + fi); break;
    case PartRole::jaw:
      if (in.eating || m.has(chew)) rx = 0.35f * std::abs(std::sin(14 * t));
      break;
    case PartRole::other: break;
  }
  const bool arm = role == PartRole::arm, leg = role == PartRole::leg, head = role == PartRole::head;

  if (in.lean > 0) {  // 2.
    const float l2 = in.lean * in.lean;
    if (arm) rz += 0.35f * sx * l2;
    if (head) rx -= 0.45f * l2;
  }
  // Sit blend q fades wings, tails, ears and fins toward rest and blends legs and arms to the
  // sitting angles. At q = 1 a biped leg is at −0.7.
  if (in.sit_blend > 0 && !m.has(lie)) {  // 3.
    const float q = in.sit_blend;
    if (role == PartRole::wing || role == PartRole::tail || role == PartRole::ear || role == PartRole::fin) {
      rx *= 1 - q, ry *= 1 - q, rz *= 1 - q;
    }
    if (head) rx += 0.5f * q;
    if (leg) rx = m.biped ? -0.7f * q : (1 - q) * rx + 0.5f * sx * sz * q;
    if (arm) rx = (1 - q) * rx - 0.3f * q, rz = 0.5f * sx * q, ry = 0;
  }
  // Aiming sets an arm to the head pitch less π/2, and to the head yaw with a side offset.
  if (arm && in.aiming) rx = m.pitch - pi / 2, ry = (right ? 0.1f : -0.5f) - m.yaw, rz = 0;  // 4.
  if (arm && in.hop) rz = sx * (1.9f + 0.7f * std::sin(8 * t + sx)), rx = 0, ry = 0;

  // Swimming clears paddle_test so paddle never applies in water, while the spread pose can still
  // be replaced by paddle.
  bool paddle_test = true;  // 5.
  if (m.biped && m.has(spread) && !in.swimming && !in.aiming) {
    if (arm) rz = 1.25f * sx, rx = 0, ry = 0;
    if (leg) rx = 0.06f * std::sin(2 * t + sx), ry = 0, rz = 0;
    if (head) rx = -0.9f;
  } else if (in.swimming) {
    paddle_test = false;
    // With pitch 0 the inner clamp gives 1.45 and the result clamps to −1.25. Only above pitch
    // 1.25 does it rise; for example, 1.3 gives −1.2.
    if (head) rx = std::clamp(m.pitch - std::clamp(m.pitch + 1.45f, 0.4f, 2.5f), -1.25f, 0.4f);
    if (leg) rx = 0.36f * std::sin(9 * t + 1.6f * sx), ry = 0, rz = 0;
    if (arm) {
      // The arms turn continuously at 4.6 per unit of t, with the left arm half a turn behind.
      rx = 4.6f * t + (right ? 0 : pi), ry = 0, rz = 0.14f * sx;
      if (right && m.swinging) rx += -1.5f * c, ry = 0.4f * c;
    }
  }
  if (paddle_test && m.biped && m.has(paddle) && !in.aiming && !in.wave) {
    if (arm) rx = 0.3f * std::sin(4 * t + sx) - 0.7f, rz = (0.2f * std::cos(4 * t) + 0.55f) * sx, ry = 0;
    if (leg) rx = 0.5f * std::sin(5 * t + 1.6f * sx), ry = 0, rz = 0;
  }

  const bool climbing = in.climbing != 0;  // 6.
  if (climbing && m.biped && !in.swimming && !m.has(sit)) {
    const float s = std::sin(in.climb_phase + (right ? 0 : pi));
    if (leg) rx = -0.45f * s - 0.45f, ry = 0, rz = 0;
    if (arm && !in.aiming && !m.swinging) rx = 0.35f * s - 2.5f, rz = 0.08f * sx, ry = 0;
  }
  if (m.biped) {  // 7. (a climbing non-biped skips it)
    bool wall = true;
    if (in.dance && !in.riding && !m.has(sit)) {
      if (arm && !in.aiming && !m.swinging) {
        rx = 0.2f * std::sin(9 * t + sx) - 0.3f, rz = (0.15f * std::sin(7 * t) + 2.2f) * sx, ry = 0;
      }
      if (leg) rx = 0.35f * std::sin(8 * t + 1.6f * sx), rz = 0.25f * sx, ry = 0;
    } else if (in.riding) {
      wall = false;
      if (head) rx = 0.6f, ry = 0, rz = 0;
      if (leg) rx = -1.9f, rz = 0.1f * sx, ry = 0;
      if (arm) rx = -1.1f, ry = -0.35f * sx, rz = 0;
    }
    // A wall side pushes the arms outward: 0.9 for the arm whose side differs from the sign of
    // wall_side, 0.35 for the other. Riding skips this.
    if (wall && arm && in.wall_side != 0) rz += sx * ((centre.x >= 0) != (in.wall_side > 0) ? 0.9f : 0.35f);
  }
  if (m.has(sit)) {  // 8.
    if (m.biped && leg) rx = -1.45f, ry = -0.14f * sx, rz = 0;
    if (m.biped && arm && !in.hop && !in.aiming && !in.wave) rx -= 0.5f;
    if (!m.biped && leg) rx = centre.z < 0 ? -1.25f : 0.32f, ry = 0, rz = 0;
  } else if (!m.biped && leg && m.has(lie)) {
    rx = m.kind == BodyKind::spider ? 0 : -1.45f;
    rz = m.kind == BodyKind::spider ? 0.2f * sx : 0;
    ry = 0;
  }
  return {rx, ry, rz};
}

// 9. The sway of a snake's or serpent's root parts.
glm::vec3 root_offset(const Shared& m, const MobPart& part) {
  // The phase shifts by 0.45 (snake) or 0.16 (serpent) per unit of z, so the sway travels along
  // the body, and its size grows with walk amount. part_poses applies it only to parentless parts.
  const float cz = centre_of(part).z, t = m.t, a = m.a;
  if (m.kind == BodyKind::snake) return {(1.2f * a + 0.3f) * std::sin(t * (6 * a + 2) - 0.45f * cz), 0, 0};
  if (m.kind == BodyKind::serpent) {
    const float s = t * (3 * a + 1.6f) - 0.16f * cz;
    return {(1.6f * a + 1.2f) * std::sin(s), 1.4f * std::cos(0.7f * s + 1.1f), 0};
  }
  return glm::vec3(0);
}

glm::mat4 root_matrix(const kv_core::mobdef::Mob& model, const Shared& m, float hips) {
  const PoseInput& in = m.in;
  // A second per-entity offset, by id mod 89, keeps body bobbing out of step with the parts' time,
  // which uses id mod 97.
  const float t2 = in.time + static_cast<float>(in.id % 89) * 0.61f;
  const glm::mat4 at_hips = move({0, hips, 0});
  const glm::mat4 from_hips = move({0, -hips, 0});
  glm::mat4 root(1);
  if (m.has(lie)) {
    if (!m.biped) root = move({0, -0.8f * hips, 0});
  } else if (m.has(sit)) {
    // A sitting biped only drops by hips − 2 and skips the lean and hop below.
    if (m.biped) return move({0, 2 - hips, 0});
    float zmin = 0;
    for (const MobPart& part : model.parts) {
      if (part.role == PartRole::leg) zmin = std::min(zmin, part.pivot[2]);
    }
    // The body tilts by −0.32 about the hip-height point at zmin (the most negative leg pivot z,
    // or 0), then sinks 0.55 × hips.
    root = move({0, -0.55f * hips, 0}) * move({0, hips, zmin}) * tilt_x(-0.32f) * move({0, -hips, -zmin});
  } else if (m.kind == BodyKind::floating) {
    root = move({0, 1.2f * std::sin(2 * t2), 0});
  } else if (m.kind == BodyKind::slime) {
    float s = 0.18f * m.a * std::sin(2 * m.p) + 0.03f * std::sin(2.2f * t2);
    if (in.airborne) s += 0.12f;
    // Squash: height grows by s while width and depth each shrink by s/2. Being airborne adds 0.12
    // to s.
    root = glm::scale(glm::mat4(1), {1 - s / 2, 1 + s, 1 - s / 2});
  } else if (m.kind == BodyKind::hopper && in.airborne) {
    root = at_hips * tilt_x(-0.25f) * from_hips;
  } else if (m.kind == BodyKind::serpent) {
    root = move({0, 2 * std::sin(0.9f * t2), 0});
  }
  if (in.lean > 0 && m.kind != BodyKind::serpent) root = at_hips * tilt_x(-0.18f * in.lean * in.lean) * from_hips * root;
  if (in.hop) {
    const float s = std::sin(8 * t2);
    root = move({0, 1.5f * std::abs(s), 0}) * glm::rotate(glm::mat4(1), 0.35f * s, {0, 1, 0}) * root;
  }
  return root;
}

// A lying or sitting non-biped rests its body on the ground: the lowest
// corner of its body and head boxes (limbs left out) is lifted to -1.
glm::mat4 on_the_ground(std::span<const MobPart> parts, const Pose& pose) {
  float lowest = std::numeric_limits<float>::infinity();
  // Also skipped are parts hanging under a limb and parts whose top ancestor is neither body nor
  // head.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (limb(parts[i].role) || ancestor_is(parts, i, [](const MobPart& p) { return limb(p.role); })) continue;
    const PartRole top = parts[topmost(parts, i)].role;
    if (top != PartRole::body && top != PartRole::head) continue;
    const glm::mat4 matrix = pose.root * pose.parts[i];
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 at = vec(parts[i].at), size = vec(parts[i].size);
      const glm::vec4 point(at.x + ((corner & 1) ? size.x : 0), at.y + ((corner & 2) ? size.y : 0),
                            at.z + ((corner & 4) ? size.z : 0), 1);
      lowest = std::min(lowest, (matrix * point).y);
    }
  }
  // The root is kept when no part was counted or the lowest corner is already at or above −1, so
  // this never pushes the body down. It needs pose.root and every part matrix set first.
  if (!std::isfinite(lowest) || lowest >= -1) return pose.root;
  return move({0, -1 - lowest, 0}) * pose.root;
}

}  // namespace

Swing swing_curve(float progress) {
  // A NaN progress counts as 0, and other values are clamped to 0..1. The first 14% dips the curve
  // to −0.16. From 0.14 to 0.34 it eases up to 1 (0.24 gives u = 0.5, curve 0.5, second value
  // 0.25), and the rest eases it back to 0.
  const float g = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
  if (g < 0.14f) return {-0.16f * std::sin(pi * g / 0.14f), -0.16f};
  if (g < 0.34f) {
    const float u = (g - 0.14f) / 0.2f;
    return {u * u * (3 - 2 * u), u * u};
  }
  const float v = (g - 0.34f) / 0.66f;
  const float eased = v * v * (3 - 2 * v);
  return {1 - eased, eased};
}

Pose part_poses(const kv_core::mobdef::Mob& model, const PoseInput& input) {
  const std::span<const MobPart> parts = model.parts;
  const BodyKind kind = body_kind(model.anim);
  const bool biped = kind == BodyKind::biped;
  const float a = input.walk_amount, p = input.walk_phase;
  // The per-entity time offset, by id mod 97, keeps equal mobs from moving in step. Head pitch is
  // clamped to ±80° and yaw to ±75° before use.
  const Shared m{input,
                 kind,
                 biped,
                 input.time + static_cast<float>(input.id % 97) * 0.73f,
                 a,
                 p,
                 std::cos(p) * a,
                 glm::radians(std::clamp(input.head_pitch, -80.0f, 80.0f)),
                 glm::radians(std::clamp(input.head_yaw, -75.0f, 75.0f)),
                 swing_curve(input.swing).curve,
                 input.swing > 0};
  // hips is the highest leg pivot y, or 0 without legs. root_matrix and the crouch tilt both turn
  // about this height.
  float hips = 0;
  for (const MobPart& part : parts) {
    if (part.role == PartRole::leg) hips = std::max(hips, part.pivot[1]);
  }
  // A model without a body part turns its head only 30% as far.
  const float nod = std::ranges::any_of(parts, [](const MobPart& q) { return q.role == PartRole::body; }) ? 1.0f : 0.3f;
  // Crouch holds only when the bits under mask 0x72 equal crouch exactly, for a biped that is
  // neither climbing nor riding.
  const bool crouching = !input.climbing && (input.flags & 0x72) == crouch && biped && !input.riding;
  const bool horse = model.anim == "horse";

  Pose pose;
  pose.parts.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const MobPart& part = parts[i];
    const PartRole role = part.role;
    const bool head = role == PartRole::head;
    // 0. A head on a head, or an arm on an arm, only follows its parent.
    const bool follower =
        (head && ancestor_is(parts, i, [](const MobPart& q) { return q.role == PartRole::head; })) ||
        (role == PartRole::arm && kind != BodyKind::floating &&
         ancestor_is(parts, i, [](const MobPart& q) { return q.role == PartRole::arm; }));
    glm::vec3 angles(0), offset(0);
    if (!follower) {
      // A horse may supply its own angles and offset. When it gives none, the generic steps run.
      const auto own = horse ? horse::part_pose(model, i, input) : std::nullopt;
      if (own) {
        angles = own->angles, offset = own->offset;
      } else {
        angles = part_angles(m, part, i);
        if (!part.parent) offset = root_offset(m, part);
      }
    }
    if (head) angles *= nod;

    const glm::vec3 pivot = vec(part.pivot), size = vec(part.size), at = vec(part.at), centre = centre_of(part);
    const glm::mat4 rest = about(pivot, turn(glm::radians(vec(part.rot))));
    glm::vec3 hinge = pivot;
    // Long means wider than twice its height. The hinge is the leg's end toward x 0, taken through
    // the rest turn.
    if (kind == BodyKind::spider && role == PartRole::leg && size.x > 2 * size.y) {
      // A long spider leg swings about its body end.
      const glm::vec4 inner(centre.x < 0 ? at.x + size.x : at.x, at.y + size.y / 2, at.z + size.z / 2, 1);
      hinge = glm::vec3(rest * inner);
    }
    // Innermost first: the rest rotation, then the animation turn about the hinge, then the
    // offset.
    glm::mat4 matrix = move(offset) * about(hinge, turn(angles)) * rest;
    // The 1.5× head scale about the pivot is applied before the rest turn, to the part's own box.
    if (head && !follower && (input.flags & big_head)) matrix = matrix * about(pivot, glm::scale(glm::mat4(1), glm::vec3(1.5f)));
    // A part under a head, more than 1 below the head's bottom and over 0.5 further toward −z than
    // its centre, is turned by −0.9 × nod × pitch about its own top edge.
    if (role == PartRole::other && part.parent && *part.parent < i) {
      const MobPart& above = parts[*part.parent];
      if (above.role == PartRole::head && at.y < above.at[1] - 1 && centre.z < centre_of(above).z - 0.5f) {
        matrix = about({centre.x, at.y + size.y, centre.z}, tilt_x(-0.9f * nod * m.pitch)) * matrix;  // hangs level
      }
    }
    // The parent's matrix is already in pose.parts because its index is smaller.
    if (part.parent && *part.parent < i) {
      matrix = pose.parts[*part.parent] * matrix;
    } else if (crouching) {
      if (role == PartRole::leg) {
        matrix = move({0, 0, -3}) * matrix;
      } else {
        if (role == PartRole::arm && input.aiming) matrix = about(pivot, tilt_x(-0.42f)) * matrix;
        matrix = move({0, -2, 0}) * about({0, hips, 0}, tilt_x(0.42f)) * matrix;
        if (head) matrix = matrix * about(pivot, tilt_x(-0.42f));
      }
    }
    pose.parts.push_back(matrix);
  }

  const auto horse_root = horse ? horse::root_pose(model, input) : std::nullopt;
  pose.root = horse_root ? *horse_root : root_matrix(model, m, hips);
  if (!biped && (input.flags & (sit | lie))) pose.root = on_the_ground(parts, pose);
  return pose;
}

}  // namespace kv_render::entity::pose
