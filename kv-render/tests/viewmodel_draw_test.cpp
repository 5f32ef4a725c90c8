/*
 * Tests first-person hand drawing. HandScene sets a camera at (0.5, 80, 0.5) over a small
 * offscreen scene, draws a ViewModelState and HandView into a batch it owns, and checks the quads
 * against what the item model emits under a matrix the test rebuilds from rest positions,
 * hold_matrix, extra offsets and the model's fit. change_registry copies the scene registry, edits
 * the copy and rebuilds the mesher, so later lookups and draws in that test see the edit.
 * Free-standing tests check hold_matrix on its own and a rendered picture of the bare arm.
 */
#include "kv_render/viewmodel.hpp"

#include "batch_quads.hpp"
#include "item_mesher.hpp"
#include "kv_core/garment.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/arms.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/particle_kinds.hpp"
#include "kv_render/particles.hpp"
#include "kv_test/scene_registry.hpp"
#include "offscreen_scene.hpp"

#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::item::ItemStack;
using kv_core::registry::Registry;
using kv_render::dynamic::Batch;
using kv_render::dynamic::Material;
using kv_render::paint::translation;
using kv_render::viewmodel::HandView;
using kv_render::viewmodel::hold_matrix;
using kv_render::viewmodel::ViewModelState;

// Where the main hand rests in view space; the off hand is the same point mirrored in x.
constexpr glm::vec3 main_rest{0.5f, -0.43f, -0.9f};
constexpr glm::vec3 off_rest{-0.5f, -0.43f, -0.9f};

// The first-person hands of a camera at (0.5, 80, 0.5) over the scene world,
// drawn into a batch of the test's own.
class HandScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a renderer there is no mesher or painter, so the test stops here.
    ASSERT_TRUE(offscreen.renderer);
    // The second argument matches the aspect that the picture test takes from the offscreen scene.
    eye = eye_of({{0.5, 80, 0.5}}, 1);
    mesher = offscreen.renderer->mesher;
  }

  // Taken from the current mesher, so it follows any change_registry in the same test.
  const Registry& registry() const { return mesher->registry(); }
  // Draws with a changed copy of the scene registry from here on.
  void change_registry(const std::function<void(Registry&)>& change) {
    // A copy, so the shared scene registry other tests use is never edited.
    auto copy = std::make_shared<Registry>(*kv_test::scene_registry());
    change(*copy);
    mesher = mesher_of(std::move(copy));
  }

  kv_render::paint::Painter painter(double time = 0) {
    kv_render::paint::Painter drawing = offscreen.painter(eye, time);
    // Replaces the renderer's mesher so drawing uses any changed registry.
    drawing.mesher = mesher;
    return drawing;
  }

  ItemStack stack(std::string_view name, std::optional<std::string> data = {}) const {
    // value() throws on an unknown item name; the stack holds one item.
    return {registry().item_id(name).value(), 1, std::move(data)};
  }

  // The hands drawn from a state showing `shown` (none: the bare arm).
  const Batch& draw(const ViewModelState& state, const HandView& hand, double time = 0) {
    // The batch is a member: each draw clears it and returns a reference to it, so a later draw
    // overwrites an earlier result.
    batch.clear();
    kv_render::paint::Painter drawing = painter(time);
    kv_render::viewmodel::draw(state, drawing, batch, hand, glm::mat4(1));
    return batch;
  }
  const Batch& draw(const std::optional<ItemStack>& shown, const HandView& hand, double time = 0) {
    ViewModelState state;
    state.shown = shown;
    // Marks the state as started before drawing.
    state.started = true;
    return draw(state, hand, time);
  }

  kv_render::items::ModelRef model(const ItemStack& item) { return offscreen.renderer->items.stack(*mesher, item); }
  // What emit_as puts into a batch for `model` under `matrix`, lit as the view model lights its items.
  Batch emitted(const kv_render::items::ItemModel& item, const glm::mat4& matrix) {
    // The item style the view model is expected to use: plain texture, white, no fog, lit by the
    // light at the eye.
    const kv_core::world::Light light = painter().light(eye.position);
    const kv_render::dynamic::Style style{{kv_render::dynamic::TextureKind::plain},
                                          kv_core::Color::rgba(255, 255, 255),
                                          light.sky,
                                          light.block,
                                          kv_render::dynamic::FLAG_NO_FOG};
    Batch expected;
    // Blended models take Material{1, 1, 0} and others Material{0, 0, 0}, the mapping
    // TranslucentItemsAreBlendedAndCulled checks on real draws.
    item.emit_as(expected, item.blended ? Material{1, 1, 0} : Material{0, 0, 0}, matrix, style);
    return expected;
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
  std::shared_ptr<const kv_render::mesh::Mesher> mesher;
  Batch batch;
};

// Whether `actual` holds the quads of `expected` from quad `first` on, run materials included.
::testing::AssertionResult holds_quads(const Batch& actual, std::size_t first, const Batch& expected) {
  // Only quads from `first` up to first + want.size() are checked; callers compare quad_count to
  // rule out extra quads.
  const auto have = batch_quads(actual), want = batch_quads(expected);
  // An empty expectation fails, so a missing model cannot pass vacuously.
  if (want.empty()) return ::testing::AssertionFailure() << "nothing expected";
  if (have.size() < first + want.size())
    return ::testing::AssertionFailure() << have.size() << " quads, wanted " << first + want.size();
  for (std::size_t q = 0; q < want.size(); ++q) {
    const BatchQuad &a = have[first + q], &b = want[q];
    for (int k = 0; k < 4; ++k) {
      // Corners may differ by up to 1e-4 in length; texture coordinates and colours must match
      // exactly.
      if (glm::length(a.corners[k] - b.corners[k]) > 1e-4f || a.uv[k] != b.uv[k] || a.colors[k] != b.colors[k])
        return ::testing::AssertionFailure()
               << "quad " << first + q << " corner " << k << " at " << a.corners[k].x << ", " << a.corners[k].y << ", "
               << a.corners[k].z << ", wanted " << b.corners[k].x << ", " << b.corners[k].y << ", " << b.corners[k].z;
    }
    if (a.material != b.material || a.flags != b.flags || a.sky != b.sky || a.texture != b.texture)
      return ::testing::AssertionFailure() << "quad " << first + q << " styled otherwise";
  }
  return ::testing::AssertionSuccess();
}

// Four vertices per quad.
std::size_t quad_count(const Batch& batch) { return batch.vertices.size() / 4; }

// The hand at rest with the swing curve at f.
glm::mat4 swung_hand(float f, glm::vec3 rest = main_rest) {
  const glm::vec3 from = glm::normalize(glm::vec3(0.25f, -0.36f, 0.53f));
  const glm::vec3 to = glm::normalize(glm::vec3(0.25f + 0.26f * f, -0.36f + 0.04f * f, 0.53f + 0.18f * f));
  return translation(rest + f * glm::vec3(-0.26f, -0.04f, -0.18f)) * glm::mat4_cast(glm::quat(from, to)) *
         glm::rotate(glm::mat4(1), -0.8f * std::max(f, -0.1f), {1, 0, 0}) *
         glm::rotate(glm::mat4(1), 0.25f * std::max(f, 0.0f), {0, 0, 1});
}

TEST(ViewModelHold, OffHandMirrorsTheRowAboutItsPivot) {
  const struct {
    float scale, offset_x, offset_y, pivot_x, pivot_y;
  } rows[] = {{0.3f, 0.05f, 0.04f, 0, 0},
              {0.54f, 0.04f, -0.02f, -0.3f, -0.3f},
              {0.37f, 0.02f, 0.12f, 0, 0},
              {0.52f, 0, 0.12f, -0.19f, 0.19f},
              {0.5f, -0.03f, 0.08f, 0.08f, -0.08f}};
  for (std::uint8_t style = 0; style < 5; ++style) {
    const auto& row = rows[style];
    for (const float k : {1.0f, -1.0f}) {
      const glm::mat4 m = hold_matrix(style, k);
      // The cube root of the determinant is the uniform scale of a rotation times a scale.
      EXPECT_NEAR(std::cbrt(glm::determinant(m)), row.scale, 1e-5f) << int(style);
      const glm::vec4 pivot = m * glm::vec4(row.pivot_x, row.pivot_y, 0, 1);
      // Each row's pivot lands on its offset, with x negated for the off hand (k = -1).
      EXPECT_NEAR(glm::length(glm::vec3(pivot) - glm::vec3(k * row.offset_x, row.offset_y, 0)), 0, 1e-6f)
          << int(style) << " side " << k;
    }
    // Rows without a z turn or pivot are mirrored across x whole.
    if (style == 0 || style == 2) {
      const glm::mat4 mirror = glm::scale(glm::mat4(1), {-1, 1, 1});
      // Conjugating by the x mirror flips the whole matrix to the other side.
      const glm::mat4 mirrored = mirror * hold_matrix(style, 1) * mirror;
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::length(hold_matrix(style, -1)[c] - mirrored[c]), 0, 1e-6f);
    }
  }
}

TEST_F(HandScene, EachKindTakesItsHoldStyleInBothHands) {
  const struct {
    std::string_view item;
    std::uint8_t style;
  } cases[] = {{"stone", 0}, {"pickaxe", 1}, {"stick", 2}, {"gun_pistol", 2}, {"bow", 3}, {"crossbow", 4}};
  for (const auto& c : cases) {
    const ItemStack held = stack(c.item);
    const auto item_model = model(held);
    ASSERT_TRUE(item_model);
    // Only style 0 belongs to a block model.
    EXPECT_EQ(item_model->block != 0, c.style == 0) << c.item;
    // A gun without a weapon view is held as any item of its kind.
    const Batch& drawn = draw(held, {held, held});
    // Main hand first, then the off hand, so the off hand's quads start at quad_count(main).
    const Batch main = emitted(*item_model, translation(main_rest) * hold_matrix(c.style, 1) * item_model->fit());
    const Batch off = emitted(*item_model, translation(off_rest) * hold_matrix(c.style, -1) * item_model->fit());
    // Equal counts make sure nothing besides the two held items was drawn.
    EXPECT_EQ(quad_count(drawn), quad_count(main) + quad_count(off)) << c.item;
    EXPECT_TRUE(holds_quads(drawn, 0, main)) << c.item;
    EXPECT_TRUE(holds_quads(drawn, quad_count(main), off)) << c.item;
  }
}

TEST_F(HandScene, TheSwingFollowsTheTimer) {
  const ItemStack stick = stack("stick");
  const auto item_model = model(stick);
  // Timer values paired with the swing curve each should give: 0 at both ends of the timer, a
  // small negative dip just after the start, then rising to 1 at 0.198.
  const struct { float timer, curve; } cases[] = {{0.3f, 0}, {0.279f, -0.16f}, {0.228f, 0.5f}, {0.198f, 1}, {0, 0}};
  for (const auto& c : cases) {
    ViewModelState state;
    state.shown = stick;
    state.swing_timer = c.timer;
    // The swung hand replaces translation(main_rest); a stick holds with style 2.
    const Batch expected = emitted(*item_model, swung_hand(c.curve) * hold_matrix(2, 1) * item_model->fit());
    EXPECT_TRUE(holds_quads(draw(state, {stick}), 0, expected)) << c.timer;
  }
}

TEST_F(HandScene, AChangeOfItemLowersOnlyTheMainHand) {
  const ItemStack stick = stack("stick");
  ViewModelState state;
  state.shown = stick;
  // Halfway through a change of item the main hand should sit 0.3 lower while the off hand stays
  // put.
  state.change_fade = 0.5f;
  const auto item_model = model(stick);
  const Batch& drawn = draw(state, {stick, stick});
  const Batch main =
      emitted(*item_model, translation({0, -0.3f, 0}) * translation(main_rest) * hold_matrix(2, 1) * item_model->fit());
  const Batch off = emitted(*item_model, translation(off_rest) * hold_matrix(2, -1) * item_model->fit());
  EXPECT_TRUE(holds_quads(drawn, 0, main));
  EXPECT_TRUE(holds_quads(drawn, quad_count(main), off));
}

TEST_F(HandScene, ALoadedCrossbowSitsHigherAndNearer) {
  change_registry([](Registry& registry) {
    kv_core::item::Item& crossbow = registry.items[*registry.item_id("crossbow")];
    const auto loaded = registry.items[*registry.item_id("bow")].icon;
    // Four extra pictures, the fourth of which (the bow's icon) is what a loaded crossbow should
    // show.
    crossbow.extra_textures = {crossbow.icon, crossbow.icon, crossbow.icon, loaded};
  });
  const ItemStack crossbow = stack("crossbow", "loaded");
  const auto item_model =
      offscreen.renderer->items.get(*mesher, crossbow.item, registry().items[*registry().item_id("bow")].icon);
  // Data "loaded" must select that fourth picture's model.
  ASSERT_EQ(model(crossbow), item_model);
  const Batch expected =
      emitted(*item_model, translation({0.27f, -0.34f, -0.86f}) * hold_matrix(4, 1) * item_model->fit());
  EXPECT_TRUE(holds_quads(draw(crossbow, {crossbow}), 0, expected));
}

TEST_F(HandScene, UsesStepThroughTheUseFrames) {
  std::vector<std::uint16_t> frames;
  change_registry([&](Registry& registry) {
    for (const std::string_view name : {"bow", "pickaxe", "crossbow", "helmet"})
      frames.push_back(registry.items[*registry.item_id(name)].icon);
    registry.items[*registry.item_id("stick")].extra_textures = frames;
  });
  const ItemStack stick = stack("stick");
  const auto layer_of = [&](std::uint16_t variant) {
    const auto item_model = offscreen.renderer->items.get(*mesher, stick.item, variant);
    // A model's picture is identified by the atlas layer of its first quad.
    return batch_quads(emitted(*item_model, glm::mat4(1))).at(0).layer;
  };
  const std::set<std::uint16_t> layers{layer_of(frames[0]), layer_of(frames[1]), layer_of(frames[2]),
                                       layer_of(frames[3]), layer_of(registry().items[stick.item].icon)};
  // The four frames and the icon must be five different layers, or the cases below could not tell
  // frames apart.
  ASSERT_EQ(layers.size(), 5u) << "each frame a picture of its own";
  const struct {
    std::uint8_t use;
    float progress;
    std::uint16_t variant;
  } cases[] = {
      {0, 0.9f, frames[3]},  // kind 0 takes every frame
      {1, 0.9f, frames[2]},  // others at most three
      {1, 0.5f, frames[1]},
      {1, 0, registry().items[stick.item].icon},  // not started: the icon
      {2, 0.9f, registry().items[stick.item].icon},
      {5, 0.2f, frames[0]},
  };
  for (const auto& c : cases) {
    HandView hand{stick};
    hand.use_kind = c.use;
    hand.use_progress = c.progress;
    const auto quads = batch_quads(draw(stick, hand));
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].layer, layer_of(c.variant)) << int(c.use) << " at " << c.progress;
  }
}

TEST_F(HandScene, TranslucentItemsAreBlendedAndCulled) {
  std::optional<ItemStack> blended, plain;
  // Takes the first blended and the first plain model found from id 1 on, and stops once both are
  // set.
  for (kv_core::item::ItemId id = 1; id < registry().items.size() && !(blended && plain); ++id) {
    const ItemStack candidate{id, 1, {}};
    const auto item_model = model(candidate);
    if (!item_model || item_model->quads.empty()) continue;
    (item_model->blended ? blended : plain) = candidate;
  }
  ASSERT_TRUE(blended && plain);
  for (const auto& [held, material] : {std::pair{*blended, Material{1, 1, 0}}, std::pair{*plain, Material{0, 0, 0}}}) {
    const Batch& drawn = draw(held, {held});
    ASSERT_FALSE(drawn.runs.empty());
    for (const auto& run : drawn.runs) EXPECT_EQ(run.material, material) << held.item;
  }
}

TEST_F(HandScene, AHandThatCannotBeDrawnLeavesTheOtherHand) {
  const ItemStack stick = stack("stick");
  const auto item_model = model(stick);
  const Batch off = emitted(*item_model, translation(off_rest) * hold_matrix(2, -1) * item_model->fit());
  // An item past the registry's list.
  const Batch& past = draw(ItemStack{60000, 1, {}}, {ItemStack{60000, 1, {}}, stick});
  EXPECT_EQ(quad_count(past), quad_count(off));
  EXPECT_TRUE(holds_quads(past, 0, off));
  // The bare arm of a registry without a "player", or whose player has no "arm_right".
  for (const bool no_player : {true, false}) {
    change_registry([&](Registry& registry) {
      if (no_player) {
        // Only the name lookup is removed; the mob itself stays in the list.
        registry.mob_ids.erase("player");
      } else {
        for (auto& part : registry.mobs[*registry.mob_id("player")].parts)
          if (part.name == "arm_right") part.name = "arm_far_right";
      }
    });
    // The bare main arm cannot be drawn in either case, so only the off hand's stick may appear.
    const Batch& drawn = draw(std::nullopt, {std::nullopt, stick});
    EXPECT_EQ(quad_count(drawn), quad_count(off)) << no_player;
    EXPECT_TRUE(holds_quads(drawn, 0, off)) << no_player;
  }
}

TEST_F(HandScene, TheBareArmRunsFromTheHandBackToTheRight) {
  const Batch& drawn = draw(std::nullopt, {});
  const auto quads = batch_quads(drawn);
  // One box of six faces.
  ASSERT_EQ(quads.size(), 6u);  // "arm_right" alone, of the six parts
  for (const BatchQuad& quad : quads) {
    EXPECT_EQ(quad.texture, kv_render::dynamic::TextureKind::skins);
    EXPECT_EQ(quad.flags, kv_render::dynamic::FLAG_NO_FOG);
  }
  // The box's bottom centre is at the hand; it runs 12 pixels of 15/256
  // along norm(9, -13, 19).
  const glm::vec3 hand(0.4f, -0.31f, -0.8f);
  // 12 × 15/256 = 0.703125 view units from the hand along the arm.
  const glm::vec3 elbow = hand + 12 * 15.0f / 256 * glm::normalize(glm::vec3(9, -13, 19));
  // The two end faces of the box are centred on the arm's axis, one at each end.
  const auto has_face_at = [&](glm::vec3 point) {
    return std::any_of(quads.begin(), quads.end(),
                       [&](const BatchQuad& q) { return glm::length(q.centre() - point) < 2e-3f; });
  };
  EXPECT_TRUE(has_face_at(hand));
  EXPECT_TRUE(has_face_at(elbow));
}

TEST_F(HandScene, TheSleeveOfAWornGarmentCoversTheArm) {
  change_registry([](Registry& registry) {
    kv_core::mobdef::RawPart sleeve;
    sleeve.name = "sleeve";
    sleeve.parent = "arm_right";
    sleeve.size = {4, 6, 4};
    sleeve.at = {-8, 18, -2};  // over the upper half of the arm
    sleeve.inflate = 0.25f;
    sleeve.fill = "a";
    kv_core::garment::RawGarment entry;
    entry.item = "parachute";
    entry.part.push_back(std::move(sleeve));
    auto garment =
        kv_core::garment::Garment::build(registry, {{"a", "#30a030"}}, entry, kv_core::wear::WearSlot::chest);
    ASSERT_TRUE(garment) << garment.error();
    // Keyed by the parachute's item id, replacing any garment already there.
    registry.garments.insert_or_assign(*registry.item_id("parachute"),
                                       std::make_shared<const kv_core::garment::Garment>(std::move(*garment)));
  });
  HandView hand;
  hand.worn = {0, *registry().item_id("parachute"), 0, 0};
  const auto quads = batch_quads(draw(std::nullopt, hand));
  // The arm's six quads come first, so the sleeve's quads start at index 6.
  ASSERT_GT(quads.size(), 6u);  // the arm, then its sleeve
  // The sleeve lies along the arm's upper half, from 6 to 12 pixels up.
  const glm::vec3 hand_at(0.4f, -0.31f, -0.8f), along = glm::normalize(glm::vec3(9, -13, 19));
  for (std::size_t q = 6; q < quads.size(); ++q) {
    // Distance along the arm in pixels. A sleeve from 6 to 12, inflated by 0.25, puts face centres
    // between 5.75 and 12.25, inside the 5 to 13 bounds.
    const float reach = glm::dot(quads[q].centre() - hand_at, along) / (15.0f / 256);
    EXPECT_GT(reach, 5) << q;
    EXPECT_LT(reach, 13) << q;
    EXPECT_EQ(quads[q].texture, kv_render::dynamic::TextureKind::skins);
  }
}

TEST_F(HandScene, AGunInAWeaponViewFollowsTheArmPose) {
  change_registry([](Registry& registry) {
    kv_core::item::Item round;
    round.name = "ammo_light";
    round.icon = registry.items[*registry.item_id("stick")].icon;
    // The new item takes the next id, one past the last existing item.
    registry.item_ids.emplace(round.name, static_cast<std::uint16_t>(registry.items.size()));
    registry.items.push_back(std::move(round));
  });
  const ItemStack pistol = stack("gun_pistol");
  const auto gun = model(pistol);
  const auto round = offscreen.renderer->items.get(*mesher, *registry().item_id("ammo_light"),
                                                   registry().items[*registry().item_id("ammo_light")].icon);
  ASSERT_FALSE(round->quads.empty());
  const auto round_at = [&](float u) {
    // The round slides between these two points as u goes from 0 to 1, turned and scaled to a
    // fifth.
    const glm::vec3 at = glm::mix(glm::vec3(0.22f, -0.62f, -0.7f), glm::vec3(0.28f, -0.5f, -0.74f), u);
    return emitted(*round, translation(at) * glm::rotate(glm::mat4(1), glm::half_pi<float>(), {0, 1, 0}) *
                               glm::rotate(glm::mat4(1), 0.4f, {0, 0, 1}) * glm::scale(glm::mat4(1), glm::vec3(0.2f)));
  };
  constexpr double time = 1.7;

  // Reloading half way: the weapon view's tag and values are the arm pose.
  HandView hand{pistol};
  hand.weapon_view = 1;
  hand.weapon = {0.5f, 0.2f, 0, 0};
  const Batch& reloading = draw(pistol, hand, time);
  // The gun follows the arm pose built from the tag followed by the hand's four weapon values.
  const Batch held = emitted(*gun, kv_render::arms::first_person({1, 0.5f, 0.2f, 0, 0}, static_cast<float>(time)));
  EXPECT_TRUE(holds_quads(reloading, 0, held));
  EXPECT_EQ(quad_count(reloading), quad_count(held) + round->quads.size());
  // At progress 0.5 the round is at (0.5 - 0.35) / (0.85 - 0.35) = 0.3 of its way in.
  EXPECT_TRUE(holds_quads(reloading, quad_count(held), round_at(0.3f)));

  // The round comes in at 0.35 and is in place from 0.85.
  const struct {
    float progress;
    std::uint32_t tag;
    std::optional<float> u;
  } cases[] = {{0.34f, 1, {}}, {0.35f, 1, 0}, {0.85f, 1, 1}, {0.95f, 1, 1}, {0.9f, 0, {}}};
  for (const auto& c : cases) {
    hand.weapon_view = c.tag;
    hand.weapon[0] = c.progress;
    const Batch& drawn = draw(pistol, hand, time);
    const Batch gun_only =
        emitted(*gun, kv_render::arms::first_person({c.tag, c.progress, 0.2f, 0, 0}, static_cast<float>(time)));
    EXPECT_TRUE(holds_quads(drawn, 0, gun_only)) << c.progress;
    EXPECT_EQ(quad_count(drawn), quad_count(gun_only) + (c.u ? round->quads.size() : 0)) << c.progress;
    if (c.u) {
      EXPECT_TRUE(holds_quads(drawn, quad_count(gun_only), round_at(*c.u))) << c.progress;
    }
  }
}

TEST_F(HandScene, EatingScattersACrumbNowAndThen) {
  const ItemStack stick = stack("stick");
  kv_render::particles::Particles& particles = offscreen.renderer->scene_state.particles;
  // The crumb time puts sin(24 t) at 0.9; at 0.8 no crumb falls.
  const double chewing = std::asin(0.9) / 24;  // sin(24 t) = 0.9
  const struct {
    std::uint8_t use;
    float progress;
    double time;
    std::size_t crumbs;
  } cases[] = {{2, 0.5f, chewing, 1},
               {2, 0.15f, chewing, 1},
               {2, 0.1f, chewing, 0},
               {2, 0.5f, std::asin(0.8) / 24, 0},
               {1, 0.5f, chewing, 0}};
  for (const auto& c : cases) {
    // The renderer's particles persist across draws, so each case starts from an empty list.
    particles.list.clear();
    HandView hand{stick};
    hand.use_kind = c.use;
    hand.use_progress = c.progress;
    draw(stick, hand, c.time);
    // Only use kind 2, with progress 0.15 or more at the crumb time, should scatter exactly one
    // crumb.
    ASSERT_EQ(particles.list.size(), c.crumbs) << int(c.use) << ": " << c.progress << " at " << c.time;
    if (c.crumbs == 0) continue;
    const kv_render::particles::Particle& crumb = particles.list[0];
    ASSERT_TRUE(std::holds_alternative<const kv_render::particles::Kind*>(crumb.sprite));
    EXPECT_EQ(std::get<const kv_render::particles::Kind*>(crumb.sprite)->name, "crumb");
    // The crumb must start within 0.1 of a point 0.45 ahead of the eye and 0.22 below it.
    const glm::dvec3 mouth = eye.position + glm::dvec3(0.45f * eye.forward - 0.22f * eye.up);
    EXPECT_LT(glm::length(crumb.position - mouth), 0.1);
  }
}

TEST(ViewModelPicture, TheBareArmReachesInFromTheLowerRight) {
  // A real 64 × 48 picture, unlike the 8 × 8 scene used by HandScene.
  OffscreenScene offscreen{64, 48};
  ASSERT_TRUE(offscreen.renderer);
  kv_render::paint::SceneView scene;
  scene.eye = eye_of({{0.5, 80, 0.5}}, offscreen.aspect());
  scene.hand = true;
  scene.sky.sky = scene.sky.horizon = {128 / 255.0f, 160 / 255.0f, 192 / 255.0f};
  // With every light level white and a plain sky, the arm's colour comes from its skin alone.
  scene.light_table.fill(255);  // every light level white
  ViewModelState state;
  state.started = true;
  kv_render::paint::Painter painter = offscreen.painter(scene.eye);
  // The arm is drawn into the renderer's own hand batch before the scene is drawn.
  kv_render::viewmodel::draw(state, painter, offscreen.renderer->hand, {}, glm::mat4(1));
  const auto [stats, picture] = offscreen.draw(scene, "viewmodel-arm");
  ASSERT_EQ(picture.width, 64u);
  // The hand sits at (0.4, -0.31, -0.8) in view: about pixel (49, 37) under
  // the hand pass's 70 degree projection; the skin is a warm brown there.
  const kv_core::Color arm = picture.at(52, 40), sky = picture.at(4, 4);
  // The arm must differ from the sky, be clearly warmer (red above blue by more than 30), and
  // leave the upper left empty.
  EXPECT_NE(arm, sky);
  EXPECT_GT(arm.r, arm.b + 30);
  EXPECT_EQ(picture.at(40, 30), sky);  // up and left of the hand: nothing
}

}  // namespace
}  // namespace kv_render_test
