// Voting, the points of a turn, and the score table with its winner.
#include <gtest/gtest.h>

#include <optional>

#include "game/morv.h"
#include "pc/machine.h"
#include "test_support/party.h"
#include "test_support/screen_text.h"

namespace game {
namespace {

using namespace test_support;

namespace k = pc::keys;

class ScoringTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  Morv game;

  // A game of `players` named A, B, C… with a turn of player 1 in progress.
  void begin(int players) {
    start_services(keys);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(players));
    for (int p = 0; p < players; ++p) names.push_back(std::string(1, static_cast<char>('a' + p)));
    set_up_round_one(game, keys, names);
    game.W = "word";
    game.TRUEDEF = "the real meaning";
    game.GUESS.fill(0);
    game.WHOSE.fill(0);
  }
  std::vector<std::string> result_lines() {
    std::vector<std::string> lines;
    keys.seat_player([&] {
      for (int row = 4; row <= game.NP + 10; ++row) {
        std::string text = test_support::row_text(pc::machine().screen(), row, 5, 78);
        lines.push_back(text.erase(text.find_last_not_of(' ') + 1));
      }
      keys.press(k::ENTER);
    });
    game.show_results();
    return lines;
  }
};

TEST_F(ScoringTest, PointsAndLinesOfATurn) {
  struct Case {
    const char* name;
    int players;
    std::vector<int> owners;  // WHOSE[1..]
    std::vector<int> votes;   // GUESS[1..NP]; the chooser's is not read
    std::vector<std::vector<int>> points;
    std::vector<std::string> lines;
  };
  // The real definition is slot 2 in every case.
  const Case cases[] = {
      {"alone, right", 1, {0, 0, 0, 0, 0}, {2}, {{1, 0, 0}}, {"A guessed correctly"}},
      {"alone, wrong", 1, {0, 0, 0, 0, 0}, {3}, {{0, 0, 0}}, {}},
      {"two, a miss", 2, {0, 0, 0, 0, 0, 0}, {0, 1}, {{0, 0, 1}, {0, 0, 0}}, {}},
      {"two, right",
       2,
       {0, 0, 0, 0, 0, 0},
       {0, 2},
       {{0, 0, 0}, {1, 0, 0}},
       {"B guessed correctly"}},
      {"three, fooled",
       3,
       {0, 0, 2, 3, 0, 0, 0},
       {0, 4, 2},
       {{0, 0, 1}, {0, 0, 0}, {1, 1, 0}},
       {" Definition 4 was chosen by B, point scored by C", "C guessed correctly"}},
      {"four, two fooled by one",
       4,
       {0, 0, 2, 3, 4, 0, 0},
       {0, 5, 5, 3},
       {{0, 0, 3}, {0, 1, 0}, {0, 0, 0}, {0, 2, 0}},
       {" Definition 5 was chosen by B, point scored by D",
        " Definition 5 was chosen by C, point scored by D",
        " Definition 3 was chosen by D, point scored by B"}},
      {"three, a blank item",
       3,
       {0, 0, 2, 3, 0, 0, 0},
       {0, 7, 1},
       {{0, 0, 2}, {0, 0, 0}, {0, 0, 0}},
       {}},
  };
  for (const Case& c : cases) {
    begin(c.players);
    game.N = 2;
    for (std::size_t s = 0; s < c.owners.size(); ++s)
      game.WHOSE[s + 1] = static_cast<Integer>(c.owners[s]);
    for (std::size_t p = 0; p < c.votes.size(); ++p)
      game.GUESS[p + 1] = static_cast<Integer>(c.votes[p]);
    std::vector<std::string> lines = result_lines();
    EXPECT_EQ(lines[0], "Correct choice was 2.  File definition of word:") << c.name;
    EXPECT_EQ(lines[1], "the real meaning") << c.name;
    EXPECT_EQ(lines[2], "") << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[3 + i], c.lines[i]) << c.name;
    EXPECT_EQ(lines[3 + c.lines.size()], "") << c.name;
    for (int p = 1; p <= c.players; ++p)
      EXPECT_EQ((std::vector<int>{game.SCORE[p][1], game.SCORE[p][2], game.SCORE[p][3]}),
                c.points[p - 1])
          << c.name << ", player " << p;
  }
}

TEST_F(ScoringTest, TheVoterWindowAndTheVotingMenu) {
  begin(3);
  game.N = 2;
  game.NITEMS = 7;
  const char* texts[] = {"", "a decoy", "true meaning",  "b's own",
                         "", " ",       "another decoy", "lower start"};
  for (int s = 1; s <= 7; ++s) game.DEFS[s] = texts[s];
  game.WHOSE[3] = 2;
  game.WHOSE[4] = 3;
  game.prepare_voting_menu();
  std::vector<pc::CellMemory> waits;
  keys.seat_player([&] {
    waits.push_back(pc::machine().screen());
    const std::vector<std::vector<pc::Key>> answers = {
        {k::ENTER}, {k::DOWN, k::DOWN, k::ENTER}, {k::ESC}};
    for (pc::Key key : answers.at(waits.size() - 1)) keys.press(key);
  });
  game.take_vote(2);
  EXPECT_EQ(game.GUESS[2], 1);  // own definition refused, then Esc: the first item
  ASSERT_EQ(waits.size(), 3u);
  auto text = [](const pc::CellMemory& m, int row, int from, int to) {
    std::string t = test_support::row_text(m, row, from, to);
    return t.erase(t.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(text(waits[0], 7, 1, 73), "  B, press a key when ready to choose");
  EXPECT_EQ(waits[0].attr(3, 7), pc::attribute(game.BARFORE, game.WBACK));
  const pc::CellMemory& menu = waits[1];
  EXPECT_EQ(text(menu, 7, 1, 73), "  B, enter your choice for definition of word");
  EXPECT_EQ(text(menu, 9, 1, 73).substr(0, 3), "┌");
  EXPECT_EQ(text(menu, 9, 28, 46), "Choose a definition");
  const std::vector<std::string> items = {"│A decoy", "│True meaning",  "│B's own",    "│",
                                          "│",        "│Another decoy", "│Lower start"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(text(menu, 10 + r, 1, 72), items[r]) << r + 1;
  EXPECT_EQ(text(menu, 17, 1, 73).substr(0, 3), "└");
  EXPECT_EQ(menu.attr(2, 10), pc::attribute(15, 4));  // the bar on the first item
  EXPECT_EQ(menu.attr(2, 11), pc::attribute(15, 1));  // highlighted T
  EXPECT_EQ(menu.attr(2, 14), pc::attribute(14, 1));  // the blank item's one cell
}

TEST_F(ScoringTest, LeavingTheMenuOnOnesOwnFirstItemBringsItBack) {
  begin(3);
  game.N = 2;
  game.NITEMS = 7;
  for (int s = 1; s <= 7; ++s) game.DEFS[s] = "definition " + std::to_string(s);
  game.WHOSE[1] = 3;
  game.prepare_voting_menu();
  int menus = 0;
  keys.seat_player([&] {
    if (!pc::machine().cursor().visible() && ++menus == 1) {
      keys.press(k::ESC);
    } else if (menus == 2) {
      keys.press(k::DOWN);
      keys.press(k::ENTER);
    } else {
      keys.press(k::ENTER);
    }
  });
  game.take_vote(3);
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(game.GUESS[3], 2);
}

// Empty inventions, an empty real definition and no decoys: the menu offers the voter nothing
// but their own slot, so the vote is a miss instead of the menu coming back for ever.
TEST_F(ScoringTest, AVoterOfferedOnlyTheirOwnDefinitionMisses) {
  begin(3);
  game.NITEMS = 3;
  game.N = 3;
  for (int s = 1; s <= 3; ++s) game.DEFS[s] = "";
  game.WHOSE[1] = 2;
  game.WHOSE[2] = 3;
  game.prepare_voting_menu();
  keys.seat_player([&] { keys.press(k::ENTER); });  // "press a key when ready"
  game.take_vote(2);
  EXPECT_EQ(game.GUESS[2], 2);
  keys.seat_player(nullptr);
  keys.press(k::ENTER);
  game.take_vote(
      3);  // slot 1 is not theirs: the menu, left at once with nothing to choose, gives it
  EXPECT_EQ(game.GUESS[3], 1);
}

class ScoreTableTest : public ScoringTest {
 protected:
  std::optional<pc::CellMemory> shown;
  void show(const std::vector<std::vector<int>>& scores, int target) {
    begin(static_cast<int>(scores.size()));
    game.NWIN = static_cast<Integer>(target);
    for (std::size_t p = 0; p < scores.size(); ++p)
      for (int c = 0; c < 3; ++c) game.SCORE[p + 1][c + 1] = static_cast<Integer>(scores[p][c]);
    keys.seat_player([&] {
      shown = pc::machine().screen();
      keys.press(k::F1);
    });
    game.SHOWSCORE();
  }
  std::string winner_line() {
    std::string t = test_support::row_text(*shown, game.NP + 10, 30, 50);
    return t.erase(t.find_last_not_of(' ') + 1);
  }
};

TEST_F(ScoreTableTest, TheWinner) {
  struct Case {
    std::vector<std::vector<int>> scores;
    int target;
    std::string winner;
  };
  const Case cases[] = {
      {{{5, 5, 2}, {1, 0, 10}}, 10, "A wins!"},             // 12 beats 11 although B comes later
      {{{4, 3, 3}, {10, 0, 0}, {2, 2, 2}}, 10, "B wins!"},  // a tie goes to the higher number
      {{{1, 1, 1}, {2, 2, 2}}, 10, ""},                     // nobody reached the target
      {{{5, 0, 0}}, 5, "A wins!"},                          // the target itself is enough
  };
  for (const Case& c : cases) {
    show(c.scores, c.target);
    EXPECT_EQ(winner_line(), c.winner);
    EXPECT_EQ(game.ENDGAME, !c.winner.empty());
    for (const std::string& line : test_support::screen_lines(pc::machine().screen()))
      EXPECT_EQ(line, "");
  }
}

TEST_F(ScoreTableTest, SixPlayersTableAndWinnerWindow) {
  show({{1, 2, 3}, {0, 0, 0}, {10, 11, 12}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 30);
  auto text = [&](int row) {  // the interior's columns 5 to 75
    std::string t = test_support::row_text(*shown, row, 5, 75);
    return t.erase(t.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(test_support::row_text(*shown, 1, 28, 52), "═Scores at end of round ═");
  EXPECT_EQ(text(2), "Points awarded through round 1");
  EXPECT_EQ(text(3), "");
  EXPECT_EQ(text(4), "             Correct     Others        Others      Total");
  EXPECT_EQ(text(5), "             guess       guess         miss");
  EXPECT_EQ(text(6), "Player       of def      false def     correct def");
  EXPECT_EQ(text(7), "");
  EXPECT_EQ(text(8), "         A           1           2           3            6");
  EXPECT_EQ(text(10), "         C           10           11           12            33");
  EXPECT_EQ(text(13), "         F           0           0           0            0");
  EXPECT_EQ(test_support::row_text(*shown, 14, 4, 4), "╚");
  EXPECT_EQ(shown->attr(6, 2), pc::attribute(game.WFORE, game.WBACK));
  EXPECT_EQ(shown->attr(18, 4), pc::attribute(3, game.WBACK));
  EXPECT_EQ(shown->attr(14, 8), pc::attribute(11, game.WBACK));
  EXPECT_EQ(winner_line(), "C wins!");
  EXPECT_EQ(test_support::row_text(*shown, 15, 29, 51), "╔═════════════════════╗");
  EXPECT_EQ(test_support::row_text(*shown, 20, 29, 51), "╚═════════════════════╝");
  EXPECT_EQ(shown->attr(30, 16), pc::attribute(game.BARFORE, game.BARBACK));
}

TEST_F(ScoreTableTest, AnEmptyNameLeavesTenBlanks) {
  start_services(keys);
  keys.type("2\n\nbo\n5\n");
  game.INITGAME();
  game.ROUND = 3;
  keys.seat_player([&] {
    shown = pc::machine().screen();
    keys.press(k::ENTER);
  });
  game.SHOWSCORE();
  EXPECT_EQ(test_support::row_text(*shown, 2, 5, 35), "Points awarded through round 3 ");
  EXPECT_EQ(test_support::row_text(*shown, 8, 5, 26),
            std::string(10, ' ') + std::string(11, ' ') + "0");
  EXPECT_EQ(test_support::row_text(*shown, 9, 5, 26), "        Bo           0");
}

}  // namespace
}  // namespace game
