/*
 * Checks how model text becomes a resolved model. The text is parsed into a definition document
 * and deserialized into a RawModel. resolve() then maps each face's texture name through the
 * caller's table and the model's own table before passing it to a lookup callback, and bounds()
 * reduces the elements to boxes inside the 0..16 cell. The tables pair model text with the faces
 * of the first element or with the exact error text, so resolution order, default uvs and message
 * wording are all pinned.
 */
#include "kv_core/model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace def = kv_core::definition;
using kv_core::model::Model;
using kv_core::model::RawModel;

// A parse or deserialize failure is recorded without stopping the test, and a default RawModel is
// returned instead, so resolve() or bounds() still runs and the case then fails on its own
// expectation.
RawModel read_model(const std::string& text) {
  kv_core::Result<def::Document> document = def::parse(text);
  if (!document) {
    ADD_FAILURE() << document.error();
    return {};
  }
  kv_core::Result<RawModel> model = RawModel::deserialize(*document);
  if (!model) ADD_FAILURE() << model.error();
  return std::move(model).value_or(RawModel{});
}

// A face as the test expects it: its uv and the name the lookup was given.
struct ExpectedFace {
  std::array<float, 4> uv{};
  std::string texture;
  // Defaulted equality compares the uv and the texture name together; PrintTo prints a mismatch as
  // the name followed by its four uv numbers.
  friend bool operator==(const ExpectedFace&, const ExpectedFace&) = default;
  friend void PrintTo(const ExpectedFace& f, std::ostream* os) {
    *os << f.texture << " (" << f.uv[0] << ", " << f.uv[1] << ", " << f.uv[2] << ", " << f.uv[3] << ")";
  }
};
using Faces = std::array<std::optional<ExpectedFace>, 6>;  // down, up, north, south, west, east

// The uv expected on every face of an element that spans the whole 0..16 cell.
constexpr std::array<float, 4> whole{0, 0, 16, 16};

struct ModelResolveCase {
  const char* name;
  std::string model;
  std::variant<Faces, std::string> expected;  // the first element's faces, or the error
  friend void PrintTo(const ModelResolveCase& c, std::ostream* os) { *os << c.name; }
};

class ModelResolve : public testing::TestWithParam<ModelResolveCase> {};

TEST_P(ModelResolve, LooksUpEachFaceOnce) {
  // Names are mapped one step only. In reference_order the north face's 'side' is found here and
  // becomes 'oak_log', and the model's own oak_log = 'birch' is not applied after it. The up
  // face's 'top' becomes 'dirt' through the model's table and does not go on to this table's dirt
  // = 'side'.
  const def::TextTable caller{{"side", "oak_log"}, {"dirt", "side"}};
  std::vector<std::string> looked_up;
  // Each call appends the name and returns its 1-based position as the id, so face->texture - 1
  // below recovers the name the lookup was given.
  const auto lookup = [&](std::string_view name) {
    looked_up.emplace_back(name);
    return static_cast<kv_core::block::TextureId>(looked_up.size());
  };
  const kv_core::Result<Model> model = read_model(GetParam().model).resolve(caller, lookup);

  // A string in expected means resolve() must fail with exactly that message, and no faces are
  // inspected.
  if (const auto* error = std::get_if<std::string>(&GetParam().expected)) {
    ASSERT_FALSE(model);
    EXPECT_EQ(model.error(), *error);
    return;
  }
  ASSERT_TRUE(model) << model.error();
  Faces faces;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // Only element 0 is compared, and a face that resolve() left out stays nullopt in the copy.
    if (const auto& face = model->elements.at(0).faces[i]) faces[i] = ExpectedFace{face->uv, looked_up.at(face->texture - 1)};
  }
  EXPECT_EQ(faces, std::get<Faces>(GetParam().expected));
}

// default_and_given_uv traces the default uvs for from [4, 0, 4] to [12, 8, 12]. Down and up take
// x and z, giving 4..12 by 4..12. The side faces take their horizontal span and 16 minus the y
// range, which is 16 - 8 = 8 to 16 - 0 = 16. In unknown_face_key_is_ignored only east gets a
// texture, through the caller's dirt = 'side', and the uv given for down adds no face. Element
// errors use the zero-based index, and corners in -16..32 pass while 32.5 fails.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelResolve,
    testing::Values(
        // The caller's table, then the model's, then the reference itself; a
        // name found is not looked up again.
        ModelResolveCase{"reference_order",
                    "textures = { side = 'stone', top = 'dirt', oak_log = 'birch' }\n"
                    "[[element]]\nfrom = [0, 0, 0]\nto = [16, 16, 16]\n"
                    "faces = { down = 'grass', up = 'top', north = 'side' }\n",
                    Faces{ExpectedFace{whole, "grass"}, ExpectedFace{whole, "dirt"}, ExpectedFace{whole, "oak_log"}}},
        ModelResolveCase{"empty_entry_leaves_the_face_out",
                    "[[element]]\nfrom = [0, 0, 0]\nto = [16, 16, 16]\ntex = 'stone'\nfaces = { north = '' }\n",
                    Faces{ExpectedFace{whole, "stone"}, ExpectedFace{whole, "stone"}, std::nullopt, ExpectedFace{whole, "stone"},
                          ExpectedFace{whole, "stone"}, ExpectedFace{whole, "stone"}}},
        ModelResolveCase{"unknown_face_key_is_ignored",
                    "[[element]]\nfrom = [0, 0, 0]\nto = [16, 16, 16]\nfaces = { front = 'stone', east = 'dirt' }\n"
                    "uv = { down = [1, 2, 3, 4] }\n",
                    Faces{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          ExpectedFace{whole, "side"}}},
        ModelResolveCase{"default_and_given_uv",
                    "[[element]]\nfrom = [4, 0, 4]\nto = [12, 8, 12]\ntex = 'stone'\nuv = { west = [1, 2, 3, 4] }\n",
                    Faces{ExpectedFace{{4, 4, 12, 12}, "stone"}, ExpectedFace{{4, 4, 12, 12}, "stone"}, ExpectedFace{{4, 8, 12, 16}, "stone"},
                          ExpectedFace{{4, 8, 12, 16}, "stone"}, ExpectedFace{{1, 2, 3, 4}, "stone"},
                          ExpectedFace{{4, 8, 12, 16}, "stone"}}},
        ModelResolveCase{"no_elements", "textures = { a = 'b' }\n", "model has no elements"},
        ModelResolveCase{"bad_axis",
                    "[[element]]\nfrom = [0, 0, 0]\nto = [1, 1, 1]\nrotate = { axis = 'X', angle = 45 }\n",
                    "element 0: bad axis 'X'"},
        ModelResolveCase{"bad_bounds_in_the_second_element",
                    "[[element]]\nfrom = [-16, -16, -16]\nto = [32, 32, 32]\n"
                    "[[element]]\nfrom = [0, 0, 0]\nto = [32.5, 1, 1]\n",
                    "element 1: bad bounds [0.0, 0.0, 0.0]..[32.5, 1.0, 1.0]"},
        ModelResolveCase{"bounds_in_single_precision", "[[element]]\nfrom = [0.1, 0, -16.5]\nto = [0, 1, 1]\n",
                    "element 0: bad bounds [0.1, 0.0, -16.5]..[0.0, 1.0, 1.0]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two elements are resolved with an empty caller table and a lookup that returns id 0. The first
// uses the table form of rotate and gets the default origin. The second uses the array form ['y',
// 0, [1, 2, 3]], whose third entry becomes the origin.
TEST(ModelElements, KeepRotationGlowAndCorners) {
  const RawModel raw = read_model(
      "[[element]]\nfrom = [1, 2, 3]\nto = [4, 5, 6]\nglow = true\nrotate = { axis = 'z', angle = 22.5 }\n"
      "[[element]]\nfrom = [nan, 0, 0]\nto = [1, nan, 1]\nrotate = ['y', 0, [1, 2, 3]]\n");
  const kv_core::Result<Model> model = raw.resolve({}, [](std::string_view) { return kv_core::block::TextureId{0}; });
  ASSERT_TRUE(model) << model.error();
  ASSERT_EQ(model->elements.size(), 2u);
  const auto& first = model->elements[0];
  EXPECT_EQ(first.from, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(first.to, (std::array<float, 3>{4, 5, 6}));
  EXPECT_TRUE(first.glow);
  ASSERT_TRUE(first.rotation);
  // Axis 'z' is stored as index 2.
  EXPECT_EQ(first.rotation->axis, 2);
  EXPECT_EQ(first.rotation->angle, 22.5f);
  EXPECT_EQ(first.rotation->origin, (std::array<float, 3>{8, 8, 8}));
  EXPECT_TRUE(std::none_of(first.faces.begin(), first.faces.end(), [](const auto& face) { return face.has_value(); }));
  // A NaN corner passes, and so does a rotation that turns nothing.
  EXPECT_EQ(model->elements[1].rotation->origin, (std::array<float, 3>{1, 2, 3}));
  EXPECT_FALSE(model->elements[1].glow);
}

struct BoundsCase {
  const char* name;
  std::string model;
  std::vector<kv_core::model::Box> boxes;
  friend void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }
};

class ModelBounds : public testing::TestWithParam<BoundsCase> {};

// Each case uses the compact element = [[from, to], ...] form, and the expected boxes list min x,
// y, z, then max x, y, z.
TEST_P(ModelBounds, ClipTheElementsToTheCell) { EXPECT_EQ(read_model(GetParam().model).bounds(), GetParam().boxes); }

// In nan, the first element becomes x 0..4, y 2..16, z 2..4 and the second becomes x 1..16, y
// 0..3, z 1..3, so their union is 0..16, 0..16, 1..4. An element wholly outside the cell still
// yields a zero-width box on the nearest face. collision_as_written shows an explicit collision
// list replacing the element union; its boxes are kept unclipped and in order, and the trailing
// 'x' is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelBounds,
    testing::Values(
        BoundsCase{"union", "element = [[[0, 0, 0], [8, 8, 8]], [[8, 0, 8], [16, 4, 16]]]\n", {{0, 0, 0, 16, 8, 16}}},
        BoundsCase{"clipped", "element = [[[-8, 0, 0], [24, 4, 16]]]\n", {{0, 0, 0, 16, 4, 16}}},
        BoundsCase{"flat_below_the_cell", "element = [[[-8, 0, 0], [-2, 4, 16]]]\n", {{0, 0, 0, 0, 4, 16}}},
        BoundsCase{"flat_above_the_cell", "element = [[[20, 0, 0], [30, 4, 16]]]\n", {{16, 0, 0, 16, 4, 16}}},
        BoundsCase{"collision_as_written",
                   "element = [[[0, 0, 0], [1, 1, 1]]]\ncollision = [[0, 0, 0, 16, 20, 16], [9, 1, 1, 2, 2, 2, 'x']]\n",
                   {{0, 0, 0, 16, 20, 16}, {9, 1, 1, 2, 2, 2}}},
        // A NaN `from` counts as 0 and a NaN `to` as 16, whichever side it is compared from.
        BoundsCase{"nan", "element = [[[nan, 2, 2], [4, nan, 4]], [[1, nan, 1], [nan, 3, 3]]]\n",
                   {{0, 0, 1, 16, 16, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
