/*
 * Tests parse_index, the version comparison newer, and the address joiner. A parameterised suite
 * starts from one valid entry, changes it through one EntryCase row, and checks that the offer
 * read back is either dropped or equal to the base offer changed the same way. Further tests cover
 * the 64-item cap, duplicate ids, the two document shapes and text that is no index. The PrintTo
 * overload lets gtest show offers in failure messages.
 */
#include "kv_content/store.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kv_content::store {

// It sits in Offer's namespace so gtest finds it through argument lookup; it prints every field,
// so a failed comparison shows which one differs.
void PrintTo(const Offer& offer, std::ostream* os) {
  *os << "{" << offer.id << ", \"" << offer.name << "\", \"" << offer.description << "\", \"" << offer.version << "\", "
      << offer.size << ", " << offer.sha256 << ", " << offer.file << ", " << offer.icon << "}";
}

}  // namespace kv_content::store

namespace {

using kv_content::store::Offer;
using kv_content::store::parse_index;
using nlohmann::json;

// A valid lower-case hex digest of the required 64 characters.
const std::string digest(64, 'a');

// The base index entry as an object; every field is valid, so each case can break exactly one
// thing.
json entry(const std::string& id = "stone") {
  return {{"id", id},     {"name", "Stone"},  {"description", "Grey blocks"}, {"version", "1.0"},
          {"size", 1000}, {"sha256", digest}, {"file", "/packs/stone.zip"},   {"icon", "/icons/stone.png"}};
}

// The offer that entry(id) should read back into, with the fields in Offer's aggregate order.
Offer offer(const std::string& id = "stone") {
  return {id, "Stone", "Grey blocks", "1.0", 1000, digest, "/packs/stone.zip", "/icons/stone.png"};
}

// Fails the test if the whole document is rejected, but still returns an empty list so the
// caller's comparison runs; a refused entry only shrinks the list.
std::vector<Offer> parse(const json& index) {
  auto offers = parse_index(index.dump());
  EXPECT_TRUE(offers) << offers.error();
  return offers.value_or(std::vector<Offer>{});
}

struct EntryCase {
  const char* label;
  // Applied to a copy of entry(); it may replace the whole entry, not only one key.
  std::function<void(json&)> change;
  // The offer read back, changed the same way; none when the entry is left out.
  std::optional<std::function<void(Offer&)>> accepted;
  // Printing only the label keeps failure output short, since the std::function members cannot be
  // printed.
  friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.label; }
};

template <class Value>
std::function<void(json&)> set(const char* key, Value value) {
  // Copies the value into the lambda, so set("id", forty_chars) keeps its own string.
  return [key, value](json& e) { e[key] = value; };
}
std::function<void(json&)> drop(const char* key) {
  return [key](json& e) { e.erase(key); };
}
// For rows whose entry reads back exactly as offer().
const std::function<void(Offer&)> unchanged = [](Offer&) {};

class Entries : public testing::TestWithParam<EntryCase> {};

TEST_P(Entries, AreAcceptedOnlyWithinEveryBound) {
  const EntryCase& c = GetParam();
  json changed = entry();
  c.change(changed);
  const auto offers = parse({{"packs", {changed}}});
  // A refused entry is skipped, not an error: the document still parses and yields no offers.
  if (!c.accepted) {
    EXPECT_TRUE(offers.empty());
    return;
  }
  Offer expected = offer();
  (*c.accepted)(expected);
  EXPECT_EQ(offers, std::vector<Offer>{expected});
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One more x makes 41 characters, one past the id limit.
const std::string forty_chars(40, 'x');
// Accepted, and stored folded to lower case.
const std::string sixty_four_upper(64, 'C');

// Bounds shown by these rows: size runs from 1 to 67108864 inclusive, and is a whole number; an id
// has 1 to 40 lower-case letters, digits, dashes or underscores; a digest has exactly 64 hex
// digits; a file is a rooted path or https address without .., a double slash, blanks or controls;
// name, description and version are cut to 40 characters, 160 and 16 before trimming; only
// description and icon may be left out, but not set to null.
INSTANTIATE_TEST_SUITE_P(
    Index, Entries,
    testing::Values(
        EntryCase{"AsGiven", [](json&) {}, unchanged},
        EntryCase{"MissingId", drop("id"), std::nullopt},
        EntryCase{"MissingName", drop("name"), std::nullopt},
        EntryCase{"MissingVersion", drop("version"), std::nullopt},
        EntryCase{"MissingSize", drop("size"), std::nullopt},
        EntryCase{"MissingSha256", drop("sha256"), std::nullopt},
        EntryCase{"MissingFile", drop("file"), std::nullopt},
        EntryCase{"MissingDescription", drop("description"), [](Offer& o) { o.description = ""; }},
        EntryCase{"MissingIcon", drop("icon"), [](Offer& o) { o.icon = ""; }},
        EntryCase{"UnknownKeyIgnored", set("colour", "grey"), unchanged},
        EntryCase{"NameOfWrongType", set("name", 5), std::nullopt},
        EntryCase{"NullIcon", set("icon", nullptr), std::nullopt},
        EntryCase{"SizeAsText", set("size", "1000"), std::nullopt},
        EntryCase{"NegativeSize", set("size", -1), std::nullopt},
        EntryCase{"FractionalSize", set("size", 1.5), std::nullopt},
        EntryCase{"SizeZero", set("size", 0), std::nullopt},
        EntryCase{"SizeOne", set("size", 1), [](Offer& o) { o.size = 1; }},
        EntryCase{"Size64MiB", set("size", 67108864), [](Offer& o) { o.size = 67108864; }},
        EntryCase{"SizeOver64MiB", set("size", 67108865), std::nullopt},
        EntryCase{"EmptyId", set("id", ""), std::nullopt},
        EntryCase{"IdOf40", set("id", forty_chars), [](Offer& o) { o.id = forty_chars; }},
        EntryCase{"IdOf41", set("id", forty_chars + "x"), std::nullopt},
        EntryCase{"IdWithDashAndUnderscore", set("id", "a-b_9"), [](Offer& o) { o.id = "a-b_9"; }},
        EntryCase{"IdWithCapital", set("id", "Stone"), std::nullopt},
        EntryCase{"IdWithDot", set("id", "st.one"), std::nullopt},
        EntryCase{"IdWithSlash", set("id", "a/b"), std::nullopt},
        EntryCase{"UpperCaseDigest", set("sha256", sixty_four_upper),
                  [](Offer& o) { o.sha256 = std::string(64, 'c'); }},
        EntryCase{"DigestOf63", set("sha256", std::string(63, 'a')), std::nullopt},
        EntryCase{"DigestOf65", set("sha256", std::string(65, 'a')), std::nullopt},
        EntryCase{"DigestNotHex", set("sha256", std::string(63, 'a') + "g"), std::nullopt},
        EntryCase{"FileFullHttps", set("file", "https://cdn.example/p/x.zip"),
                  [](Offer& o) { o.file = "https://cdn.example/p/x.zip"; }},
        EntryCase{"FileWithDotDot", set("file", "/packs/../x.zip"), std::nullopt},
        EntryCase{"FileWithTwoSlashes", set("file", "//host/x.zip"), std::nullopt},
        EntryCase{"FileWithBlank", set("file", "/packs/a b.zip"), std::nullopt},
        EntryCase{"FileWithTab", set("file", "/packs/a\tb.zip"), std::nullopt},
        EntryCase{"FileWithNoBreakSpace", set("file", "/packs/a\u00a0b.zip"), std::nullopt},
        EntryCase{"FileWithC1Control", set("file", "/packs/a\u0085b.zip"), std::nullopt},
        EntryCase{"FileWithLineBreak", set("file", "https://cdn.example/x.zip\n"), std::nullopt},
        EntryCase{"FilePlainHttp", set("file", "http://cdn.example/x.zip"), std::nullopt},
        EntryCase{"FileRelative", set("file", "packs/x.zip"), std::nullopt},
        EntryCase{"FileEmpty", set("file", ""), std::nullopt},
        EntryCase{"NameCleaned", set("name", "  Stone\u0007 Pack\u009f  "), [](Offer& o) { o.name = "Stone Pack"; }},
        EntryCase{"NameCutBeforeTrim", set("name", std::string(40, ' ') + "Stone"), [](Offer& o) { o.name = ""; }},
        EntryCase{"NameCutInCharacters", set("name", repeat("\u00e9", 45)),
                  [](Offer& o) { o.name = repeat("\u00e9", 40); }},
        EntryCase{"DescriptionCut", set("description", std::string(200, 'd')),
                  [](Offer& o) { o.description = std::string(160, 'd'); }},
        EntryCase{"VersionCut", set("version", "1.0.0-beta.long.tail"),
                  [](Offer& o) { o.version = "1.0.0-beta.long."; }},
        EntryCase{"WrittenAsArray",
                  [](json& e) {
                    // The array form lists the fields by position in Offer's order, and with all
                    // eight it reads exactly like the object.
                    e = json::array({"stone", "Stone", "Grey blocks", "1.0", 1000, digest, "/packs/stone.zip",
                                     "/icons/stone.png"});
                  },
                  unchanged},
        EntryCase{"ArrayWithoutIcon",
                  [](json& e) { e = json::array({"stone", "Stone", "Grey blocks", "1.0", 1000, digest, "/packs/stone.zip"}); },
                  [](Offer& o) { o.icon = ""; }},
        EntryCase{"ArrayWithoutDescriptionAndIcon",
                  [](json& e) { e = json::array({"stone", "Stone", "1.0", 1000, digest, "/packs/stone.zip"}); },
                  std::nullopt},
        EntryCase{"ArrayOfNine",
                  [](json& e) {
                    // Nine items are refused, and so are six: only the trailing icon may be
                    // dropped from the array.
                    e = json::array({"stone", "Stone", "Grey blocks", "1.0", 1000, digest, "/packs/stone.zip",
                                     "/icons/stone.png", "more"});
                  },
                  std::nullopt},
        EntryCase{"NotAnEntry", [](json& e) { e = "stone"; }, std::nullopt}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.label); });

// Only the first 64 items are looked at, accepted or not: 70 valid entries give p0 to p63, and 64
// broken ones push a valid 65th out of reach.
TEST(Index, LooksAtTheFirst64EntriesOnly) {
  json many = json::array();
  for (int i = 0; i < 70; ++i) many.push_back(entry(fmt::format("p{}", i)));
  const auto offers = parse({{"packs", many}});
  ASSERT_EQ(offers.size(), 64u);
  EXPECT_EQ(offers.front().id, "p0");
  EXPECT_EQ(offers.back().id, "p63");

  json refused = json::array();
  for (int i = 0; i < 64; ++i) refused.push_back(json{{"id", "broken"}});
  refused.push_back(entry());
  EXPECT_TRUE(parse({{"packs", refused}}).empty());
}

// A later entry with a taken id is dropped, but only accepted entries take an id: the stone with
// size 0 is refused, so the one named Second keeps the id.
TEST(Index, FirstAcceptedOfAnIdWins) {
  json second = entry();
  second["name"] = "Second";
  EXPECT_EQ(parse({{"packs", {entry(), second}}}), std::vector<Offer>{offer()});

  json broken = entry();
  broken["size"] = 0;
  Offer expected = offer();
  expected.name = "Second";
  EXPECT_EQ(parse({{"packs", {broken, second, entry("other")}}}), (std::vector<Offer>{expected, offer("other")}));
}

TEST(Index, DocumentMayBeAnArrayAndIgnoresOtherKeys) {
  // An array document is read as the packs list here: [[entry]] gives one offer, while [] and [[],
  // []] are refused below.
  EXPECT_EQ(parse(json::array({json::array({entry()})})), std::vector<Offer>{offer()});
  // Keys other than packs are ignored, and an empty packs list is valid.
  EXPECT_EQ(parse({{"packs", json::array()}, {"motd", "hello"}}), std::vector<Offer>{});
}

TEST(Index, TextThatIsNoIndexIsAnError) {
  // Each of these is refused: empty or cut-off text, an object without packs, packs that is not an
  // array, a top-level array of zero or two items, and scalars.
  for (const char* text :
       {"", "{\"packs\": ", "{}", "{\"packs\": {}}", "{\"packs\": null}", "[]", "[[], []]", "5", "\"packs\""}) {
    auto offers = parse_index(text);
    ASSERT_FALSE(offers) << text;
    EXPECT_TRUE(offers.error().starts_with("The pack list could not be read: ")) << offers.error();
    // The reason after the fixed prefix must not be empty.
    EXPECT_GT(offers.error().size(), std::string_view("The pack list could not be read: ").size());
  }
}

TEST(Versions, NewerComparesNumbersPieceByPieceAndOtherTextsByDifference) {
  struct Case {
    const char* a;
    const char* b;
    bool newer;
  };
  // Dotted numbers compare piece by piece, so 1.10 beats 1.9, an extra piece makes 1.2.0 newer
  // than 1.2, and 01.0 equals 1.0. When a side is not plain numbers, such as 2.0-beta, +2, empty
  // pieces or 4294967296, any difference counts as newer in both directions and equal text does
  // not.
  for (const Case& c : std::vector<Case>{{"1.10", "1.9", true},
                                         {"1.9", "1.10", false},
                                         {"1.2", "1.2.0", false},
                                         {"1.2.0", "1.2", true},
                                         {"2.0-beta", "2.0", true},
                                         {"2.0", "2.0-beta", true},
                                         {"1.0", "1.0", false},
                                         {"beta", "beta", false},
                                         {"+2", "1", true},
                                         {"01.0", "1.0", false},
                                         {"4294967295", "4294967294", true},
                                         {"4294967296", "4294967295", true},
                                         {"4294967295", "4294967296", true},
                                         {"1..2", "1.2", true},
                                         {"1.", "1", true},
                                         {"", "1", true},
                                         {"", "", false}}) {
    EXPECT_EQ(kv_content::store::newer(c.a, c.b), c.newer) << c.a << " against " << c.b;
  }
}

TEST(Versions, AddressJoinsPathsToTheBaseAndKeepsFullAddresses) {
  using kv_content::store::address;
  // The base is kept as given, port included, and the path appended.
  EXPECT_EQ(address("http://127.0.0.1:80", "/p/x.zip"), "http://127.0.0.1:80/p/x.zip");
  // Trailing slashes on the base are dropped before joining, leaving exactly one.
  EXPECT_EQ(address("https://packs.example///", "/p/x.zip"), "https://packs.example/p/x.zip");
  // A full https file address ignores the base.
  EXPECT_EQ(address("https://packs.example/", "https://cdn.example/x.zip"), "https://cdn.example/x.zip");
}

}  // namespace
