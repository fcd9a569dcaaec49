// Whole games played headless: a seated party answers every dialog from what the screen shows,
// with the random numbers seeded from a clock that stands still.
#include <gtest/gtest.h>

#include "game/morv.h"
#include "pc/machine.h"
#include "test_support/screen_text.h"
#include "test_support/seated_players.h"

namespace game {
namespace {

using namespace test_support;

using test_support::screen_lines;

class WholeGameTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  std::vector<DEFINITION> words = numbered_words(30, 30);
  Morv game;

  int play() {
    start_services(keys);
    return game.run();
  }
  // The game up to the end of one round and its score table.
  void play_one_round() {
    start_services(keys);
    game.SHOWTITLE();
    game.OPENFILES();
    game.INITGAME();
    game.PLAYAROUND();
    game.SHOWSCORE();
  }
  std::vector<int> scores(int player) {
    return {game.SCORE[player][1], game.SCORE[player][2], game.SCORE[player][3]};
  }
  static bool has(const std::string& picture, const std::string& text) {
    return picture.find(text) != std::string::npos;
  }
};

TEST_F(WholeGameTest, OnePlayerQuizToTheWinner) {
  GameFolder folder(words);
  SeatedPlayers players(keys, {"solo"}, "5", words);
  std::vector<int> items;
  players.vote = [&](const VoterView& b) {
    items.push_back(static_cast<int>(b.items.size()));
    return b.real;
  };
  EXPECT_EQ(play(), 0);
  EXPECT_EQ(players.turns(), 5);
  EXPECT_EQ(items, std::vector<int>(5, 5));  // the real definition and four decoys
  EXPECT_EQ(scores(1), (std::vector<int>{5, 0, 0}));
  EXPECT_TRUE(has(players.score_tables.back(), "Solo wins!"));
  EXPECT_TRUE(has(players.results[0], "Solo guessed correctly"));
  // The end: the screen cleared.
  for (const std::string& line : screen_lines(pc::machine().screen())) EXPECT_EQ(line, "");
}

TEST_F(WholeGameTest, TwoPlayersOnAMonochromeDisplay) {
  keys = test_support::ScriptedBackend(false);
  GameFolder folder(words);
  SeatedPlayers players(keys, {"ann", "bob"}, "5", words);
  std::uint8_t bar = 0;
  players.observe = [&](Dialog d) {
    const layout::Rect menu = layout::voting_menu(game.NRESP);
    if (d == Dialog::VOTE_MENU && !bar) bar = pc::machine().screen().attr(menu.left, menu.top);
  };
  EXPECT_EQ(play(), 0);
  EXPECT_EQ(game.WFORE, 7);
  EXPECT_EQ(bar, pc::attribute(0, 7));  // the bar in the monochrome defaults
  EXPECT_TRUE(has(players.score_tables.back(), " wins!"));
}

TEST_F(WholeGameTest, OnePlayerMissScoresNothing) {
  GameFolder folder(words);
  SeatedPlayers players(keys, {"solo"}, "5", words);
  players.vote = [](const VoterView& b) { return b.real == 1 ? 2 : 1; };
  play_one_round();
  EXPECT_EQ(scores(1), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(game.ENDGAME);
}

TEST_F(WholeGameTest, TwoPlayersOnlyTheOtherVotesAndTheChooserScoresOnAMiss) {
  GameFolder folder(words);
  SeatedPlayers players(keys, {"alice", "bob"}, "5", words);
  std::vector<int> voters;
  players.vote = [&](const VoterView& b) {
    voters.push_back(b.voter);
    EXPECT_EQ(b.items.size(), 6u);  // six rows: slots 1..6 (the seventh lies below them)
    return b.real == 1 ? 2 : 1;     // always a decoy
  };
  EXPECT_EQ(play(), 0);
  EXPECT_EQ(voters, (std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1, 2, 1}));
  EXPECT_EQ(scores(1), (std::vector<int>{0, 0, 5}));
  EXPECT_EQ(scores(2), (std::vector<int>{0, 0, 5}));
  // A tie at the top goes to the higher player number.
  EXPECT_TRUE(has(players.score_tables.back(), "Bob wins!"));
  EXPECT_EQ(game.NITEMS, 7);
}

TEST_F(WholeGameTest, FourPlayersInventRefuseAndFool) {
  GameFolder folder(words);
  SeatedPlayers players(keys, {"ann", "ben", "cat", "dan"}, "30", words);
  // Each voter first tries their own definition (refused), then picks Ann's; Ann takes the real
  // one.
  std::vector<std::pair<int, int>> attempts;  // voter, attempt
  players.vote = [&](const VoterView& b) {
    attempts.emplace_back(b.voter, b.attempt);
    EXPECT_EQ(b.items.size(), 7u);
    for (const auto& [row, owner] : b.invented_by)
      if (owner == b.voter && b.attempt == 1) return row;
    if (b.voter == 1) return b.real;
    for (const auto& [row, owner] : b.invented_by)
      if (owner == 1) return row;
    return b.real;
  };
  play_one_round();
  // Ann chooses first: Ben, Cat and Dan vote, each refused once; then Ben chooses, and so on.
  EXPECT_EQ(attempts.size(), 24u);
  EXPECT_EQ(attempts[0], std::make_pair(2, 1));
  EXPECT_EQ(attempts[1], std::make_pair(2, 2));
  // Ann's turn: with no definition of Ann's to pick, the three voters take the real one.
  // Other turns: Ann right (1 point), the two other voters fooled by Ann (2 points for her,
  // 2 for the chooser).
  EXPECT_EQ(scores(1), (std::vector<int>{3, 6, 0}));
  for (int player = 2; player <= 4; ++player)
    EXPECT_EQ(scores(player), (std::vector<int>{1, 0, 2})) << player;
  const std::string& bens_turn = players.results[1];
  EXPECT_TRUE(has(bens_turn, "Ann guessed correctly"));
  EXPECT_TRUE(has(bens_turn, " was chosen by Cat, point scored by Ann"));
  EXPECT_TRUE(has(bens_turn, " was chosen by Dan, point scored by Ann"));
  // The score table, row by row.
  const std::string& table = players.score_tables.back();
  EXPECT_TRUE(has(table, "║Points awarded through round 1"));
  EXPECT_TRUE(has(table, "║       Ann           3           6           0            9"));
  EXPECT_TRUE(has(table, "║       Dan           1           0           2            3"));
  EXPECT_FALSE(game.ENDGAME);
}

TEST_F(WholeGameTest, SixPlayersToTheWinner) {
  GameFolder folder(words);
  SeatedPlayers players(keys, {"a", "b", "c", "d", "e", "f"}, "12", words);
  std::vector<int> votes_per_turn(1, 0);
  players.vote = [&](const VoterView& b) {
    EXPECT_EQ(b.items.size(), 7u);
    EXPECT_EQ(b.invented_by.size(), 5u);  // everyone's but the chooser's, the voter's own too
    if (b.attempt == 1) ++votes_per_turn.back();
    // Odd players know; even ones guess wrong, another row each time their own comes back.
    return b.voter % 2 ? b.real : 1 + (b.real + b.attempt - 1) % 7;
  };
  players.observe = [&](Dialog d) {
    if (d == Dialog::RESULTS) votes_per_turn.push_back(0);
  };
  EXPECT_EQ(play(), 0);
  votes_per_turn.pop_back();
  for (int votes : votes_per_turn) EXPECT_EQ(votes, 5);
  // The results window grows with the players.
  const std::string& results = players.results.front();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < results.size();) {
    std::size_t end = results.find('\n', at);
    lines.push_back(results.substr(at, end - at));
    at = end + 1;
  }
  const layout::Rect window = layout::results_window(6);
  EXPECT_EQ(lines[static_cast<std::size_t>(window.top - 2)].substr(0, 6), "   ╔");
  EXPECT_EQ(lines[static_cast<std::size_t>(window.bottom)].substr(0, 6), "   ╚");
  EXPECT_TRUE(has(results, "Correct choice was "));
  EXPECT_TRUE(has(players.score_tables.back(), " wins!"));
}

}  // namespace
}  // namespace game
