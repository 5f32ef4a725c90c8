/*
 * Drives the multiplayer screen, the server edit form and the delete confirmation through
 * ScreenRunner. Each test checks the requests that a click, key or frame sends and how the screen
 * stack changes. Servers and ServerForm open a TestScreen first and put the screen under test on
 * top of it. Saved servers come in through the view and go out only as SaveServers requests; the
 * view's list itself does not change, so later clicks still see the first list. The selection and
 * the direct address live in the UI's shared memory, which outlives the screens.
 */
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/multiplayer.hpp"
#include "kv_ui/menus/server_edit.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kv_ui_test;
using kv_ui::ServerList;
using kv_ui::UiActionKind;
using kv_ui::menus::LanGame;
using kv_ui::menus::ServerRow;
using kv_ui::menus::multiplayer::DirectAddress;
using kv_ui::menus::multiplayer::Multiplayer;
using kv_ui::menus::multiplayer::RowKey;
using kv_ui::menus::multiplayer::Selection;
using kv_ui::menus::server_edit::ServerEdit;

// Each test server's address is its name with a fixed domain added, so rows and join requests can
// be matched by name.
ServerRow server(std::string name, ServerRow::Status status = ServerRow::Pending{}) {
  return {name, name + ".example.net", std::move(status)};
}

// Opening or refreshing asks for both a ping of the saved servers and a search for LAN games.
const Actions refresh{{UiActionKind::PingServers}, {UiActionKind::FindLanGames}};

// A text paint begins with the first 24 bytes of `text`: long lines are cut to fit.
bool shows_start(const DrawList& frame, std::string_view text) {
  // Only the first 24 bytes are compared, so a shorter text must match whole at the start and a
  // longer one matches by prefix.
  return std::ranges::any_of(seen<Paint::Text>(frame), [&](const Seen<Paint::Text>& paint) {
    return paint.paint.text.starts_with(text.substr(0, 24));
  });
}

// Clicks the field under `caption`, clears it and types `text`.
void type_into(ScreenRunner& run, std::string_view caption, std::string_view text) {
  // The field lies below its caption, so the click lands 10 right of and 20 below the caption's
  // position.
  const auto at = find_text(run.frame(), caption);
  ASSERT_TRUE(at) << caption;
  run.click(at->paint.position[0] + 10, at->paint.position[1] + 20);
  run.draw();
  run.key(UiKey::End);
  // Forty backspaces after End clear a field of up to forty characters.
  for (int k = 0; k < 40; ++k) run.key(UiKey::Backspace);
  run.text(text);
  run.draw();
}

struct Servers : ScreenRunner {
  explicit Servers(std::vector<ServerRow> saved = {server("A"), server("B"), server("C")},
                   std::vector<LanGame> lan = {}) {
    view.servers = std::move(saved);
    view.lan_games = std::move(lan);
    open(std::make_unique<TestScreen>());
    // The call record from opening keeps the requests sent when the screen first appeared.
    opened = open(std::make_unique<Multiplayer>());
  }
  Call opened;

  std::optional<kv_core::Color> label_color(std::string_view label) const {
    const auto text = find_text(frame(), label);
    return text ? std::optional(text->paint.color) : std::nullopt;
  }
  // A label that is not drawn has no colour, which differs from the disabled colour, so enabled
  // returns true for it.
  bool enabled(std::string_view label) const { return label_color(label) != kv_ui::style::disabled; }
  bool shows(std::string_view text) const { return find_text(frame(), text).has_value(); }
  // Returns a reference into shared memory, so a change a screen makes to the selection is seen
  // here and persists after that screen closes.
  std::optional<RowKey>& selection() { return ui.shared().memory.get<Selection>().row; }
};

TEST(Multiplayer, OpeningAsksForStatusesOnce) {
  Servers run;
  EXPECT_EQ(run.opened.requests(), refresh);
  // Later frames send nothing; the requests go out only on opening, on Refresh and on reopening.
  EXPECT_TRUE(run.draw().actions.empty());
  EXPECT_EQ(run.click("Refresh").requests(), refresh);
  EXPECT_EQ(run.click("Back").stack, (StackChange{1, {}}));
  EXPECT_EQ(run.open(std::make_unique<Multiplayer>()).requests(), refresh) << "a reopened screen asks again";
}

TEST(Multiplayer, AnAddressIsTrimmedAndHoldsNoBlank) {
  const struct {
    std::string_view text;
    std::optional<std::string_view> valid;
  } cases[] = {{"a b", std::nullopt},        {"", std::nullopt}, {" ", std::nullopt},
               {"a\u3000b", std::nullopt},   {"  host:7000 ", "host:7000"}, {"\u3000host\u3000", "host"}};
  // Blanks at either end, ideographic spaces included, are trimmed. Any blank left inside, or no
  // text at all, makes the address invalid.
  for (const auto& c : cases) EXPECT_EQ(kv_ui::menus::multiplayer::valid_address(c.text), c.valid) << c.text;

  Servers run;
  EXPECT_FALSE(run.enabled("Connect"));
  type_into(run, "Direct connection", "  host:7000 ");
  // Enter joins with the trimmed address and stores it as the remembered direct address.
  EXPECT_EQ(run.key(UiKey::Enter).requests(), (Actions{{UiActionKind::JoinServer, std::string("host:7000")}}));
  EXPECT_EQ(run.ui.shared().memory.get<DirectAddress>().text, "host:7000");
  type_into(run, "Direct connection", "a b");
  EXPECT_FALSE(run.enabled("Connect"));
  EXPECT_TRUE(run.key(UiKey::Enter).requests().empty());

  run.click("Back");
  run.open(std::make_unique<Multiplayer>());
  // The remembered text may be drawn with a word joiner in front, so either form counts.
  EXPECT_TRUE(run.shows("\u2060host:7000") || run.shows("host:7000")) << "the remembered address comes back";
}

TEST(Multiplayer, ButtonsFollowTheSelection) {
  const struct {
    std::string_view name;
    std::vector<ServerRow> saved;
    std::vector<LanGame> lan;
    std::optional<std::string_view> click;
    std::vector<std::string_view> enabled, disabled;
  } cases[] = {
      {"nothing", {}, {}, std::nullopt, {"Add Server", "Refresh", "Back"},
       {"Join Game", "Edit", "Delete", "Move Up", "Move Down"}},
      {"first saved", {server("A"), server("B")}, {}, "A", {"Join Game", "Edit", "Delete", "Move Down"}, {"Move Up"}},
      {"last saved", {server("A"), server("B")}, {}, "B", {"Join Game", "Edit", "Delete", "Move Up"}, {"Move Down"}},
      {"local game", {}, {{"Pat's world", "192.0.2.7:7000"}}, std::nullopt, {"Join Game", "Add Server"},
       {"Edit", "Delete", "Move Up", "Move Down"}},
  };
  // With nothing selected, only the buttons that need no row work. A first or last saved entry
  // disables moving past its end. A LAN game alone already enables Join Game, but none of the
  // buttons that edit, delete or move entries.
  for (const auto& c : cases) {
    Servers run(c.saved, c.lan);
    if (c.click) run.click(*c.click);
    run.draw();
    for (const std::string_view label : c.enabled) EXPECT_TRUE(run.enabled(label)) << c.name << ": " << label;
    for (const std::string_view label : c.disabled) EXPECT_FALSE(run.enabled(label)) << c.name << ": " << label;
  }
}

TEST(Multiplayer, MovingSwapsNeighboursAndKeepsTheEntrySelected) {
  Servers run;
  run.click("B");
  // Moving B up sends the swapped list, and the selection follows B to index 0.
  EXPECT_EQ(run.click("Move Up").requests(),
            (Actions{{UiActionKind::SaveServers,
                      ServerList{{"B", "B.example.net"}, {"A", "A.example.net"}, {"C", "C.example.net"}}}}));
  EXPECT_EQ(run.selection(), RowKey(std::size_t{0}));

  run.click("C");
  // The view still holds A, B, C, so C is last and A is first, and neither move past the end sends
  // a request.
  EXPECT_EQ(run.click("Move Down").requests(), Actions{}) << "nothing past the end";
  run.click("A");
  EXPECT_EQ(run.click("Move Up").requests(), Actions{});
  // Moving A down swaps it with B, and the selection follows A to index 1.
  EXPECT_EQ(run.click("Move Down").requests(),
            (Actions{{UiActionKind::SaveServers,
                      ServerList{{"B", "B.example.net"}, {"A", "A.example.net"}, {"C", "C.example.net"}}}}));
  EXPECT_EQ(run.selection(), RowKey(std::size_t{1}));
}

TEST(Multiplayer, DeletingAsksFirstAndForgetsTheSelection) {
  Servers run;
  run.click("B");
  // The Delete key only pushes a confirmation; the list is saved only once that is confirmed.
  const Call asked = run.key(UiKey::Delete);
  EXPECT_TRUE(asked.requests().empty());
  ASSERT_EQ(asked.stack.pushed, std::vector<std::type_index>{typeid(kv_ui::menus::confirm::Confirm)});
  run.draw();
  EXPECT_TRUE(run.shows("Delete Server"));
  const Call confirmed = run.click("Delete");
  EXPECT_EQ(confirmed.requests(),
            (Actions{{UiActionKind::SaveServers, ServerList{{"A", "A.example.net"}, {"C", "C.example.net"}}}}));
  // Confirming pops the confirmation and clears the selection.
  EXPECT_EQ(confirmed.stack, (StackChange{1, {}}));
  EXPECT_EQ(run.selection(), std::nullopt);
}

TEST(Multiplayer, TheFeaturedRowTellsItsServersState) {
  using Answered = ServerRow::Answered;
  const struct {
    std::string_view name;
    ServerRow::Status status;
    bool reduce_motion;
    std::string_view first, second;
    bool joinable;
  } cases[] = {
      {"pending", ServerRow::Pending{}, false, "Hub", "Asking who is playing.", true},
      {"pending, still", ServerRow::Pending{}, true, "Hub", "Asking who is playing...", true},
      {"full game", ServerRow::Unreachable{"This is the full game only"}, false, "Hub", "This is the full game only",
       false},
      {"resting", ServerRow::Unreachable{"timed out"}, false, "Hub", "Resting. Joining wakes it, in about a minute",
       true},
      {"open", Answered{"", 40, 3, 10, true}, false, "3/10 playing  40 ms", "Brawl, Tumble, Glide and the Gun Game",
       true},
      {"full", Answered{"Games", 40, 10, 10, true}, false, "10/10 playing  40 ms",
       "Full right now. Try again in a moment", false},
      {"incompatible", Answered{"Games", 40, 3, 10, false}, false, "Hub", "Update Kelvarn to play here", false},
  };
  // A pending ping animates its dots unless reduce motion is set, which shows all three dots. An
  // unreachable row shows its reason and cannot be joined, but a timeout reads as resting and
  // stays joinable. An answered row shows players and ping first, and a full or incompatible
  // server disables the Mini Games button.
  for (const auto& c : cases) {
    ScreenRunner run;
    run.options.reduce_motion = c.reduce_motion;
    run.view.clock = 10.5;  // 21 half seconds: one dot
    run.view.featured = {{"Hub", "hub.example.net", c.status}};
    run.open(std::make_unique<Multiplayer>());
    EXPECT_TRUE(find_text(run.frame(), c.first)) << c.name;
    EXPECT_TRUE(shows_start(run.frame(), c.second)) << c.name;
    const auto button = find_text(run.frame(), "Mini Games");
    ASSERT_TRUE(button) << c.name;
    EXPECT_EQ(button->paint.color != kv_ui::style::disabled, c.joinable) << c.name;
    const Actions join{{UiActionKind::JoinServer, std::string("hub.example.net")}};
    EXPECT_EQ(run.click("Mini Games").requests(), c.joinable ? join : Actions{}) << c.name;
  }
}

TEST(Multiplayer, ASecondClickJoinsOnlyWithinTheDoubleClickTime) {
  // Two clicks on the same row join only when they are under 0.45 s apart; the first click only
  // selects.
  for (const double apart : {0.44, 0.46}) {
    Servers run;
    run.view.clock = 100;
    EXPECT_TRUE(run.click("B").requests().empty());
    run.advance(apart);
    const Actions join{{UiActionKind::JoinServer, std::string("B.example.net")}};
    EXPECT_EQ(run.click("B").requests(), apart < 0.45 ? join : Actions{}) << apart;
  }
  // A LAN game row joins its own address on a double click.
  Servers lan({}, {{"Pat's world", "192.0.2.7:7000"}});
  lan.click("Pat's world");
  EXPECT_EQ(lan.click("Pat's world").requests(), (Actions{{UiActionKind::JoinServer, std::string("192.0.2.7:7000")}}));
}

TEST(Multiplayer, TheNameFieldSetsTheOptionsUnlessBlank) {
  Servers run;  // the field starts from the options' name, "Zev"
  const auto caption = find_text(run.frame(), "Your name");
  ASSERT_TRUE(caption);
  run.click(caption->paint.position[0] + 10, caption->paint.position[1] + 20);
  run.draw();
  // End then shift-Home selects the whole field, so the typed text replaces it.
  const auto replace_all = [&](std::string_view text) {
    run.key(UiKey::End);
    run.key(UiKey::Home, true);
    return run.text(text);
  };
  // A blank name is not stored and sends nothing. A name with blanks around it is trimmed before
  // it reaches the options.
  EXPECT_TRUE(replace_all("   ").requests().empty());
  EXPECT_EQ(run.options.name, "Zev");
  EXPECT_EQ(replace_all(" Ada ").requests(), options_changed);
  EXPECT_EQ(run.options.name, "Ada");
}

TEST(Multiplayer, AnEmptyListSaysItIsLooking) {
  Servers run(std::vector<ServerRow>{});
  EXPECT_TRUE(run.shows("Looking for games..."));
  EXPECT_TRUE(shows_start(run.frame(), "A friend opens their world to LAN from the pause menu."));
  // A LAN note from the view takes the place of the hint about opening a world to LAN.
  run.view.lan_note = "No network";
  run.draw();
  EXPECT_TRUE(run.shows("No network"));
  EXPECT_FALSE(shows_start(run.frame(), "A friend opens their world to LAN from the pause menu."));
}

TEST(Multiplayer, OnTouchTheButtonsStackUpFromTheFooter) {
  ScreenRunner run;
  run.view.input_mode = kv_ui::input_mode::touch;
  run.view.size = {600, 400};  // a 520 × 300 panel at (40, 50); B is 22
  run.view.servers = {server("A")};
  run.view.featured = {{"Hub", "hub.example.net", ServerRow::Pending{}}};
  run.open(std::make_unique<TestScreen>());
  run.open(std::make_unique<Multiplayer>());
  // The body starts at (47, 71), 506 wide; the footer ends at 343. The left column is 273 wide.
  const struct {
    std::string_view label;
    float top;
  } rows[] = {{"Join", 343 - 22 - 2 * 26}, {"Add", 343 - 22 - 2 * 26}, {"Edit", 343 - 22 - 2 * 26},
              {"Delete", 343 - 22 - 26},   {"Up", 343 - 22 - 26},       {"Down", 343 - 22 - 26},
              {"Refresh", 343 - 22},       {"Back", 343 - 22},          {"Your name", 71}};
  // Buttons are 22 tall and stand 26 apart, so the three rows above the footer's end at 343 start
  // at 321, 295 and 269. All of them sit to the right of the 273 wide left column and its gap of
  // 4, and the name caption heads that column at the body top.
  for (const auto& row : rows) {
    const auto text = find_text(run.frame(), row.label);
    ASSERT_TRUE(text) << row.label;
    EXPECT_GE(text->paint.position[0], 47 + 273 + 4) << row.label;
    EXPECT_GE(text->paint.position[1], row.top) << row.label;
    EXPECT_LT(text->paint.position[1], row.top + 22) << row.label;
  }
  // The server list field fills the left column from the body's left edge.
  EXPECT_EQ(picture_bounds(run.frame(), "ui_field")->x, 47);
  const auto mini = find_text(run.frame(), "Mini Games");
  ASSERT_TRUE(mini);
  // The featured row's button sits within the first 28 of the body.
  EXPECT_LT(mini->paint.position[1], 71 + 28);
}

struct ServerForm : ScreenRunner {
  // nullopt opens the form to add a server; an index opens it to edit that saved entry.
  explicit ServerForm(std::optional<std::size_t> index) {
    view.servers = {server("A"), server("B")};
    open(std::make_unique<TestScreen>());
    open(std::make_unique<ServerEdit>(index));
  }
};

TEST(ServerEdit, SavingReplacesOrAddsTheEntry) {
  ServerForm adding(std::nullopt);
  EXPECT_TRUE(find_text(adding.frame(), "Add Server"));
  // Done stays disabled and does nothing until an address is given.
  EXPECT_EQ(find_text(adding.frame(), "Done")->paint.color, kv_ui::style::disabled);
  EXPECT_TRUE(adding.click("Done").actions.empty());
  type_into(adding, "Server address", " new.example.net ");
  // The address is trimmed, and with no name typed a default name is filled in. The new entry goes
  // last and becomes the selection at index 2.
  const Call added = adding.click("Done");
  EXPECT_EQ(added.requests(), (Actions{{UiActionKind::SaveServers, ServerList{{"A", "A.example.net"},
                                                                              {"B", "B.example.net"},
                                                                              {"Kelvarn Server", "new.example.net"}}}}));
  EXPECT_EQ(added.stack, (StackChange{1, {}}));
  EXPECT_EQ(adding.ui.shared().memory.get<Selection>().row, RowKey(std::size_t{2}));

  ServerForm editing(1);
  EXPECT_TRUE(find_text(editing.frame(), "Edit Server"));
  type_into(editing, "Server name", " Home ");
  // Enter saves as Done does: the trimmed name replaces entry 1's name and its address is kept.
  const Call edited = editing.key(UiKey::Enter);
  EXPECT_EQ(edited.requests(),
            (Actions{{UiActionKind::SaveServers, ServerList{{"A", "A.example.net"}, {"Home", "B.example.net"}}}}));
  EXPECT_EQ(edited.stack, (StackChange{1, {}}));

  ServerForm cancelled(0);
  // Cancel pops the form without sending a request.
  const Call cancel = cancelled.click("Cancel");
  EXPECT_TRUE(cancel.requests().empty());
  EXPECT_EQ(cancel.stack, (StackChange{1, {}}));
}

}  // namespace
