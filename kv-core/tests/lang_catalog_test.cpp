/*
 * Tests the language layer. It maps locale strings and codes to Lang, builds a Catalog of exact
 * translations, a colon string and patterns with blanks, quotes strings for messages, and loads
 * files. load reads lang/<code>.toml and then the .toml files under lang/<code>/ into one Catalog,
 * plus a report with a line count and warnings. add checks one entry at a time and may refuse it.
 * index must run after all adds to merge and order the patterns and fill the open and by_first
 * tables, and load runs it itself.
 */
#include "kv_core/lang.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace lang = kv_core::lang;
using lang::Blank;
using lang::Catalog;
using lang::Lang;

// The cases expect case to be ignored ("EN@euro") and the three-letter "jpn" to map to ja. Plain
// "zh" and "yue" go to zh_cn, while a Hant script or a TW, HK or MO region gives zh_tw. "zh-TWN"
// is not read as Taiwan and falls back to zh_cn. Unknown languages and the empty string give
// nullopt.
TEST(Lang, FromLocale) {
  const std::pair<const char*, std::optional<Lang>> cases[] = {
      {"en_US.UTF-8", Lang::en},  {"EN@euro", Lang::en},       {"ja_JP", Lang::ja},       {"jpn", Lang::ja},
      {"zh-Hans-CN", Lang::zh_cn}, {"zh_CN", Lang::zh_cn},     {"zh", Lang::zh_cn},       {"yue", Lang::zh_cn},
      {"zh-Hant", Lang::zh_tw},   {"zh_TW", Lang::zh_tw},      {"zh-HK", Lang::zh_tw},    {"zh_MO.UTF-8", Lang::zh_tw},
      {"yue-Hant", Lang::zh_tw},  {"cmn-Hant-TW", Lang::zh_tw}, {"fr_FR", std::nullopt}, {"", std::nullopt},
      {"english", std::nullopt},  {"zh-TWN", Lang::zh_cn}};
  for (const auto& [locale, expected] : cases) EXPECT_EQ(Lang::from_locale(locale), expected) << locale;
}

// from_code trims surrounding ASCII blanks, ignores case and reads only the language part of
// "ja_JP.UTF-8". A non-ASCII sequence between spaces, the empty string and unknown codes give
// nullopt.
TEST(Lang, FromCode) {
  const std::pair<const char*, std::optional<Lang>> cases[] = {
      {"en", Lang::en},       {"ja", Lang::ja},        {"zh_cn", Lang::zh_cn}, {" zh_tw\t", Lang::zh_tw},
      {"ZH_TW", Lang::zh_tw}, {"ja_JP.UTF-8", Lang::ja}, {"", std::nullopt},   {" \xE3\x80\x80 ", std::nullopt},
      {"xx", std::nullopt}};
  for (const auto& [code, expected] : cases) EXPECT_EQ(Lang::from_code(code), expected) << code;
}

// index() follows declaration order 0 to 3, and code() round-trips through from_code. A
// default-constructed Lang is en.
TEST(Lang, CodesAndIndexes) {
  const Lang all[] = {Lang::en, Lang::ja, Lang::zh_cn, Lang::zh_tw};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(all[i].index(), i);
    EXPECT_EQ(Lang::from_code(all[i].code()), all[i]);
  }
  EXPECT_EQ(Lang().code(), "en");
}

// In the English, "{}" and printf-style "%d" both mark blanks, and the literal text is split
// around them, so n blanks give n+1 strings. In the translation, {N} counts from 1 and is stored
// as Blank{N-1}, so "{2}…{1}" becomes Blank{1}, text, Blank{0}. "{+1}" is read as 1, giving
// Blank{0}.
TEST(Catalog, PatternsPlaceTheirBlanks) {
  Catalog catalog;
  ASSERT_TRUE(catalog.add("{} of {}", "{2}\xE3\x81\xAE{1}"));
  ASSERT_TRUE(catalog.add("Level %d", "{}{0}{+1}{a{}{x"));
  ASSERT_EQ(catalog.patterns.size(), 2u);
  EXPECT_EQ(catalog.patterns[0].english, (std::vector<std::string>{"", " of ", ""}));
  EXPECT_EQ(catalog.patterns[0].translation, (std::vector<lang::Piece>{Blank{1}, "\xE3\x81\xAE", Blank{0}}));
  // {0}, {a{} and a brace without its pair stay literal; only {} moves the count.
  EXPECT_EQ(catalog.patterns[1].english, (std::vector<std::string>{"Level ", ""}));
  EXPECT_EQ(catalog.patterns[1].translation, (std::vector<lang::Piece>{Blank{0}, "{0}", Blank{0}, "{a{}{x"}));
}

// add refuses two adjacent blanks, including "%s%d" once both become {}. The message quotes the
// English with blanks shown as {} and the tab escaped. Blank numbers past the English's count are
// refused, as are more plain {} than it has and numbers too large to read. A translation may leave
// blanks unused. The empty translation is accepted but stored nowhere, so only "{}x{}" is kept.
TEST(Catalog, RefusesBlanksThatCannotWork) {
  Catalog catalog;
  auto refused = [&](const char* english, const char* translation) {
    const kv_core::Status status = catalog.add(english, translation);
    return status ? std::string("accepted") : status.error();
  };
  EXPECT_EQ(refused("{}{}", "x"), "\"{}{}\": two blanks side by side cannot be told apart");
  EXPECT_EQ(refused("a%s%d\t", "x"), "\"a{}{}\\t\": two blanks side by side cannot be told apart");
  EXPECT_EQ(refused("{} of {}", "{3}"), "\"{} of {}\": {3} names a blank the English does not have");
  EXPECT_EQ(refused("{} of {}", "{}{}{}"), "\"{} of {}\": {} names a blank the English does not have");
  EXPECT_EQ(refused("{} x", "{99999999999999999999}"),
            "\"{} x\": {99999999999999999999} names a blank the English does not have");
  EXPECT_EQ(refused("{}x{}", "{0}"), "accepted");
  EXPECT_EQ(refused("{}{}", ""), "accepted");  // an empty translation adds nothing, so nothing is wrong
  EXPECT_EQ(catalog.patterns.size(), 1u);
}

// The English "::" sets the catalog's colon instead of an entry, and a later empty translation for
// it does not clear the colon. Empty translations store nothing, so exact stays empty.
TEST(Catalog, ColonAndEmptyTranslations) {
  Catalog catalog;
  ASSERT_TRUE(catalog.add("::", "\xEF\xBC\x9A"));
  ASSERT_TRUE(catalog.add("::", ""));
  ASSERT_TRUE(catalog.add("Play", ""));
  EXPECT_EQ(catalog.colon, "\xEF\xBC\x9A");
  EXPECT_TRUE(catalog.exact.empty());
}

// index keeps only the last of identical English, with "%d" counted as {}, so "new" replaces
// "old". It sorts by English length, longest first, with ties kept in add order ("1" before "3").
// open lists the positions of patterns that start with a blank (0, 2, 3). by_first maps each other
// pattern's first character to its positions: 'x' maps to 1 and 4.
TEST(Catalog, IndexKeepsTheLastOfEachEnglishAndPutsTheLongestFirst) {
  Catalog catalog;
  for (const auto& [english, translation] :
       std::vector<std::pair<const char*, const char*>>{{"%d blocks", "old"},
                                                        {"{} ab", "1"},
                                                        {"{} blocks", "new"},
                                                        {"x{}", "2"},
                                                        {"{} cd", "3"},
                                                        {"xy {} z", "4"}})
    ASSERT_TRUE(catalog.add(english, translation));
  catalog.index();

  std::vector<std::string> order;
  for (const auto& pattern : catalog.patterns) order.push_back(std::get<std::string>(pattern.translation.back()));
  EXPECT_EQ(order, (std::vector<std::string>{"new", "4", "1", "3", "2"}));
  EXPECT_EQ(catalog.open, (std::vector<std::size_t>{0, 2, 3}));
  ASSERT_EQ(catalog.by_first.size(), 1u);
  EXPECT_EQ(catalog.by_first.at(U'x'), (std::vector<std::size_t>{1, 4}));
}

TEST(Quote, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(lang::quote("Play"), "\"Play\"");
  EXPECT_EQ(lang::quote("a\"b\\c\td\ne\rf"), "\"a\\\"b\\\\c\\td\\ne\\rf\"");
  EXPECT_EQ(lang::quote("\x1B[0m\x7F\xC2\x85\xC2\xA0\xE3\x81\x82"), "\"\\u001B[0m\\u007F\\u0085\xC2\xA0\xE3\x81\x82\"");
}

// The reader of one language file: what it accepts, what it refuses and why.
struct CatalogFileCase {
  const char* name;
  std::string text;
  std::map<std::string, std::string> exact;
  std::vector<std::pair<int, std::string>> warnings;  // line, message
  std::size_t count;
  std::set<std::string> given = {};
  std::optional<std::string> colon = std::nullopt;
  friend void PrintTo(const CatalogFileCase& c, std::ostream* os) { *os << c.name; }
};

class LanguageFile : public testing::TestWithParam<CatalogFileCase> {};

// Each case is written to lang/ja.toml in a fresh temporary folder and loaded as ja. Expected
// warnings are prefixed "path:line: ". exact is compared as an ordered map, so the catalog's own
// order does not matter.
TEST_P(LanguageFile, Reads) {
  const CatalogFileCase& c = GetParam();
  kv_test::TempDir dir;
  const fs::path file = dir / "lang/ja.toml";
  kv_test::write_file(file, c.text);
  const lang::Loaded loaded = lang::load(dir.path(), Lang::ja);

  std::vector<std::string> expected_warnings;
  for (const auto& [line, message] : c.warnings) expected_warnings.push_back(file.string() + ":" + std::to_string(line) + ": " + message);
  EXPECT_EQ(loaded.report.warnings, expected_warnings);
  EXPECT_EQ(loaded.report.count, c.count);
  const std::map<std::string, std::string> exact(loaded.catalog.exact.begin(), loaded.catalog.exact.end());
  EXPECT_EQ(exact, c.exact);
  EXPECT_EQ(std::set<std::string>(loaded.catalog.given_names.begin(), loaded.catalog.given_names.end()), c.given);
  EXPECT_EQ(loaded.catalog.colon, c.colon);
}

// The warning given when a line fits none of the more specific errors.
const std::string line_form = "a line should read \"English\" = \"translation\"";

INSTANTIATE_TEST_SUITE_P(
    Lines, LanguageFile,
    testing::Values(
        CatalogFileCase{"keys_and_quotes",
                 "hello = \"hi\"\n"
                 "\"a\\tb\" = 'c\\n'\n"
                 "'x\\' = \"y\" # a comment after the value\n"
                 "under_score-9 = \"\"\n",
                 {{"hello", "hi"}, {"a\tb", "c\\n"}, {"x\\", "y"}},
                 {},
                 4},
        CatalogFileCase{"escapes",
                 "\"\\u00e9\\U0001F600\\\"\\'\\\\\\b\\f\\n\\r\\t\\u00C9\" = \"x\"\n",
                 {{"\xC3\xA9\xF0\x9F\x98\x80\"'\\\b\f\n\r\t\xC3\x89", "x"}},
                 {},
                 1},
        CatalogFileCase{"bad_strings",
                 "\"\\u00g9\" = \"x\"\n"
                 "\"\\u00\n"
                 "\"\\ud800\" = \"x\"\n"
                 "\"\\U00110000\" = \"x\"\n"
                 "\"\\q\" = \"x\"\n"
                 "\"\\\xC3\xA9\" = \"x\"\n"
                 "\"abc\\\n"
                 "\"abc\n"
                 "'abc\n"
                 "\"ok\" = \"\n"
                 "\"\n",
                 {},
                 {{1, "bad \\u escape"},
                  {2, "a \\u escape is cut short"},
                  {3, "bad \\u escape"},
                  {4, "bad \\u escape"},
                  {5, "unknown escape \\q"},
                  {6, "unknown escape \\\xC3\xA9"},
                  {7, "a string ends in a backslash"},
                  {8, "a string is not closed"},
                  {9, "a string is not closed"},
                  {10, "a string is not closed"},
                  {11, "a string is not closed"}},
                 0},
        CatalogFileCase{"bad_lines",
                 "\"a\" \"b\"\n"
                 "\"a\"\n"
                 "\"a\" = b\n"
                 "\"a\" =\n"
                 "\"a\" = \"b\" c\n"
                 "= \"b\"\n"
                 "\xCE\xA9 = \"x\"\n"
                 "\"{}{}\" = \"x\"\n"
                 "\"{} of {}\" = \"{3}\"\n"
                 "\"kept\" = \"yes\"\n",
                 {{"kept", "yes"}},
                 {{1, "missing ="},
                  {2, "missing ="},
                  {3, "the translation must be in quotes"},
                  {4, "the translation must be in quotes"},
                  {5, "something follows the translation"},
                  {6, line_form},
                  {7, line_form},
                  {8, "\"{}{}\": two blanks side by side cannot be told apart"},
                  {9, "\"{} of {}\": {3} names a blank the English does not have"}},
                 1},
        CatalogFileCase{"blanks_comments_sections",
                 "\n   \n# \"not\" = \"an entry\"\n[section]\n[given\n\xE3\x80\x80\"Play\" = \"P\"\xE3\x80\x80\r\n\"Quit\"=\"Q\"\r\n",
                 {{"Play", "P"}, {"Quit", "Q"}},
                 {},
                 2},
        CatalogFileCase{"later_lines_win", "\"Play\" = \"A\"\n\"Play\" = \"B\"\n\"Play\" = \"\"\n", {{"Play", "B"}}, {}, 3},
        CatalogFileCase{"given_section",
                 "\"Before\" = \"b\"\n"
                 "[given]\n"
                 "\"Steve\" = \"S\"\n"
                 "\"{} the Great\" = \"{}\"\n"
                 "\"Alex\" = \"\"\n"
                 "[other]\n"
                 "\"Bob\" = \"B\"\n",
                 {{"Before", "b"}, {"Steve", "S"}, {"Bob", "B"}},
                 {},
                 5,
                 {"Steve"}},
        CatalogFileCase{"only_given_and_comments", "[given]\n# nothing here\n", {}, {}, 0},
        CatalogFileCase{"colon", "\"::\" = \"\xEF\xBC\x9A\"\n", {}, {}, 1, {}, "\xEF\xBC\x9A"}),
    [](const testing::TestParamInfo<CatalogFileCase>& info) { return std::string(info.param.name); });

// lang/ja.toml is read first, then the .toml files under lang/ja, subfolders included, in path
// order: b/a, bad, extra, gone, z. Later files win, so Play ends as "4" from z.toml. Other
// extensions and other languages are skipped. A file that is not UTF-8 is dropped whole, and a
// broken link reports the system's error text. The count is 2 + 2 + 2 + 1 = 7.
TEST(Load, ReadsTheLanguageFileThenItsFolderInOrder) {
  kv_test::TempDir dir;
  kv_test::write_file(dir / "lang/ja.toml", "\"Play\" = \"1\"\n\"Quit\" = \"1\"\n");
  kv_test::write_file(dir / "lang/ja/z.toml", "\"Play\" = \"4\"\nbad\n");
  kv_test::write_file(dir / "lang/ja/b/a.toml", "\"Play\" = \"2\"\n\"Back\" = \"2\"\n");
  kv_test::write_file(dir / "lang/ja/extra.toml", "\"Play\" = \"3\"\n\"Quit\" = \"3\"\n");
  kv_test::write_file(dir / "lang/ja/notes.txt", "\"Play\" = \"no\"\n");
  kv_test::write_file(dir / "lang/zh_cn.toml", "\"Play\" = \"no\"\n");
  kv_test::write_file(dir / "lang/ja/bad.toml", "\"Back\" = \"\xFF\"\n");
  fs::create_symlink(dir / "absent", dir / "lang/ja/gone.toml");

  const lang::Loaded loaded = lang::load(dir.path(), Lang::ja);
  EXPECT_EQ(loaded.catalog.exact.at("Play"), "4");
  EXPECT_EQ(loaded.catalog.exact.at("Quit"), "3");
  EXPECT_EQ(loaded.catalog.exact.at("Back"), "2");
  EXPECT_EQ(loaded.report.count, 7u);
  EXPECT_EQ(loaded.report.warnings,
            (std::vector<std::string>{(dir / "lang/ja/bad.toml").string() + ": the file is not UTF-8 text",
                                      (dir / "lang/ja/gone.toml").string() + ": No such file or directory",
                                      (dir / "lang/ja/z.toml").string() + ":2: missing ="}));
}

// A lang/ja.toml that cannot be read as a file is treated as absent. The result is an empty
// catalog with no warning.
TEST(Load, NothingThereGivesAnEmptyCatalog) {
  kv_test::TempDir dir;
  fs::create_directories(dir / "lang/ja.toml");  // a folder, not a file
  const lang::Loaded loaded = lang::load(dir.path(), Lang::ja);
  EXPECT_TRUE(loaded.catalog.exact.empty());
  EXPECT_TRUE(loaded.catalog.patterns.empty());
  EXPECT_TRUE(loaded.report.warnings.empty());
  EXPECT_EQ(loaded.report.count, 0u);
}

TEST(Load, IndexesThePatterns) {
  kv_test::TempDir dir;
  kv_test::write_file(dir / "lang/zh_tw.toml", "\"%d blocks\" = \"a\"\n\"Level {}\" = \"b\"\n");
  kv_test::write_file(dir / "lang/zh_tw/more.toml", "\"{} blocks\" = \"c\"\n");
  const lang::Loaded loaded = lang::load(dir.path(), Lang::zh_tw);
  ASSERT_EQ(loaded.catalog.patterns.size(), 2u);
  EXPECT_EQ(loaded.catalog.patterns[0].translation, (std::vector<lang::Piece>{std::string("c")}));
  EXPECT_EQ(loaded.catalog.open, (std::vector<std::size_t>{0}));
  EXPECT_EQ(loaded.catalog.by_first.at(U'L'), (std::vector<std::size_t>{1}));
}

}  // namespace
