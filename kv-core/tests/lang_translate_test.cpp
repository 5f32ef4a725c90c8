/*
 * Checks the process-wide translator. install or set picks a language and a catalog, and tr
 * translates through a per-thread cache. own, given and verbatim mark texts that tr must leave
 * alone, resolve picks the language from the environment and a saved choice, and MissesLog writes
 * untranslated texts to a file. In English tr hands back a view of the caller's own text, which is
 * why it refuses temporaries. The fixture switches back to English after each test, so no test
 * sees another test's language.
 */
#include "kv_core/lang.hpp"
#include "kv_core/log.hpp"
#include "kv_core/process.hpp"

#include "lang/misses.hpp"
#include "lang_catalogs.hpp"

#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace lang = kv_core::lang;
using lang::Catalog;
using lang::Lang;
using lang::Text;

// A Text may point into the text it was given, so a temporary string is refused.
template <class T>
concept Translatable = requires(T&& text) { lang::tr(std::forward<T>(text)); };
// Lvalues, pointers and non-owning views are accepted; the three rvalue forms below must fail to
// compile.
static_assert(Translatable<const char (&)[5]>);
static_assert(Translatable<const char*>);
static_assert(Translatable<std::string_view>);
static_assert(Translatable<std::string&>);
static_assert(Translatable<const std::string&>);
static_assert(Translatable<Text&>);
static_assert(!Translatable<std::string>);
static_assert(!Translatable<const std::string>);
static_assert(!Translatable<Text>);

const std::string mark(lang::mark);

// Every test leaves the process in English, whatever it switched to.
class Translation : public testing::Test {
 protected:
  // An empty catalog is enough here, because English gives every text back unchanged.
  ~Translation() override { lang::install(Lang::en, {}); }
};

// Under English, tr returns a view of the same buffer it was given. own and given return the text
// without a mark, and their _mark forms return an empty string. verbatim always prepends the mark,
// even to a text that already has one.
TEST_F(Translation, EnglishGivesEveryTextBackAsItIs) {
  const std::string play = "Play";
  EXPECT_EQ(lang::current(), Lang::en);
  EXPECT_EQ(lang::tr(play).data(), play.data());
  EXPECT_EQ(lang::own("3 MB"), "3 MB");
  EXPECT_EQ(lang::given("Steve"), "Steve");
  EXPECT_EQ(lang::own_mark("3 MB"), "");
  EXPECT_EQ(lang::given_mark("Steve"), "");
  EXPECT_EQ(lang::verbatim("typed"), mark + "typed");
  EXPECT_EQ(lang::verbatim(mark + "typed"), mark + mark + "typed");
}

// Only texts of 2 to 600 bytes are looked up. The 1-byte "A" and the 601-byte text come back
// unchanged despite having entries, while the 600-byte text is translated. A marked text comes
// back as the same buffer.
TEST_F(Translation, TranslatesTextsOfTwoTo600Bytes) {
  const std::string longest(600, 'x');
  const std::string long_text(601, 'x');
  lang::install(Lang::ja,
                make_catalog({{"Play", "Jouer"}, {"A", "a"}, {long_text.c_str(), "long"}, {longest.c_str(), "600"}}));
  EXPECT_EQ(lang::current(), Lang::ja);
  EXPECT_EQ(lang::tr("Play").view(), "Jouer");
  EXPECT_EQ(fmt::format("[{}]", lang::tr("Play")), "[Jouer]");
  EXPECT_EQ(lang::tr("A").view(), "A");
  EXPECT_EQ(lang::tr(long_text).view(), long_text);
  EXPECT_EQ(lang::tr(longest).view(), "600");
  const std::string marked = mark + "Play";
  EXPECT_EQ(lang::tr(marked).data(), marked.data());
}

// Outside English, own prepends the mark only once, and tr then leaves the result alone even
// though the catalog holds "3 MB".
TEST_F(Translation, MarksOwnWordingOnlyOutsideEnglish) {
  lang::install(Lang::zh_cn, make_catalog({{"3 MB", "never"}}));
  EXPECT_EQ(lang::own("3 MB"), mark + "3 MB");
  EXPECT_EQ(lang::own(mark + "3 MB"), mark + "3 MB");
  EXPECT_EQ(lang::own_mark("3 MB"), mark);
  EXPECT_EQ(lang::own_mark(mark + "3 MB"), "");
  const std::string size = lang::own("3 MB");
  EXPECT_EQ(lang::tr(size).view(), size);
}

// A name listed in given_names comes back bare, so tr still translates it; any other name is
// marked and left as it is.
TEST_F(Translation, GivenNamesFromTheGivenSection) {
  Catalog catalog = make_catalog({{"Steve", "Sutību"}});
  catalog.given_names.insert("Steve");
  lang::install(Lang::ja, std::move(catalog));
  const std::string steve = lang::given("Steve");
  EXPECT_EQ(steve, "Steve");
  EXPECT_EQ(lang::tr(steve).view(), "Sutību");
  EXPECT_EQ(lang::given("Alex"), mark + "Alex");
  EXPECT_EQ(lang::given(mark + "Alex"), mark + "Alex");
  EXPECT_EQ(lang::given_mark("Steve"), "");
  EXPECT_EQ(lang::given_mark("Alex"), mark);
}

// Both lookups return the same buffer, so the second one came from the cache; after each install
// the new catalog's answer is seen instead.
TEST_F(Translation, CachesPerThreadUntilTheLanguageChanges) {
  lang::install(Lang::ja, make_catalog({{"Play", "Jouer"}}));
  const Text first = lang::tr("Play");
  EXPECT_EQ(lang::tr("Play").data(), first.data());  // the same shared text: looked up once

  lang::install(Lang::ja, make_catalog({{"Play", "Spielen"}}));
  EXPECT_EQ(lang::tr("Play").view(), "Spielen");
  lang::install(Lang::zh_tw, {});  // an empty catalog translates nothing
  EXPECT_EQ(lang::current(), Lang::zh_tw);
  EXPECT_EQ(lang::tr("Play").view(), "Play");
}

// Worked numbers: "Play" plus 5999 misses fill 6000 cache entries, and "Play" is still cached. The
// 6001st text empties the cache, so the next "Play" is a fresh lookup with a new buffer.
TEST_F(Translation, AFullCacheStartsAgain) {
  lang::install(Lang::ja, make_catalog({{"Play", "Jouer"}}));
  const Text first = lang::tr("Play");
  for (int i = 0; i < 5999; ++i) {
    const std::string miss = fmt::format("miss {}", i);
    (void)lang::tr(miss);
  }
  EXPECT_EQ(lang::tr("Play").data(), first.data());  // 6000 entries: still there
  (void)lang::tr("one more");
  const Text again = lang::tr("Play");
  EXPECT_EQ(again.view(), "Jouer");
  EXPECT_NE(again.data(), first.data());  // looked up anew
}

// An entry equal to its English text counts as no translation, so tr returns the caller's own
// buffer.
TEST_F(Translation, ATranslationEqualToTheEnglishIsNone) {
  lang::install(Lang::ja, make_catalog({{"Play", "Play"}}));
  const std::string play = "Play";
  EXPECT_EQ(lang::tr(play).data(), play.data());
}

// set reads lang/ja.toml under the folder given to init. The file holds one good entry followed by
// ten broken lines.
TEST_F(Translation, SetReadsTheFilesOfTheFolderGivenToInit) {
  kv_test::TempDir dir;
  std::string file = "\"Play\" = \"Jouer\"\n";
  for (int i = 0; i < 10; ++i) file += "broken\n";
  kv_test::write_file(dir / "lang/ja.toml", file);
  lang::init(dir.path());

  kv_core::log::Capture capture;
  const lang::LoadReport report = lang::set(Lang::ja);
  EXPECT_EQ(report.count, 1u);
  ASSERT_EQ(report.warnings.size(), 10u);
  const std::vector<std::string> logged = capture.messages("kv_core::lang");
  // Only eight of the ten warnings reach the log, while the report keeps all ten.
  ASSERT_EQ(logged.size(), 8u);
  EXPECT_EQ(logged[7], "language ja: " + report.warnings[7]);
  EXPECT_EQ(report.warnings[7], (dir / "lang/ja.toml").string() + ":9: missing =");
  EXPECT_EQ(lang::tr("Play").view(), "Jouer");

  // English needs no file: the folder holds none for it, yet set gives no warnings.
  const lang::LoadReport english = lang::set(Lang::en);
  EXPECT_TRUE(english.warnings.empty());
  EXPECT_EQ(lang::current(), Lang::en);
  EXPECT_EQ(lang::tr("Play").view(), "Play");
}

// Four threads translate and read the language while the main thread installs 900 catalogs. Every
// result must be one whole answer from one of the three states, never a mix of them.
TEST_F(Translation, TranslatesOnSeveralThreadsWhileTheLanguageChanges) {
  const Catalog first = make_catalog({{"Play", "Jouer"}, {"{} of {}", "{2} sur {1}"}});
  const Catalog second = make_catalog({{"Play", "Spielen"}, {"{} of {}", "{2} von {1}"}});
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      while (!done.load()) {
        const Text play = lang::tr("Play");
        const Text of = lang::tr("1 of 2");
        // "1 of 2" goes through the "{} of {}" pattern, so it has its own chance to mix the two
        // catalogs.
        if (play.view() != "Play" && play.view() != "Jouer" && play.view() != "Spielen") ++wrong;
        if (of.view() != "1 of 2" && of.view() != "2 sur 1" && of.view() != "2 von 1") ++wrong;
        (void)lang::given("Steve");
        (void)lang::current();
      }
    });
  }
  for (int i = 0; i < 300; ++i) {
    lang::install(Lang::ja, Catalog(first));
    lang::install(Lang::zh_cn, Catalog(second));
    lang::install(Lang::en, {});
  }
  // The threads stop only after the last install, so every install races with lookups.
  done = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

struct ResolveCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> env;  // everything else unset
  const char* saved;
  Lang expected;
  friend void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }
};

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, PicksTheLanguage) {
  const ResolveCase& c = GetParam();
  kv_test::ScopedEnv env;
  // The five variables the cases use are cleared first, so settings from the outer environment
  // cannot leak in.
  for (const char* name : {"ULVER_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.unset(name);
  for (const auto& [name, value] : c.env) env.set(name, value);
  EXPECT_EQ(lang::resolve(c.saved), c.expected);
}

// 3 + 61 = 64 bytes: too long for resolve, which falls back to English.
const std::string long_locale = "ja-" + std::string(61, 'x');

// The cases fix this order: a known ULVER_LANG, then the saved choice, then the first entry of
// LANGUAGE, then LC_ALL ahead of LANG. Empty values count as unset, and values are trimmed and
// matched regardless of letter case. Suffixes after "." or "@" are dropped, and zh_HK and zh_MO
// both mean zh_tw. C or POSIX means English without looking further, and only the first entry of
// LANGUAGE is used.
INSTANTIATE_TEST_SUITE_P(
    Environment, Resolve,
    testing::Values(
        ResolveCase{"nothing_set", {}, "", Lang::en},
        ResolveCase{"override_beats_saved", {{"ULVER_LANG", "ja"}, {"LANG", "zh_CN"}}, "zh_tw", Lang::ja},
        ResolveCase{"override_as_locale", {{"ULVER_LANG", " zh_HK.UTF-8 "}}, "", Lang::zh_tw},
        ResolveCase{"unknown_override_then_saved", {{"ULVER_LANG", "xx"}, {"LANG", "ja_JP"}}, "zh_tw", Lang::zh_tw},
        ResolveCase{"unknown_override_then_system", {{"ULVER_LANG", "xx"}, {"LANG", "ja_JP.UTF-8"}}, "", Lang::ja},
        ResolveCase{"saved", {}, "  zh_cn ", Lang::zh_cn},
        ResolveCase{"language_list_first", {{"LANGUAGE", "zh_TW:ja"}, {"LANG", "ja_JP.UTF-8"}}, "", Lang::zh_tw},
        ResolveCase{"only_the_first_preferred", {{"LANGUAGE", "fr:ja"}}, "", Lang::en},
        ResolveCase{"empty_language_list", {{"LANGUAGE", ":"}, {"LC_ALL", "ja_JP"}}, "", Lang::ja},
        ResolveCase{"lc_all_before_lang", {{"LC_ALL", "zh_CN.GB2312"}, {"LANG", "ja_JP"}}, "", Lang::zh_cn},
        ResolveCase{"empty_values_are_unset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", "zh_MO@x"}}, "",
                    Lang::zh_tw},
        ResolveCase{"c_locale_is_english", {{"LC_ALL", "C.UTF-8"}, {"LANG", "ja_JP"}}, "", Lang::en},
        ResolveCase{"posix_is_english", {{"LANG", "POSIX"}}, "", Lang::en},
        ResolveCase{"unknown_locale", {{"LANG", "de_DE.UTF-8"}}, "", Lang::en},
        ResolveCase{"locale_too_long", {{"LANG", long_locale.c_str()}}, "", Lang::en}),
    [](const testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

// Each text is appended after what the file already holds, as a quoted line with quotes and
// newlines escaped. A text recorded twice is written once. "12:30 %" and the three-byte text are
// not written at all. Opening a file in a missing folder gives nullptr.
TEST(MissesLog, EachTextOnceAsAQuotedLine) {
  kv_test::TempDir dir;
  kv_test::write_file(dir / "misses.txt", "\"Earlier\"\n");
  const auto log = lang::MissesLog::open(dir / "misses.txt");
  ASSERT_NE(log, nullptr);
  for (const char* text : {"Play", "12:30 %", "Say \"hi\"\n", "Play", "\xE3\x81\x82"}) log->record(text);
  EXPECT_EQ(kv_test::read_file(dir / "misses.txt"), "\"Earlier\"\n\"Play\"\n\"Say \\\"hi\\\"\\n\"\n");
  EXPECT_EQ(lang::MissesLog::open(dir / "absent/misses.txt"), nullptr);
}

// The log is opened once per process, so the run that writes it is a fresh
// copy of this test program.
TEST_F(Translation, MissesOfARunGoToTheFileNamedByTheEnvironment) {
  // In the child copy, started with KV_TEST_MISSES_RUN set, the test only translates and returns;
  // the parent checks the file.
  if (std::getenv("KV_TEST_MISSES_RUN")) {
    lang::install(Lang::ja, make_catalog({{"Play", "Jouer"}, {"Same", "Same"}}));
    for (const char* text : {"Play", "Quit", "Quit", "Same", "42", mark.c_str(), "Back"}) (void)lang::tr(text);
    return;
  }
  kv_test::TempDir dir;
  // Reruns this same program, filtered to this one test, with the misses file named by
  // ULVER_LANG_MISSES.
  const auto run = kv_core::process::run(
      {"/proc/self/exe",
       {"--gtest_filter=Translation.MissesOfARunGoToTheFileNamedByTheEnvironment"},
       {},
       {{"KV_TEST_MISSES_RUN", "1"}, {"ULVER_LANG_MISSES", (dir / "misses.txt").string()}}});
  ASSERT_TRUE(run);
  ASSERT_TRUE(run->status.success()) << run->out << run->err;
  // "Play" has a translation, and the second "Quit" is a repeat. "Same" counts as a miss because
  // an identical translation is none. "42" and the bare mark are left out.
  EXPECT_EQ(kv_test::read_file(dir / "misses.txt"), "\"Quit\"\n\"Same\"\n\"Back\"\n");
}

}  // namespace
