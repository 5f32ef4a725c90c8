/*
 * Checks reading, building and face painting of creature definitions. TOML text is read into
 * RawMob or RawModel, and errors name the key path. build checks a RawMob against the palette and
 * turns it into a Mob with roles, pivots, parent indices and painted faces for each variant.
 * paint_face and part_faces turn rows of palette keys, or a fill, into pixels. Error wording is
 * compared exactly, so any change to it shows up here.
 */
#include "colours.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/model.hpp"
#include "kv_test/registry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

namespace def = kv_core::definition;
using kv_core::Color;
using kv_core::mobdef::FaceImage;
using kv_core::mobdef::KeyMap;
using kv_core::mobdef::Mob;
using kv_core::mobdef::PartRole;
using kv_core::mobdef::RawMob;
using kv_core::mobdef::RawPart;

constexpr const char* fox_head = "id = 'fox'\nname = 'Fox'\ncategory = 'animal'\nhitbox = [0.6, 0.7]\nanim = 'biped'\n";

// ---------------------------------------------------------------------------
// Reading.

struct ReadCase {
  const char* name;
  std::string text;
  std::string error;  // bare, with the key path; empty when the text reads
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

// Reads as the registry does: a creature file whole, a model file from its
// parsed document.
template <class Raw>
std::string bare_error(const std::string& text) {
  // A syntax error is returned as it is, before any record is read.
  kv_core::Result<def::Document> document = def::parse(text);
  if (!document) return document.error();
  def::Read<Raw> read = Raw::record().read(document->root, def::Extra::ignore);
  // render gives the bare wording with its key path, without the file position that RawMob::parse
  // adds.
  return read ? std::string() : def::render(read.error());
}

class MobReadError : public testing::TestWithParam<ReadCase> {};
class ModelReadError : public testing::TestWithParam<ReadCase> {};

TEST_P(MobReadError, GivesTheReadersWording) {
  EXPECT_EQ(bare_error<RawMob>(fox_head + GetParam().text), GetParam().error);
}
TEST_P(ModelReadError, GivesTheReadersWording) {
  EXPECT_EQ(bare_error<kv_core::model::RawModel>(GetParam().text), GetParam().error);
}

std::string case_name(const testing::TestParamInfo<ReadCase>& info) { return info.param.name; }

// Arrays may be longer than their fixed length but not shorter: a collision of seven entries
// reads, while one of five fails.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelReadError,
    testing::Values(
        ReadCase{"collision_of_five", "collision = [[0, 0, 0, 1, 1]]\n",
                 "invalid length 5, expected an array of length 6\nin `collision`\n"},
        ReadCase{"collision_of_seven", "collision = [[0, 0, 0, 1, 1, 1, { any = 'thing' }]]\n", ""},
        ReadCase{"glow_as_number", "[[element]]\nfrom = [0, 0, 0]\nto = [1, 1, 1]\nglow = 1\n",
                 "invalid type: integer `1`, expected a boolean\nin `element.glow`\n"},
        ReadCase{"element_array_without_to", "element = [[[0, 0, 0]]]\n",
                 "invalid length 1, expected struct RawElement with 7 elements\nin `element`\n"},
        ReadCase{"rotation_without_angle",
                 "[[element]]\nfrom = [0, 0, 0]\nto = [1, 1, 1]\nrotate = { axis = 'x' }\n",
                 "missing field `angle`\nin `element.rotate`\n"}),
    case_name);

// Keys match only with exact letter case, and an unknown key lists every expected key. u32 fields
// refuse floats and negatives. As with collisions, size accepts four entries but not two.
INSTANTIATE_TEST_SUITE_P(
    Table, MobReadError,
    testing::Values(
        ReadCase{"everything_optional_left_out", "", ""},
        ReadCase{"letter_case",
                 "Id = 'x'\n",
                 "unknown field `Id`, expected one of `id`, `name`, `category`, `health`, `speed`, `hitbox`, `anim`, "
                 "`scale`, `baby_scale`, `behaviors`, `sounds`, `spawn`, `drops`, `egg`, `habit`, `palette`, `part`, "
                 "`variant`\n"},
        ReadCase{"float_for_u32", "[[part]]\nname = 'a'\nsize = [1.5, 1, 1]\nat = [0, 0, 0]\n",
                 "invalid type: floating point `1.5`, expected u32\nin `part.size`\n"},
        ReadCase{"negative_u32", "[[part]]\nname = 'a'\nsize = [1, -1, 1]\nat = [0, 0, 0]\n",
                 "invalid value: integer `-1`, expected u32\nin `part.size`\n"},
        ReadCase{"size_of_two", "[[part]]\nname = 'a'\nsize = [1, 1]\nat = [0, 0, 0]\n",
                 "invalid length 2, expected an array of length 3\nin `part.size`\n"},
        ReadCase{"size_of_four", "[[part]]\nname = 'a'\nsize = [1, 1, 1, 'x']\nat = [0, 0, 0]\n", ""},
        ReadCase{"part_of_two_strings", "part = [['a', 'head']]\n",
                 "invalid length 3, expected struct RawPart with 16 elements\nin `part`\n"},
        ReadCase{"palette_value_of_three", "palette = { a = '#ffffff', b = 3 }\n",
                 "invalid type: integer `3`, expected a string\nin `palette.b`\n"},
        ReadCase{"egg_of_one", "egg = ['#ffffff']\n", "invalid length 1, expected an array of length 2\nin `egg`\n"},
        ReadCase{"variant_keys", "[[variant]]\nname = 'snow'\ncolour = {}\n",
                 "unknown field `colour`, expected `name` or `palette`\nin `variant`\n"},
        // `group` sorts before `weight`, wherever they stand.
        ReadCase{"first_bad_key_in_sort_order", "[spawn]\nweight = -2\ngroup = 4\n",
                 "invalid type: integer `4`, expected an array of length 2\nin `spawn.group`\n"}),
    case_name);

TEST(MobFile, ErrorsShowThePlaceInTheFile) {
  const kv_core::Result<RawMob> mob =
      RawMob::parse(std::string(fox_head) + "[[part]]\nname = 'body'\nsize = [4, 4]\nat = [0, 0, 0]\n");
  ASSERT_FALSE(mob);
  EXPECT_EQ(mob.error(),
            "TOML parse error at line 8, column 8\n"
            "  |\n"
            "8 | size = [4, 4]\n"
            "  |        ^^^^^^\n"
            "invalid length 2, expected an array of length 3\n"
            "in `part.size`\n");
}

// Keys left out take defaults: speed 2, scale 1 and baby_scale 0.5. An empty spawn table equals
// SpawnDef{}, rot stays unset, and a variant without a palette keeps an empty one.
TEST(MobFile, FillsEveryKey) {
  const kv_core::Result<RawMob> mob = RawMob::parse(std::string(fox_head) + R"(
health = 4
behaviors = ['wander']
sounds = { hurt = 'fox.hurt' }
drops = ['fur']
egg = ['#ffffff', 'gray.0']
habit = 'Hunts at night.'
palette = { a = '#ff0000' }
spawn = {}
[[part]]
name = 'body'
size = [4, 3, 6]
at = [-2, 0, -3]
side = '''
  aaaaaa
  aaaaaa

  aaaaaa
'''
[[variant]]
name = 'snow'
)");
  ASSERT_TRUE(mob) << mob.error();
  EXPECT_EQ(mob->health, 4.0f);
  EXPECT_EQ(mob->speed, 2.0f);
  EXPECT_EQ(mob->scale, 1.0f);
  EXPECT_EQ(mob->baby_scale, 0.5f);
  EXPECT_EQ(mob->hitbox, (std::array<float, 2>{0.6f, 0.7f}));
  EXPECT_EQ(mob->spawn, kv_core::mobdef::SpawnDef{});
  EXPECT_EQ(mob->egg, (std::array<std::string, 2>{"#ffffff", "gray.0"}));
  ASSERT_EQ(mob->part.size(), 1u);
  EXPECT_EQ(mob->part[0].size, (std::array<std::uint32_t, 3>{4, 3, 6}));
  EXPECT_FALSE(mob->part[0].rot);
  ASSERT_EQ(mob->variant.size(), 1u);
  EXPECT_TRUE(mob->variant[0].palette.empty());
}

// ---------------------------------------------------------------------------
// Building.

const kv_core::pixel::Palette& palette() {
  // Parsed once on first use; a palette that fails to parse becomes an empty one.
  static const kv_core::pixel::Palette parsed = [] {
    kv_core::Result<kv_core::pixel::Palette> read = kv_core::pixel::Palette::parse(kv_test::test_palette());
    return read ? std::move(*read) : kv_core::pixel::Palette{};
  }();
  return parsed;
}

// A 2×2×2 box at the origin, filled with key 'a' unless the test says otherwise.
RawPart box(std::string name, std::array<std::uint32_t, 3> size = {2, 2, 2}, std::array<float, 3> at = {}) {
  RawPart part;
  part.name = std::move(name);
  part.size = size;
  part.at = at;
  part.fill = "a";
  return part;
}

// In the built faces, keys 'a' and 'b' come out red and green, which the painting checks below
// rely on.
RawMob creature(std::vector<RawPart> parts) {
  RawMob mob;
  mob.id = "fox";
  mob.name = "Fox";
  mob.palette = {{"a", "#ff0000"}, {"b", "#00ff00"}};
  mob.part = std::move(parts);
  return mob;
}

using kv_core_test::blue;
using kv_core_test::green;
using kv_core_test::red;

struct RoleCase {
  const char* name;
  std::optional<std::string> role;
  std::array<float, 3> at;
  PartRole expected;
  std::array<float, 3> pivot;  // for a box of size (2, 4, 10)
  friend void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }
};

class PartRoles : public testing::TestWithParam<RoleCase> {};

// The case name doubles as the part's name, so the role comes from that name unless role is set.
TEST_P(PartRoles, GiveTheRoleAndItsPivot) {
  RawPart part = box(GetParam().name, {2, 4, 10}, GetParam().at);
  part.role = GetParam().role;
  const kv_core::Result<Mob> mob = creature({part}).build(palette());
  ASSERT_TRUE(mob) << mob.error();
  EXPECT_EQ(mob->parts[0].role, GetParam().expected);
  EXPECT_EQ(mob->parts[0].pivot, GetParam().pivot);
}

// Roles come from how the name starts, ignoring case, unless a role is written, and a written role
// must match exactly ("Head" gives other). Worked pivots for the 2×4×10 box: a leg pivots at {1,
// 4, 5}, centred in x and z at y 4. The left wing at x -3 spans -3 to -1 and pivots at -1, the
// edge nearer 0. The body at {1, 1, 1} pivots at its centre, {2, 3, 6}.
INSTANTIATE_TEST_SUITE_P(
    Table, PartRoles,
    testing::Values(RoleCase{"Head_Top", {}, {0, 0, 0}, PartRole::head, {1, 2, 2}},
                    RoleCase{"Head_written", "Head", {0, 0, 0}, PartRole::other, {1, 2, 5}},
                    RoleCase{"legendary", {}, {0, 0, 0}, PartRole::leg, {1, 4, 5}},
                    RoleCase{"paw", "arm", {0, 0, 0}, PartRole::arm, {1, 4, 5}},
                    RoleCase{"wing_right", {}, {0, 0, 0}, PartRole::wing, {0, 4, 5}},
                    RoleCase{"wing_left", {}, {-3, 0, 0}, PartRole::wing, {-1, 4, 5}},
                    RoleCase{"tail", {}, {0, 0, 0}, PartRole::tail, {1, 2, 10}},
                    RoleCase{"earth", {}, {0, 0, 0}, PartRole::ear, {1, 0, 5}},
                    RoleCase{"jaw", {}, {0, 0, 0}, PartRole::jaw, {1, 4, 0}},
                    RoleCase{"fin", {}, {0, 0, 0}, PartRole::fin, {1, 2, 5}},
                    RoleCase{"bodywork", {}, {1, 1, 1}, PartRole::body, {2, 3, 6}},
                    RoleCase{"ab", {}, {0, 0, 0}, PartRole::other, {1, 2, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// A parent must be declared before its child, which then holds the parent's index. An explicit
// pivot, rot and inflate are kept, a part without rot gets zeros, and a creature with no parts
// does not build.
TEST(MobBuild, ParentsMustComeFirst) {
  RawPart head = box("head");
  head.parent = "body";
  RawPart pivoted = box("body");
  pivoted.pivot = {{7, 8, 9}};
  pivoted.rot = {{1, 2, 3}};
  pivoted.inflate = 0.5f;

  EXPECT_EQ(creature({head, pivoted}).build(palette()).error(),
            "fox: part head has unknown parent body (declare parents first)");
  const kv_core::Result<Mob> mob = creature({pivoted, head}).build(palette());
  ASSERT_TRUE(mob) << mob.error();
  EXPECT_EQ(mob->parts[0].parent, std::nullopt);
  EXPECT_EQ(mob->parts[1].parent, 0u);
  EXPECT_EQ(mob->parts[0].pivot, (std::array<float, 3>{7, 8, 9}));
  EXPECT_EQ(mob->parts[0].rot, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(mob->parts[0].inflate, 0.5f);
  EXPECT_EQ(mob->parts[1].rot, (std::array<float, 3>{}));
  EXPECT_EQ(creature({}).build(palette()).error(), "fox: no parts");
}

// Variant names come out with "default" first, then in file order, and faces are indexed by
// variant, part and face. Each variant lays its palette over the creature's: snow turns key 'a'
// blue, while plain keeps the creature's green.
TEST(MobBuild, VariantsLayTheirColoursOverTheCreatures) {
  RawMob raw = creature({box("body", {1, 1, 1})});
  raw.palette = {{"a", "#ff0000"}, {"ab", "#00ff00"}};  // "ab" sorts later and wins the key 'a'
  raw.variant = {{"snow", {{"a", "#0000ff"}}}, {"plain", {}}};
  const kv_core::Result<Mob> mob = raw.build(palette());
  ASSERT_TRUE(mob) << mob.error();
  EXPECT_EQ(mob->variants, (std::vector<std::string>{"default", "snow", "plain"}));
  ASSERT_EQ(mob->faces.size(), 3u);
  EXPECT_EQ(mob->faces[0][0][0].pixels, std::vector<Color>{green});
  EXPECT_EQ(mob->faces[1][0][0].pixels, std::vector<Color>{blue});
  EXPECT_EQ(mob->faces[2][0][5].pixels, std::vector<Color>{green});

  // A ramp reference is a ramp name and an index; an unknown ramp or an empty key fails the whole
  // build.
  raw.variant[1].palette = {{"c", "nowhere.1"}};
  EXPECT_EQ(raw.build(palette()).error(), "fox: unknown ramp 'nowhere'");
  raw.variant[1].palette = {{"", "#000000"}};
  EXPECT_EQ(raw.build(palette()).error(), "fox: empty palette key");
}

// Face 2 is drawn from side as written, and face 3 from side mirrored, so row "a." becomes ".a".
// Explicit left and right faces replace side, with left going to face 2 and right to face 3. Face
// 4 is 1 by 2.
TEST(MobBuild, SideIsMirroredOntoTheRight) {
  RawPart part = box("body", {1, 2, 2});
  part.side = "a.\n..";
  part.front = ".\nb";
  const kv_core::Result<Mob> mob = creature({part}).build(palette());
  ASSERT_TRUE(mob) << mob.error();
  const auto& faces = mob->faces[0][0];
  // A "." leaves its pixel as Color{}, so only the drawn key is coloured.
  EXPECT_EQ(faces[2].pixels, (std::vector<Color>{red, Color{}, Color{}, Color{}}));
  EXPECT_EQ(faces[3].pixels, (std::vector<Color>{Color{}, red, Color{}, Color{}}));
  EXPECT_EQ(faces[0].pixels, (std::vector<Color>{Color{}, green}));
  EXPECT_EQ(faces[4].w, 1u);
  EXPECT_EQ(faces[4].h, 2u);

  part.right = "bb\nbb";
  part.left = "aa\naa";
  const auto both = creature({part}).build(palette());
  EXPECT_EQ(both->faces[0][0][2].pixels, std::vector<Color>(4, red));
  EXPECT_EQ(both->faces[0][0][3].pixels, std::vector<Color>(4, green));
}

// baby_scale is clamped to the range 0.2 to 1.0, and a NaN or infinite value falls back to 0.5.
// Each egg colour is either a hex value, which may carry alpha, or a ramp entry such as "gray.2".
// An index past the end of the ramp fails.
TEST(MobBuild, EggAndBabyScale) {
  RawMob raw = creature({box("body")});
  const auto built = [&](float baby_scale) {
    raw.baby_scale = baby_scale;
    return raw.build(palette()).value().baby_scale;
  };
  EXPECT_EQ(built(0.1f), 0.2f);
  EXPECT_EQ(built(3), 1.0f);
  EXPECT_EQ(built(std::numeric_limits<float>::quiet_NaN()), 0.5f);
  EXPECT_EQ(built(-std::numeric_limits<float>::infinity()), 0.5f);
  EXPECT_EQ(built(0.7f), 0.7f);

  EXPECT_EQ(raw.build(palette())->egg, (std::array<Color, 2>{Color::hex("#c8beaa"), Color::hex("#5a463c")}));
  raw.egg = {{"gray.2", "#01020304"}};
  EXPECT_EQ(raw.build(palette())->egg, (std::array<Color, 2>{Color::hex("#c0c0c0"), Color::hex("#01020304")}));
  raw.egg = {{"#ffffff", "gray.9"}};
  EXPECT_EQ(raw.build(palette()).error(), "fox: egg ramp 'gray' has no index 9");
}

// Each side must be 1 to 64; sizes 0 and 65 fail, and the error names the creature and the part.
TEST(MobBuild, SizesRunFromOneTo64) {
  for (const auto& [size, ok] : {std::pair{0u, false}, {1u, true}, {64u, true}, {65u, false}}) {
    const kv_core::Result<Mob> mob = creature({box("leg_front", {2, size, 2})}).build(palette());
    EXPECT_EQ(mob.has_value(), ok) << size;
    if (!ok) {
      EXPECT_EQ(mob.error(), "fox/leg_front size out of range");
    }
  }
}

// No file can ask for more than 16777216 face pixels: 683 boxes of 64³ in one
// variant paint 16785408.
TEST(MobBuild, FacesAreBoundedInPixels) {
  // Worked count: a 64³ box has six 64×64 faces, 24576 pixels, so 682 boxes make 16760832, which
  // is within the limit.
  std::vector<RawPart> parts(682, box("body", {64, 64, 64}));
  EXPECT_TRUE(creature(parts).build(palette()));
  parts.push_back(box("body", {64, 64, 64}));
  EXPECT_EQ(creature(parts).build(palette()).error(), "fox: faces hold more than 16777216 pixels");
  RawMob variants = creature(std::vector<RawPart>(342, box("body", {64, 64, 64})));
  variants.variant = {{"snow", {}}};
  // An extra variant paints every face a second time, so 342 boxes count as 684 and go over the
  // limit.
  EXPECT_EQ(variants.build(palette()).error(), "fox: faces hold more than 16777216 pixels");
}

// ---------------------------------------------------------------------------
// Face painting.

const KeyMap keys{{U'a', red}, {U'é', green}};

struct PaintCase {
  const char* name;
  std::optional<std::string> rows;
  std::optional<std::string> fill;
  std::uint32_t w, h;
  // Either the pixels of a face that paints, or the exact error wording.
  std::variant<std::vector<Color>, std::string> expected;
  friend void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }
};

class FacePaint : public testing::TestWithParam<PaintCase> {};

TEST_P(FacePaint, DrawsTheRowsOrTheFill) {
  const PaintCase& c = GetParam();
  // The label passed here opens every error message.
  const kv_core::Result<FaceImage> face = kv_core::mobdef::paint_face(c.rows, c.fill, c.w, c.h, keys, "fox/head front[default]");
  if (const auto* error = std::get_if<std::string>(&c.expected)) {
    ASSERT_FALSE(face);
    EXPECT_EQ(face.error(), *error);
  } else {
    ASSERT_TRUE(face) << face.error();
    EXPECT_EQ(face->pixels, std::get<std::vector<Color>>(c.expected));
    EXPECT_EQ(face->w, c.w);
    EXPECT_EQ(face->h, c.h);
  }
}

// Rows win over a fill: blank lines are dropped, and each row is trimmed before its width is
// checked. A lone key fills the whole face and a lone "." clears it. The fill "ab" paints every
// pixel red, the colour of key 'a', and an empty fill counts as no fill.
INSTANTIATE_TEST_SUITE_P(
    Table, FacePaint,
    testing::Values(
        PaintCase{"rows_trimmed", "\n   aé\n\n\t.a  \n", "x", 2, 2, std::vector<Color>{red, green, Color{}, red}},
        PaintCase{"single_key_fills", " é ", {}, 3, 1, std::vector<Color>(3, green)},
        PaintCase{"single_dot_clears", ".", "a", 2, 2, std::vector<Color>(4, Color{})},
        PaintCase{"fill", {}, "ab", 1, 2, std::vector<Color>(2, red)},
        PaintCase{"row_count", "aa\naa\naa", {}, 2, 2, "fox/head front[default]: expected 2 rows, got 3"},
        PaintCase{"width_after_trimming", "  aa  \n.aa.", {}, 4, 2,
                  "fox/head front[default] row 1: expected 4 characters, got 2"},
        PaintCase{"unknown_key", "a.\n.ü", {}, 2, 2, "fox/head front[default]: unknown palette key 'ü'"},
        PaintCase{"unknown_fill", {}, "z", 2, 2, "fox/head front[default]: unknown palette key 'z'"},
        PaintCase{"empty_fill_is_none", {}, "", 2, 2, "fox/head front[default]: face not drawn and no fill"}),
    [](const auto& info) { return std::string(info.param.name); });

// An error names the part, the face and the variant. Once top is fixed, bottom fails instead,
// since nothing draws it and the fill was reset.
TEST(PartFaces, FacesNameTheirPartAndVariant) {
  RawPart part = box("head", {2, 1, 1});
  part.fill.reset();
  part.front = "aa";
  part.back = "aa";
  part.side = "a";
  part.top = "z";
  EXPECT_EQ(kv_core::mobdef::part_faces(part, keys, "wolf/head", "worn").error(),
            "wolf/head top[worn]: unknown palette key 'z'");
  part.top = "a";
  EXPECT_EQ(kv_core::mobdef::part_faces(part, keys, "wolf/head", "worn").error(),
            "wolf/head bottom[worn]: face not drawn and no fill");
}

}  // namespace
