// Voting, the points of a turn, and the score table with its winner.
#include <gtest/gtest.h>

#include <optional>

#include "game/morv.h"
#include "pc/machine.h"
#include "test_support/layout_text.h"
#include "test_support/screen_text.h"
#include "test_support/seated_players.h"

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
      const layout::Rect window = layout::results_window(game.NP);
      for (int row = 1; row <= window.bottom - window.top + 1; ++row)
        lines.push_back(interior_row(pc::machine().screen(), window, row));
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
  EXPECT_EQ(game.take_vote(2), 1);  // own definition refused, then Esc: the first item
  ASSERT_EQ(waits.size(), 3u);
  const layout::Rect menu = layout::voting_menu(7), voter = layout::voter_window(menu);
  EXPECT_EQ(interior_row(waits[0], voter, 1), "  B, press a key when ready to choose");
  EXPECT_EQ(waits[0].attr(voter.left + 2, voter.top), pc::attribute(game.BARFORE, game.WBACK));
  const pc::CellMemory& shown = waits[1];
  EXPECT_EQ(interior_row(shown, voter, 1), "  B, enter your choice for definition of word");
  // The title centred over the menu's 71 columns, 26 of the border on either side.
  std::string side;
  for (int i = 0; i < 26; ++i) side += "─";
  EXPECT_EQ(border_above(shown, menu), "┌" + side + "Choose a definition" + side + "┐");
  const std::vector<std::string> items = {"A decoy", "True meaning",  "B's own",    "",
                                          "",        "Another decoy", "Lower start"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(interior_row(shown, menu, r + 1), items[r]) << r + 1;
  EXPECT_EQ(border_below(shown, menu).substr(0, 3), "└");
  // The bar on the first item, the highlighted T of the second, the blank item's one cell.
  EXPECT_EQ(shown.attr(menu.left, menu.top), pc::attribute(15, 4));
  EXPECT_EQ(shown.attr(menu.left, menu.top + 1), pc::attribute(15, 1));
  EXPECT_EQ(shown.attr(menu.left, menu.top + 4), pc::attribute(14, 1));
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
  EXPECT_EQ(game.take_vote(3), 2);
  EXPECT_EQ(menus, 2);
}

// Empty inventions, an empty real definition and no decoys: the menu offers the voters nothing
// with text, so each misses without a vote instead of the menu coming back for ever, and nobody
// scores for an empty definition.
TEST_F(ScoringTest, AVoterOfferedNothingWithTextMisses) {
  begin(3);
  game.NITEMS = 3;
  game.N = 3;
  for (int s = 1; s <= 3; ++s) game.DEFS[s] = "";
  game.WHOSE[1] = 2;
  game.WHOSE[2] = 3;
  game.prepare_voting_menu();
  keys.seat_player([&] { keys.press(k::ENTER); });  // "press a key when ready"
  for (Integer voter : {Integer{2}, Integer{3}}) {
    EXPECT_EQ(game.take_vote(voter), NO_VOTE) << voter;
  }
  game.show_results();
  EXPECT_EQ(game.SCORE[2][2], 0);
  EXPECT_EQ(game.SCORE[3][2], 0);
  EXPECT_EQ(game.SCORE[1][3], 2);  // the chooser: two players missed
}

// Keys typed ahead at one voter's menu (a burst of Enters, a paste) are dropped before the next
// voter's prompt: each voter sees the menu and casts their own vote, and the results wait too.
TEST_F(ScoringTest, KeysTypedAheadNeverVoteForTheNextPlayer) {
  begin(3);
  game.N = 1;
  game.NITEMS = 3;
  game.DEFS[1] = "true meaning";
  game.DEFS[2] = "a decoy";
  game.DEFS[3] = "another decoy";
  std::vector<std::string> seen;
  const layout::Rect voter = layout::voter_window(layout::voting_menu(game.NRESP));
  keys.seat_player([&] {
    const pc::CellMemory& screen = pc::machine().screen();
    if (!pc::machine().cursor().visible()) {
      seen.push_back("menu");
      for (int i = 0; i < 3; ++i) keys.press(k::ENTER);  // one burst
    } else if (interior_row(screen, voter, 1).find("press a key") != std::string::npos) {
      seen.push_back(interior_row(screen, voter, 1).substr(2, 1));
      keys.press(k::ENTER);
    } else {
      seen.push_back("results");
      keys.press(k::ENTER);
    }
  });
  game.vote_and_score();
  EXPECT_EQ(seen, (std::vector<std::string>{"B", "menu", "C", "menu", "results"}));
  EXPECT_EQ(game.GUESS[2], 1);
  EXPECT_EQ(game.GUESS[3], 1);
}

// Esc takes the first item, but never one without text: the menu comes back.
TEST_F(ScoringTest, LeavingTheMenuOnAnEmptyFirstItemBringsItBack) {
  begin(3);
  game.N = 2;
  game.NITEMS = 3;
  game.DEFS[1] = "";  // player 3 pressed Enter on an empty line
  game.DEFS[2] = "true meaning";
  game.DEFS[3] = "a decoy";
  game.WHOSE[1] = 3;
  game.prepare_voting_menu();
  int menus = 0;
  keys.seat_player([&] {
    if (!pc::machine().cursor().visible()) ++menus;
    keys.press(menus == 1 ? k::ESC : k::ENTER);
  });
  EXPECT_EQ(game.take_vote(2), 2);  // the bar starts on the first item with text
  EXPECT_EQ(menus, 2);
}

class ScoreTableTest : public ScoringTest {
 protected:
  std::optional<pc::CellMemory> shown;
  // The table after a round; `words_ran_out` when the word file had no word left for it.
  void show(const std::vector<std::vector<int>>& scores, int target, bool words_ran_out = false) {
    begin(static_cast<int>(scores.size()));
    game.NWIN = static_cast<Integer>(target);
    game.ENDGAME = words_ran_out;
    for (std::size_t p = 0; p < scores.size(); ++p)
      for (int c = 0; c < 3; ++c) game.SCORE[p + 1][c + 1] = static_cast<Integer>(scores[p][c]);
    keys.seat_player([&] {
      shown = pc::machine().screen();
      keys.press(k::F1);
    });
    game.SHOWSCORE();
  }
  std::string winner_line() { return interior_row(*shown, layout::winner_window(game.NP), 1); }
};

TEST_F(ScoreTableTest, TheWinner) {
  struct Case {
    std::vector<std::vector<int>> scores;
    int target;
    bool words_ran_out;
    std::string winner;
  };
  const Case cases[] = {
      {{{5, 5, 2}, {1, 0, 10}}, 10, false, "A wins!"},  // 12 beats 11 although B comes later
      {{{4, 3, 3}, {10, 0, 0}, {2, 2, 2}}, 10, false, "B wins!"},  // a tie: the higher number
      {{{1, 1, 1}, {2, 2, 2}}, 10, false, ""},                     // nobody reached the target
      {{{5, 0, 0}}, 5, false, "A wins!"},                          // the target itself is enough
      // The word file ran out: the leader wins below the target, by the same tie rule.
      {{{1, 1, 1}, {2, 0, 0}}, 10, true, "A wins!"},
      {{{1, 1, 0}, {0, 2, 0}, {0, 0, 1}}, 10, true, "B wins!"},
      {{{0, 0, 0}, {0, 0, 0}}, 10, true, ""},  // nobody scored: nobody to name
  };
  for (const Case& c : cases) {
    show(c.scores, c.target, c.words_ran_out);
    EXPECT_EQ(winner_line(), c.winner);
    EXPECT_EQ(game.ENDGAME, c.words_ran_out || !c.winner.empty());
    for (const std::string& line : test_support::screen_lines(pc::machine().screen()))
      EXPECT_EQ(line, "");
  }
}

TEST_F(ScoreTableTest, SixPlayersTableAndWinnerWindow) {
  show({{1, 2, 3}, {0, 0, 0}, {10, 11, 12}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 30);
  const layout::Rect table = layout::score_window(6), winner = layout::winner_window(6);
  auto text = [&](int row) { return interior_row(*shown, table, row); };
  EXPECT_EQ(test_support::row_text(*shown, table.top - 1, 28, 52), "═Scores at end of round ═");
  EXPECT_EQ(text(1), "Points awarded through round 1");
  EXPECT_EQ(text(2), "");
  EXPECT_EQ(text(3), "             Correct     Others        Others      Total");
  EXPECT_EQ(text(4), "             guess       guess         miss");
  EXPECT_EQ(text(5), "Player       of def      false def     correct def");
  EXPECT_EQ(text(6), "");
  EXPECT_EQ(text(7), "         A           1           2           3            6");
  EXPECT_EQ(text(9), "         C           10           11           12            33");
  EXPECT_EQ(text(12), "         F           0           0           0            0");
  EXPECT_EQ(border_below(*shown, table).substr(0, 3), "╚");
  EXPECT_EQ(shown->attr(table.left + 1, table.top), pc::attribute(game.WFORE, game.WBACK));
  EXPECT_EQ(shown->attr(table.left + 13, table.top + 2), pc::attribute(3, game.WBACK));
  EXPECT_EQ(shown->attr(table.left + 9, table.top + 6), pc::attribute(11, game.WBACK));
  EXPECT_EQ(winner_line(), "C wins!");
  EXPECT_EQ(border_above(*shown, winner), "╔═════════════════════╗");
  EXPECT_EQ(border_below(*shown, winner), "╚═════════════════════╝");
  EXPECT_EQ(shown->attr(winner.left, winner.top), pc::attribute(game.BARFORE, game.BARBACK));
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
  const layout::Rect table = layout::score_window(2);
  EXPECT_EQ(interior_row(*shown, table, 1), "Points awarded through round 3");
  EXPECT_EQ(interior_row(*shown, table, 7).substr(0, 22),
            std::string(10, ' ') + std::string(11, ' ') + "0");
  EXPECT_EQ(interior_row(*shown, table, 8).substr(0, 22), "        Bo           0");
}

}  // namespace
}  // namespace game
