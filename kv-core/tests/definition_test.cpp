/*
 * Tests the definition reader, which parses TOML text into a Document of located values and reads
 * records declared with def::Record onto structs. It also pins the exact wording of each error.
 * The test structs declare their keys in a fixed order. Error messages follow that order when they
 * list expected keys, and records read from an array are filled in that order. Error cases read
 * the root table and compare the rendered message. Layout cases go through parse or read_text, so
 * their message also carries a line, a column, a source excerpt and a caret underline.
 */
#include "kv_core/definition.hpp"

#include "kv_test/temp_dir.hpp"
#include "kv_test/files.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

namespace def = kv_core::definition;

// A Box can be read from a table by key or from an array by position: name, then size, then scale,
// in the order the record declares them.
struct Box {
  std::string name;
  std::array<float, 3> size{};
  std::optional<float> scale;

  // The record is built once in a function-local static and shared by every read.
  static const def::Record<Box>& record() {
    static const auto record =
        def::Record<Box>("Box").required("name", &Box::name).required("size", &Box::size).field("scale", &Box::scale);
    return record;
  }
};

struct Pair {
  std::string left;
  std::string right;

  static const def::Record<Pair>& record() {
    static const auto record = def::Record<Pair>("Pair").field("left", &Pair::left).field("right", &Pair::right);
    return record;
  }
};

struct Single {
  bool on = false;

  static const def::Record<Single>& record() {
    static const auto record = def::Record<Single>("Single").field("on", &Single::on);
    return record;
  }
};

struct Thing {
  std::string id;
  std::uint32_t count = 7;
  std::optional<std::uint8_t> light;
  std::int32_t offset = 0;
  float weight = 1;
  bool flag = false;
  std::vector<std::string> tags;
  std::map<std::string, std::string, std::less<>> palette;
  std::array<float, 2> pair{};
  std::vector<Box> part;
  std::optional<Box> box;
  std::optional<Pair> two;
  std::optional<Single> one;
  std::optional<def::Value> raw;

  static const def::Record<Thing>& record() {
    static const auto record = def::Record<Thing>("Thing")
                                   .required("id", &Thing::id)
                                   .field("count", &Thing::count)
                                   .field("light", &Thing::light)
                                   .field("offset", &Thing::offset)
                                   .field("weight", &Thing::weight)
                                   .field("flag", &Thing::flag)
                                   .field("tags", &Thing::tags)
                                   .field("palette", &Thing::palette)
                                   .field("pair", &Thing::pair)
                                   .field("part", &Thing::part)
                                   .field("box", &Thing::box)
                                   .field("two", &Thing::two)
                                   .field("one", &Thing::one)
                                   .field("raw", &Thing::raw);
    return record;
  }
};

// Thing's keys in declaration order, as an unknown-field error lists them when a record has more
// than two keys.
constexpr const char* thing_keys =
    "`id`, `count`, `light`, `offset`, `weight`, `flag`, `tags`, `palette`, `pair`, `part`, `box`, `two`, `one`, `raw`";

// On a parse failure the test is marked failed and an empty document is returned, so the caller
// still runs.
def::Document parsed(const std::string& text) {
  kv_core::Result<def::Document> document = def::parse(text);
  EXPECT_TRUE(document) << document.error();
  return document ? std::move(*document) : def::Document{};
}

// The bare message and key path of reading `text` as a whole file, and
// separately as one entry (the root table read out of a document).
struct ErrorCase {
  const char* name;
  std::string text;
  std::string error;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class ReadError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ReadError, GivesTheReadersWording) {
  const def::Document document = parsed(GetParam().text);
  // Extra::ignore is passed here, yet an unknown key is still an error, as the UnknownField cases
  // expect.
  def::Read<Thing> read = Thing::record().read(document.root, def::Extra::ignore);
  ASSERT_FALSE(read);
  EXPECT_EQ(def::render(read.error()), GetParam().error);
  // Every read error carries a known location, even a missing key at the root.
  EXPECT_TRUE(read.error().at.known());
}

std::string name_of(const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; }

// A single expected key is named alone, two are joined with "or", and more are listed after
// "expected one of". A date-time found where a record is wanted is reported as a map holding one
// private key. bad_value_sorts_first shows that value checks also follow byte order: count's bad
// value is met before the unknown key zz.
INSTANTIATE_TEST_SUITE_P(
    UnknownField, ReadError,
    testing::Values(
        ErrorCase{"many_keys", "id = 'a'\nIdent = 1", std::string("unknown field `Ident`, expected one of ") + thing_keys + "\n"},
        ErrorCase{"letter_case", "ID = 'a'", std::string("unknown field `ID`, expected one of ") + thing_keys + "\n"},
        ErrorCase{"two_keys", "id = 'a'\ntwo = { left = 'l', middle = 'm' }",
                  "unknown field `middle`, expected `left` or `right`\nin `two`\n"},
        ErrorCase{"one_key", "id = 'a'\none = { off = true }", "unknown field `off`, expected `on`\nin `one`\n"},
        ErrorCase{"date_time_as_record", "id = 'a'\none = 1979-05-27",
                  "unknown field `$__toml_private_datetime`, expected `on`\nin `one`\n"},
        // Keys go in byte order: "Z" sorts before "count", so it is found first.
        ErrorCase{"first_key_in_byte_order", "count = -1\nid = 'a'\nZ = 1",
                  std::string("unknown field `Z`, expected one of ") + thing_keys + "\n"},
        ErrorCase{"bad_value_sorts_first", "id = 'a'\ncount = -1\nzz = 1", "invalid value: integer `-1`, expected u32\nin `count`\n"}),
    name_of);

// A missing key is reported only after the given keys have been read. Among missing keys, the
// first one declared comes first, so name is reported before size. In a list of tables, the path
// names the list and not the element.
INSTANTIATE_TEST_SUITE_P(
    MissingField, ReadError,
    testing::Values(ErrorCase{"empty_document", "", "missing field `id`\n"},
                    ErrorCase{"after_the_other_keys", "count = 1", "missing field `id`\n"},
                    ErrorCase{"in_a_list_element", "id = 'a'\n[[part]]\nname = 'b'", "missing field `size`\nin `part`\n"},
                    ErrorCase{"first_in_declaration_order", "id = 'a'\nbox = {}", "missing field `name`\nin `box`\n"}),
    name_of);

// A whole float such as 2.0 is still refused for an integer field. 1e20 is shown in full decimal
// with a trailing .0, and a time value is seen as a map. A record given as an array checks each
// element against the field at that position, so box = [1] fails on name, which expects a string.
// A map entry adds its key to the path (palette.k), while a list element adds nothing.
INSTANTIATE_TEST_SUITE_P(
    InvalidType, ReadError,
    testing::Values(
        ErrorCase{"integer_for_string", "id = 5", "invalid type: integer `5`, expected a string\nin `id`\n"},
        ErrorCase{"escaped_string", "id = 'a'\nflag = \"say \\\"hi\\\"\\n\\t\\\\ \\u0001 é\"",
                  "invalid type: string \"say \\\"hi\\\"\\n\\t\\\\ \\u{1} é\", expected a boolean\nin `flag`\n"},
        ErrorCase{"whole_float_for_u32", "id = 'a'\ncount = 2.0", "invalid type: floating point `2.0`, expected u32\nin `count`\n"},
        ErrorCase{"float_for_u8", "id = 'a'\nlight = 0.25", "invalid type: floating point `0.25`, expected u8\nin `light`\n"},
        ErrorCase{"huge_float", "id = 'a'\noffset = 1e20",
                  "invalid type: floating point `100000000000000000000.0`, expected i32\nin `offset`\n"},
        ErrorCase{"string_for_f32", "id = 'a'\nweight = '1'", "invalid type: string \"1\", expected f32\nin `weight`\n"},
        ErrorCase{"boolean_for_sequence", "id = 'a'\ntags = true", "invalid type: boolean `true`, expected a sequence\nin `tags`\n"},
        ErrorCase{"sequence_for_map", "id = 'a'\npalette = []", "invalid type: sequence, expected a map\nin `palette`\n"},
        ErrorCase{"map_for_string", "id = { x = 1 }", "invalid type: map, expected a string\nin `id`\n"},
        ErrorCase{"date_time_for_string", "id = 07:32:00", "invalid type: map, expected a string\nin `id`\n"},
        ErrorCase{"number_for_fixed_array", "id = 'a'\npair = 3", "invalid type: integer `3`, expected an array of length 2\nin `pair`\n"},
        ErrorCase{"number_for_record", "id = 'a'\nbox = 3", "invalid type: integer `3`, expected struct Box\nin `box`\n"},
        ErrorCase{"list_element", "id = 'a'\ntags = ['x', 2]", "invalid type: integer `2`, expected a string\nin `tags`\n"},
        ErrorCase{"map_entry", "id = 'a'\npalette = { k = 1 }", "invalid type: integer `1`, expected a string\nin `palette.k`\n"},
        ErrorCase{"under_a_list_of_records", "id = 'a'\n[[part]]\nname = 'n'\nsize = [1, 2, 3]\n[[part]]\nname = 'm'\nsize = 'big'",
                  "invalid type: string \"big\", expected an array of length 3\nin `part.size`\n"},
        ErrorCase{"record_array_element", "id = 'a'\nbox = [1]", "invalid type: integer `1`, expected a string\nin `box`\n"}),
    name_of);

// Integers are range-checked against the field's width in both directions: 300 and -1 for u8, 2^32
// for u32, and -2^31 - 1 for i32.
INSTANTIATE_TEST_SUITE_P(
    InvalidValue, ReadError,
    testing::Values(ErrorCase{"u8_too_big", "id = 'a'\nlight = 300", "invalid value: integer `300`, expected u8\nin `light`\n"},
                    ErrorCase{"u8_negative", "id = 'a'\nlight = -1", "invalid value: integer `-1`, expected u8\nin `light`\n"},
                    ErrorCase{"u32_too_big", "id = 'a'\ncount = 4294967296",
                              "invalid value: integer `4294967296`, expected u32\nin `count`\n"},
                    ErrorCase{"i32_too_small", "id = 'a'\noffset = -2147483649",
                              "invalid value: integer `-2147483649`, expected i32\nin `offset`\n"}),
    name_of);

// A fixed array that is too short is reported with its actual length. A record read from an array
// is measured against its declared field count, which for Box is 3.
INSTANTIATE_TEST_SUITE_P(
    InvalidLength, ReadError,
    testing::Values(ErrorCase{"short_fixed_array", "id = 'a'\npair = [1]", "invalid length 1, expected an array of length 2\nin `pair`\n"},
                    ErrorCase{"empty_fixed_array", "id = 'a'\n[[part]]\nname = 'n'\nsize = []",
                              "invalid length 0, expected an array of length 3\nin `part.size`\n"},
                    // The position counts from 0: `size` is the second key.
                    ErrorCase{"record_array_without_required", "id = 'a'\npart = [['n']]",
                              "invalid length 1, expected struct Box with 3 elements\nin `part`\n"},
                    ErrorCase{"record_array_empty", "id = 'a'\nbox = []", "invalid length 0, expected struct Box with 3 elements\nin `box`\n"}),
    name_of);

// Keys that are left out keep the struct's defaults: count stays 7, flag false and two empty. The
// palette map comes out sorted. The box array fills name and size and leaves scale unset. raw
// keeps its value unconverted.
TEST(Record, FillsKeysAndKeepsDefaults) {
  const def::Document document = parsed(R"(
id = "stone"
light = 15
weight = 2
tags = ["a", "b"]
palette = { z = "1", a = "2" }
pair = [1.5, -2]
box = ["lid", [1, 2, 3]]
raw = [1, { x = 2 }]
[[part]]
name = "head"
size = [8, 8, 8]
scale = 0.5
)");
  // read on a Document reads its root table as a whole file.
  kv_core::Result<Thing> thing = Thing::record().read(document);
  ASSERT_TRUE(thing) << thing.error();
  EXPECT_EQ(thing->id, "stone");
  EXPECT_EQ(thing->count, 7u);
  EXPECT_EQ(thing->light, 15);
  EXPECT_EQ(thing->weight, 2.0f);
  EXPECT_FALSE(thing->flag);
  EXPECT_EQ(thing->tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(thing->palette, (std::map<std::string, std::string, std::less<>>{{"a", "2"}, {"z", "1"}}));
  EXPECT_EQ(thing->pair, (std::array<float, 2>{1.5f, -2.0f}));
  ASSERT_EQ(thing->part.size(), 1u);
  EXPECT_EQ(thing->part[0].name, "head");
  EXPECT_EQ(thing->part[0].size, (std::array<float, 3>{8, 8, 8}));
  EXPECT_EQ(thing->part[0].scale, 0.5f);
  ASSERT_TRUE(thing->box);
  EXPECT_EQ(thing->box->name, "lid");
  EXPECT_EQ(thing->box->scale, std::nullopt);
  EXPECT_FALSE(thing->two);
  ASSERT_TRUE(thing->raw);
  // raw holds a def::Value, so its contents are reached with get<> for the kind expected.
  const def::Array* raw = thing->raw->get<def::Array>();
  ASSERT_TRUE(raw);
  ASSERT_EQ(raw->size(), 2u);
  EXPECT_EQ((*raw)[0], (def::Value{std::int64_t{1}}));
}

// A document read whole ignores values past what an array or a record takes;
// an entry read on its own fails on them.
TEST(Record, ExtraArrayValues) {
  // In the whole read, pair takes 1 and 2 of three values. The box's inner size takes 1, 2 and 3
  // of four, scale takes 2, and 'more' is dropped.
  const def::Document document = parsed("id = 'a'\npair = [1, 2, 3]\nbox = ['b', [1, 2, 3, 4], 2, 'more']");
  kv_core::Result<Thing> whole = Thing::record().read(document);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->pair, (std::array<float, 2>{1, 2}));
  EXPECT_EQ(whole->box->size, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(whole->box->scale, 2.0f);

  // Element errors come first, then the length: box's own size is too long
  // before box has too many values.
  const def::Table& root = *document.root.get<def::Table>();
  // read_entry fails on the same value that the whole read accepted, and its message has no file
  // position.
  EXPECT_EQ(Box::record().read_entry(root.at("box")).error(), "invalid length 4, expected fewer elements in array\n");
  // A value built in code, with no place in any document, gives the same message.
  const def::Value box{def::Array{"b", def::Array{1.0, 2.0, 3.0}, 2.0, "more"}};
  EXPECT_EQ(Box::record().read_entry(box).error(), "invalid length 4, expected fewer elements in array\n");
  const def::Value pair{def::Table{{"id", "a"}, {"pair", def::Array{1.0, 2.0, 3.0}}}};
  // Read as an entry, Thing's root fails on pair's third value, and the path names pair.
  EXPECT_EQ(Thing::record().read_entry(pair).error(), "invalid length 3, expected fewer elements in array\nin `pair`\n");
}

TEST(Record, EntryErrorsAreBare) {
  // An entry error carries the message and the key path but no file position, even when the value
  // came from a parsed document.
  const def::Document document = parsed("[[entry]]\nid = 'a'\nlight = 300\n");
  const def::Value& entry = document.root.get<def::Table>()->at("entry").get<def::Array>()->at(0);
  EXPECT_EQ(Thing::record().read_entry(entry).error(), "invalid value: integer `300`, expected u8\nin `light`\n");
  // A value that is not a table is refused for a record as a whole, with no path.
  EXPECT_EQ(Thing::record().read_entry(def::Value{std::int64_t{4}}).error(), "invalid type: integer `4`, expected struct Thing\n");
}

TEST(Layout, SyntaxError) {
  kv_core::Result<def::Document> document = def::parse("id = \"a\"\nname = [1,\n  2 3]\n");
  ASSERT_FALSE(document);
  EXPECT_EQ(document.error(),
            "TOML parse error at line 3, column 5\n"
            "  |\n"
            "3 |   2 3]\n"
            "  |     ^^\n"
            "Error while parsing array: expected comma or closing ']', saw '3'\n");
}

TEST(Layout, KeyGivenTwice) {
  // The second id is reported at its value, column 6, with the three characters of 'b' underlined.
  kv_core::Result<def::Document> document = def::parse("id = 'a'\nid = 'b'\n");
  ASSERT_FALSE(document);
  EXPECT_EQ(document.error(),
            "TOML parse error at line 2, column 6\n"
            "  |\n"
            "2 | id = 'b'\n"
            "  |      ^^^\n"
            "Error while parsing key-value pair: cannot redefine existing string 'id'\n");
}

TEST(Layout, ErrorUnderKeys) {
  std::string text = "id = 'a'\n";
  for (int i = 0; i < 8; ++i) text += "# filler\n";
  text += "[[part]]\nname = 'ä'\nsize = [1, 2]  # short\n";
  EXPECT_EQ(Thing::record().read_text(text).error(),
            "TOML parse error at line 12, column 8\n"
            "   |\n"
            "12 | size = [1, 2]  # short\n"
            "   |        ^^^^^^\n"
            "invalid length 2, expected an array of length 3\n"
            "in `part.size`\n");
}

TEST(Layout, PointsAtKeysTablesAndTheFileStart) {
  EXPECT_EQ(Thing::record().read_text("id = 'a'\n[[part]]\nnäme = 'x'\n").error(),
            "TOML parse error at line 3, column 1\n"
            "  |\n"
            "3 | näme = 'x'\n"
            "  | ^^^^\n"
            "unknown field `näme`, expected one of `name`, `size`, `scale`\n"
            "in `part`\n");
  EXPECT_EQ(Thing::record().read_text("id = 'a'\n[[part]]\nname = 'x'\n").error(),
            "TOML parse error at line 2, column 1\n"
            "  |\n"
            "2 | [[part]]\n"
            "  | ^^^^^^^^\n"
            "missing field `size`\n"
            "in `part`\n");
  EXPECT_EQ(Thing::record().read_text("").error(),
            "TOML parse error at line 1, column 1\n"
            "  |\n"
            "1 | \n"
            "  | ^\n"
            "missing field `id`\n");
  // A span over several lines is underlined to the end of its first line.
  EXPECT_EQ(Thing::record().read_text("id = 'a'\r\ntags = [1,\r\n 2]\r\n").error(),
            "TOML parse error at line 2, column 9\n"
            "  |\n"
            "2 | tags = [1,\n"
            "  |         ^\n"
            "invalid type: integer `1`, expected a string\n"
            "in `tags`\n");
}

// Keys iterate in byte order, so B precedes a and b, and é, whose first byte is above ASCII, comes
// last. Lines and columns start at 1. b's value spans column 5 to 6, with the end one past its
// last character.
TEST(Document, TablesKeepByteOrderAndPlaces) {
  const def::Document document = parsed("b = 1\n\"é\" = 2\nB = 3\na = { y = 1, x = 2 }\n");
  const def::Table& root = *document.root.get<def::Table>();
  std::vector<std::string> keys;
  for (const auto& entry : root) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "é"}));
  const def::Value& b = root.at("b");
  EXPECT_EQ(b.key_at.begin.line, 1u);
  EXPECT_EQ(b.at.begin.column, 5u);
  EXPECT_EQ(b.at.end.column, 6u);
  EXPECT_EQ(root.at("é").key_at.begin.line, 2u);
}

TEST(Document, KeepsEveryKindOfValue) {
  // Each scalar kind maps to its own alternative: strings, 64-bit integers, doubles and booleans,
  // plus a date-time kept as its text.
  const def::Document document = parsed("s = 'x'\ni = -3\nf = 0.5\nt = true\nd = 1979-05-27T07:32:00Z\n");
  const def::Table& root = *document.root.get<def::Table>();
  EXPECT_EQ(root.at("s"), (def::Value{"x"}));
  EXPECT_EQ(root.at("i"), (def::Value{std::int64_t{-3}}));
  EXPECT_EQ(root.at("f"), (def::Value{0.5}));
  EXPECT_EQ(root.at("t"), (def::Value{true}));
  EXPECT_EQ(root.at("d"), (def::Value{def::DateTime{"1979-05-27T07:32:00Z"}}));
}

// Non-ASCII characters where the parser looks for white space.
TEST(Document, NonAsciiOutsideStrings) {
  // The backslash ending the first line of the multi-line string drops the line break and the
  // indentation after it, leaving "été". A bare key may hold non-ASCII letters, but a non-ASCII
  // character where a value should start is a parse error.
  const def::Document document = parsed("\"m\" = \"\"\"\\\n  \u00E9t\u00E9\"\"\"\nn\u00E4me = 1\n");
  const def::Table& root = *document.root.get<def::Table>();
  EXPECT_EQ(root.at("m"), (def::Value{"\u00E9t\u00E9"}));
  EXPECT_EQ(root.at("n\u00E4me"), (def::Value{std::int64_t{1}}));
  EXPECT_EQ(def::parse("a = \u00E9\n").error(),
            "TOML parse error at line 1, column 5\n"
            "  |\n"
            "1 | a = \u00E9\n"
            "  |     ^\n"
            "Error while parsing value: could not determine value type\n");
}

// A table header whose key starts with a control character once stopped the
// parser on an assertion instead of failing.
TEST(Document, TableHeaderWithoutAKey) {
  EXPECT_EQ(def::parse("[\x04").error(),
            "TOML parse error at line 1, column 2\n"
            "  |\n"
            "1 | [\x04\n"
            "  |  ^\n"
            "Error while parsing key: expected bare key starting character or string delimiter, saw '\\u0004'\n");
}

// file_text gives the file's text. It gives an empty string when the path is missing, is a
// directory, or holds bytes that are not valid UTF-8.
TEST(FileText, UnreadableOrNotUtf8CountsAsEmpty) {
  kv_test::TempDir dir;
  kv_test::write_file(dir / "good.toml", "id = 'é'\n");
  kv_test::write_file(dir / "bad.toml", "id = '\xFF'\n");
  EXPECT_EQ(def::file_text(dir / "good.toml"), "id = 'é'\n");
  EXPECT_EQ(def::file_text(dir / "bad.toml"), "");
  EXPECT_EQ(def::file_text(dir / "missing.toml"), "");
  EXPECT_EQ(def::file_text(dir.path()), "");
}

}  // namespace
