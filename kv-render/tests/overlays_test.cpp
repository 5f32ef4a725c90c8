/*
 * Checks that `preview_of` turns an item into its block's default state at the given position.
 * Item 0, an item with no block, the first id past the registry's items, and 65535 all give no
 * preview.
 */
#include "kv_render/overlays.hpp"
#include "kv_test/registry.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_render::overlays::BlockItem;
using kv_render::overlays::BlockPreview;
using kv_render::overlays::preview_of;

TEST(PreviewOf, GivesTheItemsBlockInItsDefaultState) {
  kv_test::RegistryBuilder builder;
  builder.blocks("[[block]]\nid = 'stone'\n[[block]]\nid = 'lamp'\nprops = ['lit']\ndefault = { lit = 'true' }\n")
      .items("[[item]]\nid = 'gem'\n");
  const auto& registry = builder.registry();
  const auto item_id = [&](std::string_view name) { return registry.item_ids.find(name)->second; };
  // The first item id beyond the registry.
  const auto past = static_cast<kv_core::item::ItemId>(registry.items.size());
  // The lamp's default (lit) is not its first state, so this case can tell the default from the
  // first state.
  ASSERT_NE(builder.block("lamp").default_state(), builder.block("lamp").first_state) << "this lamp starts lit";

  const kv_core::math::BlockPos at{3, -70, 9};
  const struct {
    kv_core::item::ItemId item;
    std::optional<BlockPreview> preview;
  } cases[] = {
      {item_id("lamp"), BlockPreview{at, builder.block("lamp").default_state()}},
      {item_id("stone"), BlockPreview{at, builder.block("stone").default_state()}},
      {0, std::nullopt},
      {item_id("gem"), std::nullopt},
      {past, std::nullopt},
      {65535, std::nullopt},
  };
  for (const auto& [item, preview] : cases) EXPECT_EQ(preview_of(registry, BlockItem{at, item}), preview) << item;
}

}  // namespace
}  // namespace kv_render_test
