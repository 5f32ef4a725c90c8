#include "kv_render/blockpaint.hpp"

#include "batch_quads.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint/painter.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;
using kv_render::overlays::BlockItem;

// Items at blocks drawn by a painter over the scene world, the camera in the
// open air looking toward +z.
class BlockItemScene : public ::testing::Test {
 protected:
  static constexpr BlockPos ahead{0, 90, 4};
  static constexpr BlockPos behind{0, 90, -6};

  void SetUp() override {
    ASSERT_TRUE(offscreen.renderer);
    eye = eye_of({{0.5, 90.5, 0.5}}, 1);
  }

  const kv_core::registry::Registry& registry() const { return *offscreen.scene.registry; }
  kv_core::item::ItemId item(std::string_view name) const { return *registry().item_id(name); }

  // The "world things" and "overlays" batches after the entries are drawn.
  std::pair<std::vector<BatchQuad>, std::vector<BatchQuad>> drawn(const std::vector<BlockItem>& entries) {
    kv_render::paint::Painter painter = offscreen.painter(eye);
    painter.things->clear();
    painter.overlays->clear();
    kv_render::blockpaint::draw_block_items(painter, entries);
    return {batch_quads(*painter.things), batch_quads(*painter.overlays)};
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
};

TEST_F(BlockItemScene, AnItemThatPlacesNoBlockShowsItsModelFillingTheBlock) {
  const auto [things, overlays] = drawn({{ahead, item("stick")}, {ahead + BlockPos(1, 0, 0), item("stone")}});
  // The stick's picture is solid: front, back and an edge strip round each side pixel.
  ASSERT_EQ(things.size(), 2u + 64);
  for (const BatchQuad& quad : things) {
    EXPECT_EQ(quad.texture, kv_render::dynamic::TextureKind::block_layer);
    EXPECT_EQ(quad.layer, registry().items[item("stick")].icon);
    EXPECT_EQ(quad.material, kv_render::dynamic::Material{});
  }
  // The front face, a block wide and high, about the block's centre 4 ahead of the camera.
  const glm::vec3 centre(0, 0, 4);
  const std::array<glm::vec3, 4> front{{{-0.5f, 0.5f, 1 / 32.0f}, {0.5f, 0.5f, 1 / 32.0f},
                                        {0.5f, -0.5f, 1 / 32.0f}, {-0.5f, -0.5f, 1 / 32.0f}}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(glm::distance(things[0].corners[k], centre + front[k]), 0, 1e-5f) << k;
  }
  // The stone beside it is a preview: its six faces, once for depth and once for colour.
  EXPECT_EQ(overlays.size(), 12u);
}

TEST_F(BlockItemScene, EveryValidEntryCountsTowardTheLimit) {
  const auto past = static_cast<kv_core::item::ItemId>(registry().items.size());
  std::vector<BlockItem> invalid(4096, {ahead, 0});
  std::fill(invalid.begin() + 2048, invalid.end(), BlockItem{ahead, past});
  const struct {
    const char* what;
    std::vector<BlockItem> before;  // the entries ahead of the stone preview
    bool stone_drawn;
  } cases[] = {
      {"4,095 unseen sticks", std::vector<BlockItem>(4095, {behind, item("stick")}), true},
      {"4,096 unseen sticks", std::vector<BlockItem>(4096, {behind, item("stick")}), false},
      {"4,096 unseen stones", std::vector<BlockItem>(4096, {behind, item("stone")}), false},
      {"item 0 and items past the list", invalid, true},
  };
  for (const auto& c : cases) {
    std::vector<BlockItem> entries = c.before;
    entries.push_back({ahead, item("stone")});
    const auto [things, overlays] = drawn(entries);
    EXPECT_TRUE(things.empty()) << c.what;
    EXPECT_EQ(!overlays.empty(), c.stone_drawn) << c.what;
  }
}

}  // namespace
}  // namespace kv_render_test
