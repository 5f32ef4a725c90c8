/*
 * Checks the quads drawn for blocks in motion, such as an extending piston or a block it pushes.
 * MovingScene places a moving block entity at moving_cell together with a matching Extras record,
 * then draws them. shows_model compares the resulting quads, in order, against the item model of
 * the expected state shifted into place. Tests vary progress and clock to check head and
 * pushed-block offsets, and check what is drawn when the head block or the entity is missing.
 */
#include "extras_scene.hpp"
#include "kv_core/blockentity.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/items/models.hpp"
#include "kv_test/mesh_world.hpp"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::block::Prop;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_render::mesh::extras::Moving;

constexpr BlockPos moving_cell{1, 66, 2};
constexpr std::uint8_t north_face = 2;

class MovingScene : public ExtrasScene {
 protected:
  void SetUp() override {
    ExtrasScene::SetUp();
    eye.position = {0.5, 70.5, 0.5};
  }

  // The piston facing north, extended or not.
  StateId piston(unsigned extended = 0, std::string_view name = "piston") const {
    const StateId state = registry().state(name);
    const kv_core::block::Block& block = registry().block_of(state);
    return block.with(block.with(state, Prop::facing6, north_face), Prop::extended, extended);
  }
  // The head facing north, sticky or not.
  StateId head(unsigned mode) const {
    const StateId state = registry().state("piston_head");
    const kv_core::block::Block& block = registry().block_of(state);
    return block.with(block.with(state, Prop::facing6, north_face), Prop::mode, mode);
  }

  // The record at `moving_cell` over a moving block entity with `progress` ticks done.
  std::vector<BatchQuad> drawn_moving(StateId state, std::uint8_t extending, std::uint8_t progress) {
    // Only the entity carries the progress; the record below names the cell, state, light 12 and
    // 3, facing and direction, and the drawing is expected to find the entity at that same cell.
    kv_test::put_entity(offscreen.scene.world, moving_cell,
                        kv_core::blockentity::MovingPart{state, north_face, extending, progress});
    kv_render::mesh::extras::Extras extras;
    extras.moving.push_back({moving_cell, state, 12, 3, north_face, extending});
    return drawn(extras);
  }

  // Looked up with whichever mesher the scene currently draws with, so after alter_registry it
  // sees the changed registry.
  kv_render::items::ModelRef model(StateId state) { return offscreen.renderer->items.state(*mesher(), state); }
};

// Whether quads first.. are the model's quads in order, each moved by `offset`,
// with the model's texture layers and the record's light.
::testing::AssertionResult shows_model(const std::vector<BatchQuad>& quads, std::size_t first,
                                       const kv_render::items::ItemModel& model, const glm::vec3& offset) {
  // An empty model would match any quads, so it counts as a failure.
  if (model.quads.empty()) return ::testing::AssertionFailure() << "an empty model";
  if (quads.size() < first + model.quads.size()) return ::testing::AssertionFailure() << "too few quads";
  for (std::size_t i = 0; i < model.quads.size(); ++i) {
    const BatchQuad& quad = quads[first + i];
    if (quad.layer != model.quads[i].layer) return ::testing::AssertionFailure() << "quad " << i << ": layer";
    // Every quad must carry the record's light, sky 12 and block 3, as set in drawn_moving.
    if (quad.sky != 12 || quad.block != 3) return ::testing::AssertionFailure() << "quad " << i << ": light";
    for (std::size_t k = 0; k < 4; ++k) {
      const glm::vec3 expected = model.quads[i].corners[k] + offset;
      for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(quad.corners[k][axis] - expected[axis]) > 1e-4f)
          return ::testing::AssertionFailure() << "quad " << i << " corner " << k << " axis " << axis << ": "
                                               << quad.corners[k][axis] << " for " << expected[axis];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(MovingScene, AnExtendingPistonsHeadComesOutOfItsBaseIntoTheCellInFront) {
  const glm::vec3 centre = glm::vec3(moving_cell) + 0.5f;
  const struct {
    std::uint8_t progress;
    double clock;
    float head_z;  // the head's offset from the base's centre; north is -z
  } cases[] = {
      {0, 0, 0},                      // inside the base
      {1, 100.5, -0.75}, {2, 7, -1},  // in the moving_cell in front
      {5, 0.9, -1},      {1, NAN, 0}, {0, -0.5, 0},
  };
  // Progress 1 at clock 100.5 expects the head three quarters out and progress 2 at clock 7 a full
  // block; progress 5 still stops at one block, while a NaN clock and a negative clock leave it
  // inside the base.
  for (const auto& c : cases) {
    clock = c.clock;
    const std::vector<BatchQuad> quads = drawn_moving(piston(), 1, c.progress);
    const std::string what = "progress " + std::to_string(c.progress) + " at " + std::to_string(c.clock);
    // The base is drawn as the extended piston and the arm as the mode-0 head, base quads first.
    const kv_render::items::ModelRef base = model(piston(1));
    const kv_render::items::ModelRef arm = model(head(0));
    EXPECT_EQ(quads.size(), base->quads.size() + arm->quads.size()) << what;
    EXPECT_TRUE(shows_model(quads, 0, *base, centre)) << what;
    EXPECT_TRUE(shows_model(quads, base->quads.size(), *arm, centre + glm::vec3(0, 0, c.head_z))) << what;
  }
}

TEST_F(MovingScene, AStickyPistonPushesOutAStickyHead) {
  // Renames the piston block in a copy of the registry, so it is found only as sticky_piston.
  alter_registry([](kv_core::registry::Registry& registry) {
    const kv_core::block::BlockId id = *registry.block_id("piston");
    registry.blocks[id].name = "sticky_piston";
    registry.block_ids.erase("piston");
    registry.block_ids.emplace("sticky_piston", id);
  });
  const std::vector<BatchQuad> quads = drawn_moving(piston(0, "sticky_piston"), 1, 2);
  const kv_render::items::ModelRef base = model(piston(1, "sticky_piston"));
  const auto layers = [](const kv_render::items::ItemModel& head) {
    std::vector<std::uint16_t> layers;
    for (const kv_render::items::ItemQuad& quad : head.quads) layers.push_back(quad.layer);
    return layers;
  };
  // Equal layer lists for the two modes would let the next check pass with the wrong head.
  ASSERT_NE(layers(*model(head(1))), layers(*model(head(0))));  // mode 1 shows another face
  // At progress 2 and clock 0 the head is a full block north of the cell's centre.
  EXPECT_TRUE(
      shows_model(quads, base->quads.size(), *model(head(1)), glm::vec3(moving_cell) + glm::vec3(0.5f, 0.5f, -0.5f)));
}

TEST_F(MovingScene, WithoutAPistonHeadOnlyTheBaseIsDrawn) {
  // With the head's name gone from the registry copy, drawing the piston must still show the base.
  alter_registry([](kv_core::registry::Registry& registry) { registry.block_ids.erase("piston_head"); });
  const std::vector<BatchQuad> quads = drawn_moving(piston(), 1, 1);
  const kv_render::items::ModelRef base = model(piston(1));
  EXPECT_EQ(quads.size(), base->quads.size());
  EXPECT_TRUE(shows_model(quads, 0, *base, glm::vec3(moving_cell) + 0.5f));
}

TEST_F(MovingScene, APushedBlockArrivesFromOneBlockBack) {
  const StateId stone = registry().state("stone");
  const struct {
    std::uint8_t extending;
    std::uint8_t progress;
    double clock;
    float z;  // behind is south, +z
  } cases[] = {{1, 0, 0, 1}, {1, 1, 0.5, 0.25}, {0, 2, 0, 0}, {0, 0, 0.5, 0.75}};
  // Extending with progress 0 starts a full block south and progress 1 at clock 0.5 expects 0.25
  // left; retracting, progress 2 at clock 0 is home and progress 0 at clock 0.5 is 0.75 back.
  for (const auto& c : cases) {
    clock = c.clock;
    const std::vector<BatchQuad> quads = drawn_moving(stone, c.extending, c.progress);
    EXPECT_EQ(quads.size(), model(stone)->quads.size());
    EXPECT_TRUE(shows_model(quads, 0, *model(stone), glm::vec3(moving_cell) + glm::vec3(0.5f, 0.5f, 0.5f + c.z)))
        << "progress " << int{c.progress} << " at " << c.clock;
  }
  // A retracting piston (its extending flag clear) is a pushed block too.
  clock = 0;
  const std::vector<BatchQuad> quads = drawn_moving(piston(), 0, 0);
  // The retracting body is drawn as the unextended piston a full block back: 0.5 + 1 = 1.5.
  EXPECT_TRUE(shows_model(quads, 0, *model(piston()), glm::vec3(moving_cell) + glm::vec3(0.5f, 0.5f, 1.5f)));
}

TEST_F(MovingScene, NothingIsDrawnWithoutAMovingBlockEntityOrForAStatePastTheTables) {
  const StateId stone = registry().state("stone");
  kv_render::mesh::extras::Extras extras;
  extras.moving.push_back({moving_cell, stone, 15, 0, north_face, 0});

  // The steps run in order on one record: no entity, a sign's entity, a moving part, the entity
  // removed, then a state index one past the registry's tables.
  EXPECT_TRUE(drawn(extras).empty()) << "no block entity";
  kv_test::put_entity(offscreen.scene.world, moving_cell, kv_core::blockentity::SignText{{"A", "", "", ""}, 0});
  EXPECT_TRUE(drawn(extras).empty()) << "a sign's entity";
  kv_test::put_entity(offscreen.scene.world, moving_cell, kv_core::blockentity::MovingPart{stone, north_face, 0, 1});
  EXPECT_FALSE(drawn(extras).empty()) << "a moving block";
  kv_core::world::World& world = offscreen.scene.world;
  world.chunks.at(kv_core::world::ChunkPos::of(moving_cell))
      ->block_entities.erase(kv_core::world::Chunk::entity_key(moving_cell));
  EXPECT_TRUE(drawn(extras).empty()) << "a removed block entity";
  kv_test::put_entity(offscreen.scene.world, moving_cell, kv_core::blockentity::MovingPart{stone, north_face, 0, 1});
  // state_block.size() is the first index with no entry.
  extras.moving[0].state = static_cast<StateId>(registry().state_block.size());
  EXPECT_TRUE(drawn(extras).empty()) << "a state past the tables";
}

}  // namespace
}  // namespace kv_render_test
