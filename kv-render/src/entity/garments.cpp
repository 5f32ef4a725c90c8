/*
 * Draws worn garments as skin-textured cubes attached to named model parts, in the world, in menus
 * or in the first-person view. For each worn item it looks up the garment and its skin, then emits
 * one cube per piece that has a skin face. Each cube goes on the posed part named by the piece's
 * attach code, with its own rotation about its pivot. Only the world view spreads tall pieces and
 * flaps glider wings. `hidden_parts` reports which model parts any worn garment hides.
 */
#include "kv_render/entity/garments.hpp"

#include "kv_core/garment.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/entity/model.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

namespace kv_render::entity {
namespace {

using kv_core::garment::Garment;
using kv_core::garment::Piece;
using kv_core::mobdef::MobPart;

// The model part each attach code follows.
constexpr std::array<std::string_view, 6> attach_names{"head",      "body",     "arm_left",
                                                       "arm_right", "leg_left", "leg_right"};
// Attach codes are indices into attach_names, so these are arm_right, leg_left and leg_right.
constexpr std::uint8_t attach_arm_right = 3;
constexpr std::uint8_t attach_leg_left = 4;
constexpr std::uint8_t attach_leg_right = 5;

// Pieces reaching this high are wings or canopies, folded away in menus.
constexpr float tall_piece_top = 44;

// Where the pieces are drawn, and what that setting changes.
struct GarmentSetting {
  enum class Place : std::uint8_t { world, gui, view } place;
  // Only world drawing passes a spread; menus and the view leave it at zero.
  float spread = 0;  // 0..1, the world's alone
  float time = 0;    // seconds, flapping the glider's wings
};

glm::vec3 garment_vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

// The piece's z turn: a glider's folded wing swings out to a gentle flap on
// the other side while the wearer spreads.
float wing_turn(float rot_z, const GarmentSetting& setting) {
  // Only the top is clamped, because this is reached only while spread is above 0.
  const float s = std::min(setting.spread, 1.0f);
  const float flap = 8 + 3 * std::sin(2.6f * setting.time);
  // The turn moves from rot_z towards a flap of the opposite sign: rot_z 60 with full spread at
  // time 0 gives -8, and half spread gives 26; the flap swings between 5 and 11.
  return rot_z + s * (-std::copysign(1.0f, rot_z) * flap - rot_z);
}

void draw_garments(const GarmentContext& context, const GarmentFigure& figure, const WornSet& worn,
                   const dynamic::Style& style, const GarmentSetting& setting) {
  const bool world = setting.place == GarmentSetting::Place::world;
  const bool spreading = world && setting.spread > 0;
  // Colour and light stay as given, while the texture switches to the skins kind.
  const dynamic::Style skins_style{{dynamic::TextureKind::skins}, style.color, style.sky, style.block, style.flags};
  const glm::mat4 root = figure.parent * figure.pose.root;
  for (const std::uint16_t item : worn) {
    if (item == 0) continue;
    const std::shared_ptr<const Garment> garment = context.registry.garment(item);
    if (!garment) continue;
    const skins::SkinRef skin = context.skins.garment(context.queue, context.registry, item);
    if (!skin) continue;
    const bool glider = spreading && item < context.registry.items.size() &&
                        context.registry.items[item].name == "glider_wings";
    const float perch = garment->perch ? figure.perch : 0;
    // A piece with no matching skin face is not drawn.
    const std::size_t count = std::min(garment->pieces.size(), skin->faces.size());
    for (std::size_t j = 0; j < count; ++j) {
      const Piece& piece = garment->pieces[j];
      if (piece.part >= attach_names.size()) continue;
      // In the first-person view only pieces on the right arm are drawn.
      if (setting.place == GarmentSetting::Place::view && piece.part != attach_arm_right) continue;
      const auto part = std::ranges::find(figure.parts, attach_names[piece.part], &MobPart::name);
      const auto index = static_cast<std::size_t>(part - figure.parts.begin());
      if (part == figure.parts.end() || index >= figure.pose.parts.size()) continue;
      // A piece whose top reaches 44 is drawn only while spreading in the world.
      if (piece.at[1] + piece.size[1] >= tall_piece_top && !spreading) continue;

      // Each later piece grows by another 0.003, so the faces of stacked pieces do not coincide.
      const float grow = piece.inflate + 0.003f * static_cast<float>(j);
      glm::vec3 min = garment_vec(piece.at) - grow, max = garment_vec(piece.at) + garment_vec(piece.size) + grow;
      // The legs' pieces meet near the middle instead of crossing it.
      if (piece.part == attach_leg_right) max.x = std::min(max.x, 0.33f);
      // The right leg's pieces stop at x 0.33, and the left leg's start at -0.32.
      if (piece.part == attach_leg_left) min.x = std::max(min.x, -0.32f);

      glm::vec3 rot = garment_vec(piece.rot);
      // Only the glider's steep pieces, turned more than 45 about z, flap.
      if (glider && std::abs(rot.z) > 45) rot.z = wing_turn(rot.z, setting);
      const glm::vec3 pivot = garment_vec(piece.pivot);
      // The rotation is about the pivot, applied x first, then y, then z; a perching garment is
      // also raised by the figure's perch.
      const glm::mat4 matrix = root * figure.pose.parts[index] * paint::translation({0, perch, 0}) *
                               paint::translation(pivot) * paint::rotation_z(rot.z) * paint::rotation_y(rot.y) *
                               paint::rotation_x(rot.x) * paint::translation(-pivot);
      emit_cube(context.batch, matrix, min, max, skin->faces[j], skins_style);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> hidden_parts(const kv_core::registry::Registry& registry,
                                       std::span<const kv_core::mobdef::MobPart> parts, const WornSet& worn) {
  // One entry per part, set to 1 when any worn garment lists that part's name in its hides.
  std::vector<std::uint8_t> hidden(parts.size(), 0);
  for (const std::uint16_t item : worn) {
    if (item == 0) continue;
    const std::shared_ptr<const Garment> garment = registry.garment(item);
    if (!garment) continue;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (std::ranges::find(garment->hides, parts[i].name) != garment->hides.end()) hidden[i] = 1;
    }
  }
  return hidden;
}

void garments_in_world(paint::Painter& painter, const GarmentFigure& figure, const WornSet& worn,
                       const dynamic::Style& style, float spread, float time) {
  // World drawing builds its context from the painter and is the only caller that passes spread
  // and time.
  draw_garments({painter.mesher->registry(), *painter.queue, *painter.skins, *painter.things}, figure, worn, style,
                {GarmentSetting::Place::world, spread, time});
}

void garments_in_gui(const GarmentContext& context, const GarmentFigure& figure, const WornSet& worn,
                     const dynamic::Style& style) {
  draw_garments(context, figure, worn, style, {GarmentSetting::Place::gui});
}

void garments_in_view(const GarmentContext& context, const GarmentFigure& figure, const WornSet& worn,
                      const dynamic::Style& style) {
  draw_garments(context, figure, worn, style, {GarmentSetting::Place::view});
}

}  // namespace kv_render::entity
