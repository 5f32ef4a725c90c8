/*
 * Exercises the record layer: read<T> parses JSON text into a record or returns a readable error,
 * and compact and pretty write records back. The refusal cases show that each error names what is
 * wrong and, for nested values, a path such as /account/email. The write tests pin down key order,
 * escaping and indentation, and show that what is written reads back equal. Text that is not UTF-8
 * cannot be written.
 */
#include "kelvarn_launcher/records.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kelvarn_launcher::model {
namespace {

// Release keys come in shuffled order, and the unknown "notes" key appears twice, once holding
// repeated keys of its own. None of this is refused. The largest u64, 18446744073709551615, is
// accepted as a size, and the unknown "admin" inside account is ignored.
TEST(Records, ReadInAnyOrderSkippingUnknownKeysWhateverTheyHold) {
  auto release = read<Release>(R"({"sha256":"AB12","size":18446744073709551615,"file":"game.tar.gz",
      "version":"1.2.0","notes":{"a":1,"a":[{"b":2,"b":3}]},"notes":null})");
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(*release, (Release{"1.2.0", "game.tar.gz", 18446744073709551615u, "AB12", ""}));

  auto welcome = read<Welcome>(R"({"account":{"email":"ada@example.com","username":"Ada","admin":true},"token":"t"})");
  ASSERT_TRUE(welcome) << welcome.error();
  EXPECT_EQ(*welcome, (Welcome{"t", {"Ada", "ada@example.com"}}));
}

// Holds the reader as a plain function pointer so that one parameter list can cover several record
// types.
struct Refusal {
  const char* name;
  kv_core::Status (*read)(std::string_view);
  std::string text;
  std::string error;
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

// Adapts read<Record> to a Status, keeping only the error, so that every record type fits the same
// pointer type.
template <class Record>
kv_core::Status read_as(std::string_view text) {
  auto record = read<Record>(text);
  if (!record) return kv_core::fail(record.error());
  return {};
}

class RecordRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(RecordRefusal, SaysWhatIsWrongAndWhere) {
  const kv_core::Status status = GetParam().read(GetParam().text);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), GetParam().error);
}

// An account whose e-mail is given twice, around a value of `depth` nested
// objects that each give one key twice.
std::string nested_repeats(int depth) {
  // The account's "email" is repeated at the top level; every later "n" opens another nested
  // object with its own repeated "k".
  std::string text = R"({"username":"Ada","email":"a@b","email":"c@d","n":)";
  for (int i = 0; i < depth; ++i) text += R"({"k":1,"k":2,"n":)";
  // Closes the innermost empty object, then one brace for each nested level, then the account. For
  // depth 1 this gives {"username":"Ada","email":"a@b","email":"c@d","n":{"k":1,"k":2,"n":{}}}.
  text += "{}" + std::string(static_cast<std::size_t>(depth), '}') + "}";
  return text;
}

// A key list without braces; the size test wraps it, adding its own "size".
constexpr const char* release_without_size = R"("version":"1","file":"g.zip","sha256":"ab")";

// The cut cases keep 60 characters plus an ellipsis. In the unfinished one, the 13 characters of
// {"username":" plus 5000 y's put the end of input at column 5014. At depth 20000, the error still
// reports the repeated email at /email, not the repeated "k" keys inside the unknown value.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordRefusal,
    testing::Values(
        Refusal{"missing", read_as<Release>, R"({"version":"1","file":"g.zip","size":3})", "missing field `sha256`"},
        Refusal{"nested_missing", read_as<Saved>, R"({"token":"t","account":{"username":"Ada"}})",
                "missing field `email` at /account"},
        Refusal{"duplicate", read_as<Saved>, R"({"token":"t","token":"u","account":{}})", "duplicate field `token` at /token"},
        Refusal{"nested_duplicate", read_as<Welcome>,
                R"({"token":"t","account":{"username":"A","email":"a@b","email":"c@d"}})",
                "duplicate field `email` at /account/email"},
        Refusal{"number_for_text", read_as<Account>, R"({"username":5,"email":"a@b"})",
                "invalid type: integer `5`, expected a string at /username"},
        Refusal{"null_for_text", read_as<Complaint>, R"({"error":null})",
                "invalid type: null, expected a string at /error"},
        Refusal{"array_for_record", read_as<Account>, R"(["Ada","a@b"])", "invalid type: sequence, expected struct Account"},
        Refusal{"text_for_record", read_as<Welcome>, R"({"token":"t","account":"Ada"})",
                "invalid type: string \"Ada\", expected struct Account at /account"},
        Refusal{"long_text_is_cut", read_as<Welcome>,
                R"({"token":"t","account":")" + std::string(5000, 'x') + R"("})",
                "invalid type: string \"" + std::string(60, 'x') + "\u2026\", expected struct Account at /account"},
        Refusal{"long_unfinished_text_is_cut", read_as<Account>, R"({"username":")" + std::string(5000, 'y'),
                "parse error at line 1, column 5014: syntax error while parsing value - invalid string: missing "
                "closing quote; last read: '\"" +
                    std::string(59, 'y') + "\u2026'"},
        Refusal{"repeats_deep_in_unknown_values", read_as<Account>, nested_repeats(20000),
                "duplicate field `email` at /email"},
        Refusal{"missing_program", read_as<Installed>, R"({"version":"1","sha256":"ab"})", "missing field `program`"},
        Refusal{"not_json", read_as<Installed>, R"({"version":)",
                "parse error at line 1, column 12: syntax error while parsing value - unexpected end of input; "
                "expected '[', '{', or a literal"}));

struct BadSize {
  const char* size;
  const char* error;
  friend void PrintTo(const BadSize& c, std::ostream* os) { *os << c.size; }
};

class ReleaseSize : public testing::TestWithParam<BadSize> {};

TEST_P(ReleaseSize, MustBeAWholeNumberThatFits64Bits) {
  // The doubled braces become literal braces, so "-1" yields
  // {"version":"1","file":"g.zip","sha256":"ab","size":-1}.
  auto release = read<Release>(fmt::format(R"({{{},"size":{}}})", release_without_size, GetParam().size));
  ASSERT_FALSE(release);
  EXPECT_EQ(release.error(), GetParam().error);
}

// 18446744073709551616 is one past the u64 maximum; it is read as floating point and refused as
// such.
INSTANTIATE_TEST_SUITE_P(
    Records, ReleaseSize,
    testing::Values(BadSize{"-1", "invalid value: integer `-1`, expected u64 at /size"},
                    BadSize{"1.5", "invalid type: floating point `1.5`, expected u64 at /size"},
                    BadSize{"\"5\"", "invalid type: string \"5\", expected u64 at /size"},
                    BadSize{"18446744073709551616",
                            "invalid type: floating point `1.8446744073709552e+19`, expected u64 at /size"}));

// Quotes, backslashes and the newline in the username are escaped. Keys come out as token, then
// account, and inside it username, then email.
TEST(Records, SessionIsOneCompactLineWithItsKeysInOrder) {
  const Saved saved{"tok-1", {"Ada \"the\" \\first\\\n", "ada@example.com"}};
  EXPECT_EQ(compact(saved),
            R"({"token":"tok-1","account":{"username":"Ada \"the\" \\first\\\n","email":"ada@example.com"}})");
  EXPECT_EQ(read<Saved>(compact(saved)).value_or(Saved{}), saved);
}

// The unknown "plan" is not kept, and the keys are written in record order, not input order.
TEST(Records, AccountWritesOnlyItsOwnKeys) {
  auto account = read<Account>(R"({"email":"a@b","plan":"gold","username":"Ada"})");
  ASSERT_TRUE(account) << account.error();
  EXPECT_EQ(compact(*account), R"({"username":"Ada","email":"a@b"})");
}

// Pretty output indents by two spaces, puts ": " after each key and has no trailing newline.
TEST(Records, InstallRecordIsPrettyPrinted) {
  const Installed installed{"1.2.0", "3F9A", "game/1.2.0-3f9a/Kelvarn.app/Contents/MacOS/Kelvarn"};
  auto text = pretty(installed);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text,
            "{\n  \"version\": \"1.2.0\",\n  \"sha256\": \"3F9A\",\n"
            "  \"program\": \"game/1.2.0-3f9a/Kelvarn.app/Contents/MacOS/Kelvarn\"\n}");
  EXPECT_EQ(read<Installed>(*text).value_or(Installed{}), installed);
}

// The lone 0xff byte in the program path makes pretty fail with an error mentioning invalid UTF-8.
TEST(Records, ProgramThatIsNotUtf8CannotBeWritten) {
  auto text = pretty(Installed{"1", "ab", "game/\xff"});
  ASSERT_FALSE(text);
  EXPECT_NE(text.error().find("invalid UTF-8"), std::string::npos) << text.error();
}

}  // namespace
}  // namespace kelvarn_launcher::model
