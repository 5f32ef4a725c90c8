// How the self-test's state lines show the model.

#include "selftest/debug_form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace kelvarn_launcher::selftest {
namespace {

// Pairs an optional text with its expected rendering; failure messages name the case by that
// rendering.
struct Form {
  std::optional<std::string> text;
  std::string shown;
  friend void PrintTo(const Form& c, std::ostream* os) { *os << c.shown; }
};

class TextForm : public testing::TestWithParam<Form> {};

TEST_P(TextForm, QuotesWithEveryControlCharacterEscaped) {
  EXPECT_EQ(debug_form(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    SelfTest, TextForm,
    testing::Values(Form{std::nullopt, "None"}, Form{"", R"(Some(""))"},
                    Form{"Wrong \"password\"", R"(Some("Wrong \"password\""))"},
                    Form{"C:\\games\tKelvarn\r\n", R"(Some("C:\\games\tKelvarn\r\n"))"},
                    Form{std::string("\0\x1b\x7f", 3), R"(Some("\0\u{1b}\u{7f}"))"},
                    Form{"\u0085 stays \u00e9t\u00e9 \u2060", "Some(\"\\u{85} stays \u00e9t\u00e9 \u2060\")"}));

// A record prints as its type name with its fields in order inside braces, each string escaped as
// above; an empty optional prints None.
TEST(SelfTestForms, RecordsNameTheirFields) {
  EXPECT_EQ(debug_form(std::optional<model::Account>()), "None");
  EXPECT_EQ(debug_form(std::optional<model::Account>({"tester", "a\"b@example.com"})),
            R"(Some(Account { username: "tester", email: "a\"b@example.com" }))");
  EXPECT_EQ(debug_form(std::optional<model::Installed>()), "None");
  EXPECT_EQ(debug_form(std::optional<model::Installed>({"0.9.1", "ab12", "game/0.9.1-ab12/kelvarn\n"})),
            R"(Some(Installed { version: "0.9.1", sha256: "ab12", program: "game/0.9.1-ab12/kelvarn\n" }))");
}

// Joins the names of the seven stages listed, each followed by a space, to compare them in one
// string.
TEST(SelfTestForms, StageNames) {
  using model::Stage;
  std::string names;
  for (Stage stage : {Stage::Idle, Stage::SigningIn, Stage::Checking, Stage::Downloading, Stage::Verifying,
                      Stage::Unpacking, Stage::Playing})
    names += std::string(stage_name(stage)) + " ";
  EXPECT_EQ(names, "Idle SigningIn Checking Downloading Verifying Unpacking Playing ");
}

}  // namespace
}  // namespace kelvarn_launcher::selftest
