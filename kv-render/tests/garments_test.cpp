/*
 * Checks that worn garments hide mob parts by exact name, and that their pieces are drawn on the
 * right parts in menus, in first-person view and in the world. The helpers build one-colour
 * pieces, a registry of five items whose worn items get their garments from a callback, and a
 * six-part player standing 32 units tall. GarmentDrawing draws with identity poses through
 * garments_in_gui, garments_in_view or garments_in_world. garment_boxes then turns each run of six
 * quads back into one bounding box, so the tests compare extents. The SkinStore lasts for the
 * whole test, so a garment's skin is built on first use and reused for the same item id.
 */
#include "kv_render/entity/garments.hpp"

#include "batch_quads.hpp"
#include "entity_painter.hpp"
#include "gpu_fixture.hpp"
#include "kv_core/garment.hpp"
#include "kv_render/entity/model.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_test/registry.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::garment::Garment;
using kv_core::garment::Piece;
using kv_core::mobdef::MobPart;
namespace entity = kv_render::entity;
namespace dynamic = kv_render::dynamic;

// Codes stored in Piece::part. They are not positions in player_parts(), which lists arm_right
// before arm_left, so on_arm_right (3) still lands on the part at x -8.
constexpr std::uint8_t on_head = 0, on_body = 1, on_arm_left = 2, on_arm_right = 3, on_leg_left = 4,
                       on_leg_right = 5;

// A piece painted one colour all over.
Piece garment_piece(std::uint8_t part, glm::ivec3 at, glm::ivec3 size, float inflate = 0, glm::vec3 rot = {},
                    glm::vec3 pivot = {}) {
  // The pixel count is computed in size_t, so a large face cannot overflow 32-bit arithmetic.
  const auto face = [](int w, int h) {
    const auto width = static_cast<std::uint32_t>(w), height = static_cast<std::uint32_t>(h);
    return kv_core::mobdef::FaceImage{std::vector(std::size_t{width} * height, kv_core::Color::rgba(200, 60, 60)),
                                      width, height};
  };
  Piece piece;
  // Faces come in pairs sized x×y, z×y and x×z. A {4, 3, 4} piece gets four 4×3 faces and two 4×4
  // faces.
  piece.faces = {face(size.x, size.y), face(size.x, size.y), face(size.z, size.y),
                 face(size.z, size.y), face(size.x, size.z), face(size.x, size.z)};
  piece.at = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)};
  piece.size = {static_cast<float>(size.x), static_cast<float>(size.y), static_cast<float>(size.z)};
  piece.inflate = inflate;
  piece.rot = {rot.x, rot.y, rot.z};
  piece.pivot = {pivot.x, pivot.y, pivot.z};
  piece.part = part;
  return piece;
}

// A garment of these pieces hiding nothing.
Garment pieces_of(std::vector<Piece> pieces, bool perch = false) { return {std::move(pieces), {}, perch}; }

// The stick has no wear kind, and garment_registry never gives it a garment, so wearing it must
// hide and draw nothing.
constexpr std::string_view garment_items = R"(
[[item]]
id = 'hat'
kind = 'wear:head'
[[item]]
id = 'cape'
kind = 'wear:chest'
[[item]]
id = 'glider_wings'
kind = 'wear:chest'
[[item]]
id = 'boots'
kind = 'wear:feet'
[[item]]
id = 'stick'
)";

// The items above, each worn item given the garment `dress` makes of its name.
template <typename Dress>
std::shared_ptr<const kv_core::registry::Registry> garment_registry(Dress dress) {
  kv_test::RegistryBuilder builder;
  // Every item, including the stick, gets a solid grey item texture, so the item list can load
  // before garments are attached.
  for (const char* item : {"hat", "cape", "glider_wings", "boots", "stick"}) {
    builder.texture(std::string("item/") + item, kv_test::solid_px("#808080"));
  }
  builder.items(garment_items);
  kv_core::registry::Registry& registry = builder.registry();
  // The stick is left out, so it never has a garment whatever `dress` returns.
  for (const char* item : {"hat", "cape", "glider_wings", "boots"}) {
    std::optional<Garment> garment = dress(std::string_view(item));
    // A nullopt from `dress` leaves the item without a garment. insert_or_assign replaces any
    // garment already registered for that id.
    if (garment) registry.garments.insert_or_assign(*registry.item_id(item), std::make_shared<const Garment>(*garment));
  }
  return std::make_shared<const kv_core::registry::Registry>(std::move(registry));
}

// Only the name, size and position are set; every other MobPart field keeps its default.
MobPart garment_test_part(std::string name, glm::vec3 at, glm::vec3 size) {
  return {{}, std::move(name), {size.x, size.y, size.z}, {at.x, at.y, at.z}, {}, {}, 0, {}};
}

// Feet stand at y 0 and the head's top is at y 32. The arms sit outside the 8-wide body at x
// -8..-4 and 4..8.
std::vector<MobPart> player_parts() {
  return {garment_test_part("head", {-4, 24, -4}, {8, 8, 8}), garment_test_part("body", {-4, 12, -2}, {8, 12, 4}),
          garment_test_part("arm_right", {-8, 12, -2}, {4, 12, 4}),
          garment_test_part("arm_left", {4, 12, -2}, {4, 12, 4}),
          garment_test_part("leg_right", {-4, 0, -2}, {4, 12, 4}),
          garment_test_part("leg_left", {0, 0, -2}, {4, 12, 4})};
}

// hidden_parts returns one flag per entry of `parts`, in the same order. The flags are the union
// of every worn garment's `hides` list, and a 0 slot means nothing is worn there.
TEST(HiddenParts, GarmentsHideByExactNameTogether) {
  const auto registry = garment_registry([](std::string_view item) -> std::optional<Garment> {
    if (item == "hat") return Garment{{}, {"head", "body"}, false};
    if (item == "cape") return Garment{{}, {"body"}, false};
    return std::nullopt;
  });
  std::vector<MobPart> parts = player_parts();
  // A seventh part named "Body" must stay visible, because matching is by exact, case-sensitive
  // name.
  parts.push_back(garment_test_part("Body", {}, {1, 1, 1}));
  const auto id = [&](const char* name) { return *registry->item_id(name); };
  EXPECT_EQ(entity::hidden_parts(*registry, parts, {id("hat"), id("cape"), 0, id("stick")}),
            (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 0}));
  // In this registry the boots have no garment, so only the cape's "body" counts.
  EXPECT_EQ(entity::hidden_parts(*registry, parts, {0, id("cape"), id("boots"), 0}),
            (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0, 0}));
  // An empty worn set still yields one zero flag per part.
  EXPECT_EQ(entity::hidden_parts(*registry, parts, {}), std::vector<std::uint8_t>(7, 0));
}

// The extent of each piece drawn: every six quads in order make one box.
std::vector<std::pair<glm::vec3, glm::vec3>> garment_boxes(const dynamic::Batch& batch) {
  // Every piece is drawn as six quads in a row, so a quad count that is not a multiple of six
  // means the grouping below would mix pieces.
  const std::vector<BatchQuad> quads = batch_quads(batch);
  EXPECT_EQ(quads.size() % 6, 0u);
  std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
  for (std::size_t first = 0; first + 6 <= quads.size(); first += 6) {
    // The bounds start inverted, so the first corner sets both the low and the high point.
    glm::vec3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (std::size_t q = first; q < first + 6; ++q) {
      EXPECT_EQ(quads[q].texture, dynamic::TextureKind::skins);
      for (const glm::vec3& corner : quads[q].corners) low = glm::min(low, corner), high = glm::max(high, corner);
    }
    boxes.emplace_back(low, high);
  }
  return boxes;
}

void expect_garment_box(const std::pair<glm::vec3, glm::vec3>& box, glm::vec3 low, glm::vec3 high) {
  // Corners are compared by distance within 1e-4, and the actual corner is printed on failure.
  EXPECT_NEAR(glm::distance(box.first, low), 0, 1e-4f) << box.first.x << ", " << box.first.y << ", " << box.first.z;
  EXPECT_NEAR(glm::distance(box.second, high), 0, 1e-4f)
      << box.second.x << ", " << box.second.y << ", " << box.second.z;
}

class GarmentDrawing : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    // The store needs the device, which GpuTest::SetUp has just created.
    store = std::make_unique<entity::skins::SkinStore>(device);
  }

  // The figure's garments in a menu, all matrices the identity.
  dynamic::Batch in_gui(const kv_core::registry::Registry& registry, const entity::WornSet& worn,
                        const std::vector<MobPart>& parts = player_parts()) {
    dynamic::Batch batch;
    // An identity root and one identity matrix per part keep every piece at its model coordinates,
    // so the boxes can be checked against the raw piece numbers.
    const entity::pose::Pose pose{glm::mat4(1), std::vector<glm::mat4>(parts.size(), glm::mat4(1))};
    entity::garments_in_gui({registry, queue, *store, batch}, {parts, pose}, worn, style);
    return batch;
  }

  dynamic::Batch in_view(const kv_core::registry::Registry& registry, const entity::WornSet& worn) {
    dynamic::Batch batch;
    const std::vector<MobPart> parts = player_parts();
    const entity::pose::Pose pose{glm::mat4(1), std::vector<glm::mat4>(parts.size(), glm::mat4(1))};
    entity::garments_in_view({registry, queue, *store, batch}, {parts, pose}, worn, style);
    return batch;
  }

  dynamic::Batch in_world(std::shared_ptr<const kv_core::registry::Registry> registry, const entity::WornSet& worn,
                          float spread, float time, float perch = 0) {
    EntityPainter scene(std::move(registry));
    kv_render::paint::Painter painter = scene.painter(&queue, store.get());
    const std::vector<MobPart> parts = player_parts();
    const entity::pose::Pose pose{glm::mat4(1), std::vector<glm::mat4>(parts.size(), glm::mat4(1))};
    entity::garments_in_world(painter, {parts, pose, glm::mat4(1), perch}, worn, style, spread, time);
    // The painter writes into the scene's `things` batch, which is returned here.
    return std::move(scene.things);
  }

  std::unique_ptr<entity::skins::SkinStore> store;
  // The style asks for the plain texture, yet garment_boxes expects skins quads, so the drawing
  // code must switch the texture kind for garment pieces itself.
  dynamic::Style style{{dynamic::TextureKind::plain}, kv_core::Color::rgba(255, 255, 255), 9, 2, 0};
};

TEST_F(GarmentDrawing, PiecesFollowTheirPartsAndGrowApart) {
  const auto registry = garment_registry([](std::string_view item) -> std::optional<Garment> {
    if (item == "hat") {
      return pieces_of({garment_piece(on_head, {-4, 24, -4}, {8, 8, 8}, 0.5f),
                        garment_piece(on_head, {-1, 32, -1}, {2, 1, 2}, 0.5f)});
    }
    if (item == "boots") {  // 4 wide across the middle on either leg
      return pieces_of({garment_piece(on_leg_right, {-2, 0, -2}, {4, 3, 4}),
                        garment_piece(on_leg_left, {-2, 0, -2}, {4, 3, 4})});
    }
    return std::nullopt;
  });
  const entity::WornSet worn{*registry->item_id("hat"), 0, 0, *registry->item_id("boots")};
  const auto boxes = garment_boxes(in_gui(*registry, worn));
  ASSERT_EQ(boxes.size(), 4u);
  // The hat is 8 wide at -4 with inflate 0.5, so it spans -4.5..4.5 and 23.5..32.5.
  expect_garment_box(boxes[0], {-4.5f, 23.5f, -4.5f}, {4.5f, 32.5f, 4.5f});
  expect_garment_box(boxes[1], {-1.503f, 31.497f, -1.503f}, {1.503f, 33.503f, 1.503f});  // inflate + 0.003 j
  // The boots are expected to meet near x 0, one on each side. The second boot (piece index 1)
  // grows by 0.003 on every side, like the hat's second piece.
  expect_garment_box(boxes[2], {-2, 0, -2}, {0.33f, 3, 2});
  expect_garment_box(boxes[3], {-0.32f, -0.003f, -2.003f}, {2.003f, 3.003f, 2.003f});

  // Without a head the hat has nowhere to go.
  std::vector<MobPart> headless = player_parts();
  // Erasing the head leaves only the two boot boxes.
  headless.erase(headless.begin());
  EXPECT_EQ(garment_boxes(in_gui(*registry, worn, headless)).size(), 2u);
}

TEST_F(GarmentDrawing, OnlyAsManyPiecesAsTheSkinHasEntries) {
  const auto one_piece = garment_registry([](std::string_view item) -> std::optional<Garment> {
    if (item == "cape") return pieces_of({garment_piece(on_body, {-4, 12, 2}, {8, 12, 1})});
    return std::nullopt;
  });
  const entity::WornSet worn{0, *one_piece->item_id("cape"), 0, 0};
  // This first draw builds and caches the cape's skin with a single entry.
  ASSERT_EQ(garment_boxes(in_gui(*one_piece, worn)).size(), 1u);
  // The store keeps the cape's one-entry skin; a longer cape of the same id draws one piece.
  const auto two_pieces = garment_registry([](std::string_view item) -> std::optional<Garment> {
    if (item == "cape") {
      return pieces_of(
          {garment_piece(on_body, {-4, 12, 2}, {8, 12, 1}), garment_piece(on_body, {-4, 0, 2}, {8, 12, 1})});
    }
    return std::nullopt;
  });
  EXPECT_EQ(garment_boxes(in_gui(*two_pieces, worn)).size(), 1u);
}

TEST_F(GarmentDrawing, TallPiecesShowOnlyWhileSpreadingInTheWorld) {
  const auto registry = garment_registry([](std::string_view item) -> std::optional<Garment> {
    if (item == "cape") {
      // The second piece spans y 36..44, above the figure's 32-unit top.
      return pieces_of({garment_piece(on_body, {-4, 12, 2}, {8, 12, 1}),
                        garment_piece(on_body, {-8, 36, -8}, {16, 8, 16})});
    }
    return std::nullopt;
  });
  const entity::WornSet worn{0, *registry->item_id("cape"), 0, 0};
  // Not drawn in the menu, nor in the world at spread 0; it appears once spread is 0.5.
  EXPECT_EQ(garment_boxes(in_gui(*registry, worn)).size(), 1u);
  EXPECT_EQ(garment_boxes(in_world(registry, worn, 0, 0)).size(), 1u);
  EXPECT_EQ(garment_boxes(in_world(registry, worn, 0.5f, 0)).size(), 2u);
}

TEST_F(GarmentDrawing, GliderWingsSwingOutWhileSpreading) {
  const glm::vec3 pivot(0, 24, 2);
  const auto registry = garment_registry([&](std::string_view item) -> std::optional<Garment> {
    if (item == "glider_wings") {
      // Both wings rotate about the same pivot. `true` marks the garment as one that perches, so
      // it is lifted by `perch`.
      return pieces_of({garment_piece(on_body, {0, 20, 2}, {12, 2, 1}, 0, {0, 0, 80}, pivot),
                        garment_piece(on_body, {-12, 20, 2}, {12, 2, 1}, 0, {0, 0, 30}, pivot)},
                       true);
    }
    return std::nullopt;
  });
  const std::uint16_t wings = *registry->item_id("glider_wings");
  const entity::WornSet worn{0, wings, 0, 0};
  const float time = 0.7f, perch = 3;
  // With t 0.7, the folded wing's angle is -(8 + 3 sin 1.82) ≈ -10.9 degrees.
  const dynamic::Batch drawn = in_world(registry, worn, 1, time, perch);

  // The folded wing (80 degrees) swings to -(8 + 3 sin(2.6 t)); the other keeps its 30. Both perch.
  const entity::skins::SkinRef skin = store->garment(queue, *registry, wings);
  ASSERT_TRUE(skin);
  const dynamic::Style skins_style{{dynamic::TextureKind::skins}, style.color, style.sky, style.block, 0};
  dynamic::Batch expected;
  // The lift by perch is applied last, after the rotation about the pivot.
  const auto place = [&](float degrees) {
    return kv_render::paint::translation({0, perch, 0}) * kv_render::paint::translation(pivot) *
           kv_render::paint::rotation_z(degrees) * kv_render::paint::translation(-pivot);
  };
  // The first wing (index 0) keeps its exact extent, 0..12 by 20..22 by 2..3.
  entity::emit_cube(expected, place(-(8 + 3 * std::sin(2.6f * time))), {0, 20, 2}, {12, 22, 3}, skin->faces[0],
                    skins_style);
  // The second wing (index 1) grows by 0.003 on every side.
  entity::emit_cube(expected, place(30), {-12.003f, 19.997f, 1.997f}, {0.003f, 22.003f, 3.003f}, skin->faces[1],
                    skins_style);
  const std::vector<BatchQuad> got = batch_quads(drawn), want = batch_quads(expected);
  // Colours must match exactly; corners may differ by up to 1e-4.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t q = 0; q < got.size(); ++q) {
    EXPECT_EQ(got[q].colors, want[q].colors) << q;
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(glm::distance(got[q].corners[k], want[q].corners[k]), 0, 1e-4f);
  }

  // Folded while not spreading.
  const auto folded = garment_boxes(in_world(registry, worn, 0, time));
  const auto flat = garment_boxes(in_gui(*registry, worn));
  ASSERT_EQ(folded.size(), 2u);
  ASSERT_EQ(flat.size(), 2u);
  expect_garment_box(folded[0], flat[0].first, flat[0].second);
}

TEST_F(GarmentDrawing, TheSleeveDrawsOnlyTheRightArmsPieces) {
  const auto registry = garment_registry([](std::string_view item) -> std::optional<Garment> {
    if (item == "cape") {
      return pieces_of({garment_piece(on_body, {-4, 12, -2}, {8, 12, 4}, 0.25f),
                        garment_piece(on_arm_left, {4, 12, -2}, {4, 12, 4}, 0.25f),
                        garment_piece(on_arm_right, {-8, 12, -2}, {4, 12, 4}, 0.25f)});
    }
    return std::nullopt;
  });
  // First-person view draws only the pieces on arm_right, so the body and left-arm pieces must not
  // appear.
  const auto boxes = garment_boxes(in_view(*registry, {0, *registry->item_id("cape"), 0, 0}));
  ASSERT_EQ(boxes.size(), 1u);
  // The arm spans -8..-4, 12..24 and -2..2. It grows by inflate 0.25 plus 2 × 0.003 for piece
  // index 2, giving 0.256 on every side.
  expect_garment_box(boxes[0], {-8.256f, 11.744f, -2.256f}, {-3.744f, 24.256f, 2.256f});
}

}  // namespace
}  // namespace kv_render_test
