// The setup dialog: answers mapped into range, names, the windows, and the values it prepares.
#include <gtest/gtest.h>

#include <optional>

#include "game/layout.h"
#include "game/morv.h"
#include "pc/machine.h"
#include "test_support/screen_text.h"
#include "test_support/scripted_backend.h"

namespace game {
namespace {

using namespace test_support;

class SetupTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  Morv game;
  void setup(const std::string& typed, bool colour = true) {
    keys = test_support::ScriptedBackend(colour);
    start_services(keys);
    keys.type(typed);
    game.INITGAME();
  }
};

TEST_F(SetupTest, NumberOfPlayersIsTheFirstCharacterLimitedTo1To6) {
  const std::pair<const char*, int> cases[] = {{"3", 3}, {"0", 1},  {"9", 6},  {"x", 1},
                                               {"", 1},  {" 4", 1}, {"12", 1}, {"3 of us", 3}};
  for (auto [answer, players] : cases) {
    std::string names;
    for (int i = 0; i < players; ++i) names += "n\n";
    setup(std::string(answer) + "\n" + names + "5\n");
    EXPECT_EQ(game.NP, players) << answer;
    EXPECT_EQ(game.NRESP, std::min(players + 4, 7)) << answer;
  }
}

// How a line answer reads as a number is the numbers' test; here, the range and the cut of a
// long answer.
TEST_F(SetupTest, TargetIsALineAnswerLimitedTo5To30) {
  const std::pair<std::string, int> cases[] = {
      {"12", 12},  {"", 5},    {"3", 5},
      {"100", 30}, {"-7", 5},  {"70000", 30},
      {"5", 5},    {"30", 30}, {std::string(300, ' ') + "9", 5}};
  for (const auto& [answer, target] : cases) {
    setup("1\nsolo\n" + answer + "\n");
    EXPECT_EQ(game.NWIN, target) << answer;
  }
}

TEST_F(SetupTest, NamesKeepTenCharactersAndAreCapitalized) {
  setup("4\nalice\nbob smith jr\n\n2pac\n10\n");
  EXPECT_EQ(game.NAM[1], "Alice");
  EXPECT_EQ(game.NAM[2], "Bob smith ");
  EXPECT_EQ(game.NAM[3], "");
  EXPECT_EQ(game.NAM[4], "2pac");
  EXPECT_FALSE(game.ENDGAME);
  for (int p = 1; p <= 4; ++p)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(game.SCORE[p][c], 0);
}

// Each display gets its scheme: the setup's windows in yellow on blue, or in grey on black on a
// monochrome display; the menus after it have a single yellow-on-blue border on both.
TEST_F(SetupTest, EachDisplayShowsItsScheme) {
  struct Case {
    bool colour;
    std::uint8_t window;
  };
  for (Case c : {Case{true, pc::attribute(14, 1)}, Case{false, pc::attribute(7, 0)}}) {
    keys = test_support::ScriptedBackend(c.colour);
    start_services(keys);
    std::optional<pc::CellMemory> asked;  // at the number of players
    keys.seat_player([&] {
      if (!asked) asked = pc::machine().screen();
      keys.type("1\nx\n5\n");
    });
    game.INITGAME();
    const layout::Rect number = layout::NUMBER_WINDOW;
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->attr(number.left, number.top), c.window) << c.colour;
    EXPECT_EQ(asked->attr(number.left - 1, number.top - 1), c.window) << c.colour;  // border

    std::vector<screen::MENUSTRING> items = {"one"};
    screen::MENUPTR menu = screen::BUILDMNU(30, 5, 40, 5, "m", screen::MENUDEFAULTS, items);
    screen::DISPMNU(menu);
    EXPECT_EQ(test_support::row_text(pc::machine().screen(), 4, 29, 29), "┌") << c.colour;
    EXPECT_EQ(pc::machine().screen().attr(29, 4), pc::attribute(14, 1)) << c.colour;
    screen::ZAPMNU(menu);
  }
}

TEST_F(SetupTest, WindowsAtTheirPlaces) {
  keys = test_support::ScriptedBackend();
  start_services(keys);
  std::vector<std::vector<std::string>> screens;  // at each question
  const char* answers[] = {"6\n", "a\n", "b\n", "c\n", "d\n", "e\n", "f\n", "7\n"};
  keys.seat_player([&] {
    screens.push_back(test_support::screen_lines(pc::machine().screen()));
    keys.type(answers[screens.size() - 1]);
  });
  game.INITGAME();
  const std::string indent(18, ' ');
  auto inside = [&](std::string text) {
    return indent + "║" + text.append(41 - text.size(), ' ') + "║";
  };
  const std::vector<std::string>& number = screens.front();
  EXPECT_EQ(number[8], indent + "╔═══════════════════════════════╗");
  EXPECT_EQ(number[9], indent + "║Number of players? (1-6)       ║");
  EXPECT_EQ(number[10], indent + "╚═══════════════════════════════╝");
  const std::vector<std::string>& names = screens.back();  // six players: rows 10 to 16
  EXPECT_EQ(names[8], indent + "╔══════════════Player Names ══════════════╗");
  EXPECT_EQ(names[9], inside("Name for player 1: a"));  // the echo, as typed
  EXPECT_EQ(names[14], inside("Name for player 6: f"));
  EXPECT_EQ(names[15], inside("Score needed to win (min 5, max 30) "));
  EXPECT_EQ(names[16], indent + "╚═════════════════════════════════════════╝");
  EXPECT_EQ(game.NWIN, 7);
}

}  // namespace
}  // namespace game
