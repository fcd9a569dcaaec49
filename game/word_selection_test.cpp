// Word selection: the candidates and their marks, the word menu, the new-word dialog, and a word
// file that runs short.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "game/morv.h"
#include "pc/machine.h"
#include "test_support/layout_text.h"
#include "test_support/screen_text.h"
#include "test_support/seated_players.h"

namespace game {
namespace {

using namespace test_support;

namespace k = pc::keys;

class WordSelectionTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  Morv game;
  std::optional<GameFolder> folder;
  std::vector<std::set<std::string>> menus;  // the candidates of the word menu at each showing

  // A game of `players` on `words`, set up and in round 1.
  void begin(int players, const std::vector<DEFINITION>& words) {
    folder.emplace(words);
    start_services(keys);
    game.OPENFILES();
    set_up_round_one(game, keys, numbered_players(players));
  }
  // Answers each showing of the word menu with the next of `picks` (a key sequence).
  void pick(std::vector<std::vector<pc::Key>> picks) {
    keys.seat_player([this, picks, n = std::size_t{0}]() mutable {
      std::set<std::string> shown;
      for (int r = 1; r <= 3; ++r) {
        std::string item = interior_row(pc::machine().screen(), layout::word_menu(3), r);
        if (!item.empty()) shown.insert(item);
      }
      menus.push_back(shown);
      for (pc::Key key : picks.at(n++)) keys.press(key);
    });
  }
  int marked(int mark) const {
    return static_cast<int>(
        std::count(game.FLAGW.begin(), game.FLAGW.begin() + game.LASTWORD, mark));
  }
};

TEST_F(WordSelectionTest, OnePlayerTakesTheFirstOfThreeCandidatesWithoutAMenu) {
  begin(1, numbered_words(10, 10));
  keys.seat_player([] { ADD_FAILURE() << "a single player's word selection waited"; });
  EXPECT_TRUE(game.choose_word());
  EXPECT_EQ(marked(1), 2);
  EXPECT_EQ(marked(100), 1);
  EXPECT_EQ(game.FLAGW[game.CHOICE[1]], 100);
  EXPECT_EQ(game.W, game.MENUITM[1]);
  EXPECT_EQ(game.TRUEDEF, "meaning of " + game.W.str());
  EXPECT_EQ(game.PART.str(), game.W.str().substr(0, 4));
}

TEST_F(WordSelectionTest, TheTurnWindowAndTheWordMenu) {
  begin(2, numbered_words(10, 10));
  std::optional<pc::CellMemory> shown;
  keys.seat_player([&] {
    shown = pc::machine().screen();
    keys.press(k::ENTER);
  });
  game.choose_word();
  ASSERT_TRUE(shown);
  const layout::Rect turn = layout::TURN_WINDOW, menu = layout::word_menu(3);
  std::string top = "╔";
  for (int i = 0; i < 56; ++i) top += "═";
  EXPECT_EQ(border_above(*shown, turn), top + "╗");
  EXPECT_EQ(interior_row(*shown, turn, 1), "Round 1, player 1: P1");
  EXPECT_EQ(interior_row(*shown, turn, 3), "Choose a word...");
  EXPECT_EQ(shown->attr(turn.left, turn.top), pc::attribute(game.BARBACK, game.PFORE));
  EXPECT_EQ(shown->attr(turn.left - 1, turn.top), pc::attribute(game.PBACK, game.PFORE));
  EXPECT_EQ(border_above(*shown, menu), "┌──────Word selection──────┐");
  EXPECT_EQ(interior_row(*shown, menu, 4), "Enter a word of your own.");
  EXPECT_EQ(interior_row(*shown, menu, 5), "Select more words.");
  EXPECT_EQ(border_below(*shown, menu), "└──────────────────────────┘");
  // The bar on the first candidate.
  EXPECT_EQ(shown->attr(menu.left, menu.top), pc::attribute(15, 4));
  // After the choice no window is left and the screen is cleared.
  for (const std::string& line : test_support::screen_lines(pc::machine().screen()))
    EXPECT_EQ(line, "");
}

TEST_F(WordSelectionTest, SelectMoreWordsOffersThreeNewOnes) {
  begin(2, numbered_words(10, 10));
  pick({{k::END, k::ENTER}, {k::DOWN, k::ENTER}});
  game.choose_word();
  ASSERT_EQ(menus.size(), 2u);
  std::set<std::string> all(menus[0]);
  all.insert(menus[1].begin(), menus[1].end());
  EXPECT_EQ(all.size(), 6u);
  EXPECT_TRUE(menus[1].count(game.W.str()));
  EXPECT_EQ(marked(1), 5);
  EXPECT_EQ(marked(100), 1);
}

TEST_F(WordSelectionTest, EscTakesTheFirstCandidate) {
  begin(3, numbered_words(10, 10));
  pick({{k::DOWN, k::ESC}});
  game.choose_word();
  EXPECT_EQ(game.W, game.MENUITM[1]);
}

// Nor a record whose word or definition shows nothing: empty, blanks, NULs or 255s.
TEST_F(WordSelectionTest, DeletedFalseBlankAndFirstRecordsAreNeverOffered) {
  std::vector<DEFINITION> words = {word("first", "noun", "record 0")};
  for (int i = 0; i < 6; ++i) {
    words.push_back(word("XXXX", "noun", "deleted"));
    words.push_back(word("fake", "noun", "false", 'B'));
    for (const char* blank : {"", "   ", "\xFF"}) {
      words.push_back(word(blank, "noun", "a meaning of nothing"));
      words.push_back(word("no-meaning", "noun", blank));
    }
    words.push_back(word(("ok" + std::to_string(i)).c_str(), "noun", "fine"));
  }
  begin(1, words);
  for (game.ROUND = 1; game.ROUND <= 40; ++game.ROUND) {
    ASSERT_TRUE(game.draw_candidates());
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(game.MENUITM[i].str().substr(0, 2), "ok");
  }
}

TEST_F(WordSelectionTest, ThePlayedWordDoesNotComeBackButTheOthersDo) {
  begin(1, numbered_words(3, 2));  // five playable records
  game.choose_word();
  const Integer played = game.CHOICE[1];
  std::set<Integer> offered;
  for (game.ROUND = 2; game.ROUND <= 30; ++game.ROUND) {
    ASSERT_TRUE(game.draw_candidates());
    offered.insert(game.CHOICE.begin() + 1, game.CHOICE.end());
  }
  EXPECT_EQ(offered.size(), 4u);
  EXPECT_FALSE(offered.count(played));
}

// Answers the word menu with "Enter a word of your own." and the dialog with `answers`.
void type_own_word(test_support::ScriptedBackend& keys, std::vector<std::string> answers,
                   std::optional<pc::CellMemory>* at_definition = nullptr) {
  keys.seat_player([&keys, answers, at_definition, n = std::size_t{0}]() mutable {
    if (!pc::machine().cursor().visible()) {
      for (int i = 0; i < 3; ++i) keys.press(k::DOWN);
      keys.press(k::ENTER);
      return;
    }
    if (n + 1 == answers.size() && at_definition) *at_definition = pc::machine().screen();
    keys.type(answers.at(n++) + "\n");
  });
}

TEST_F(WordSelectionTest, NewWordDialog) {
  begin(2, numbered_words(10, 10));
  std::optional<pc::CellMemory> at_definition;
  type_own_word(keys, {"abcdefghijklmnopqrstuvwxyz", "adj", "", "Verb", std::string(90, 'd')},
                &at_definition);
  const auto marks_before = game.FLAGW;
  game.choose_word();
  EXPECT_EQ(game.W, "abcdefghijklmnopqrst");
  EXPECT_EQ(game.PART, "verb");
  EXPECT_EQ(game.TRUEDEF.str(), std::string(80, 'd'));
  // Only the candidates' marks changed; the typed word marks nothing.
  int changed = 0;
  for (int r = 0; r < game.LASTWORD; ++r) changed += game.FLAGW[r] != marks_before[r];
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(marked(100), 0);
  // Each answer ended on the last row and scrolled the text, and so did the definition prompt.
  ASSERT_TRUE(at_definition);
  EXPECT_EQ(border_above(*at_definition, layout::NEW_WORD_WINDOW),
            "╔══════════════════════Define new word ═══════════════════════╗");
  const std::vector<std::string> interior = {" New word?abcdefghijklmnopqrstuvwxyz",
                                             " N/oun or V/erb? adj",
                                             " N/oun or V/erb?",
                                             " N/oun or V/erb? Verb",
                                             "Definition? (up to 70 characters)",
                                             ""};
  for (int r = 0; r < 6; ++r)
    EXPECT_EQ(interior_row(*at_definition, layout::NEW_WORD_WINDOW, r + 1), interior[r])
        << "row " << r + 1;
}

// A word or a definition without text is asked for again: the round needs a real answer that
// someone can pick.
TEST_F(WordSelectionTest, AnOwnWordNeedsAWordAndADefinition) {
  begin(2, numbered_words(10, 10));
  type_own_word(keys, {"", "   ", "quux", "n", "", " ", "a thing of mine"});
  ASSERT_TRUE(game.choose_word());
  EXPECT_EQ(game.W, "quux");
  EXPECT_EQ(game.PART, "noun");
  EXPECT_EQ(game.TRUEDEF, "a thing of mine");
  EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(WordSelectionTest, AStoredDefinitionOf75CharactersIsKeptWhole) {
  begin(2, numbered_words(10, 10));
  type_own_word(keys, {"mine", "n", std::string(75, 'e')});
  game.choose_word();
  EXPECT_EQ(game.PART, "noun");
  EXPECT_EQ(game.TRUEDEF.size(), 75u);
}

// A file running short: the pass offers what is left, and a file with nothing left ends the game
// cleanly instead of drawing for ever.
TEST_F(WordSelectionTest, AFileWithTwoPlayableWordsOffersThoseTwo) {
  begin(1, numbered_words(1, 1));
  ASSERT_TRUE(game.choose_word());
  EXPECT_EQ(game.MENUITM[3], "");
  EXPECT_EQ(game.CHOICE[3], 0);
  std::set<std::string> offered = {game.MENUITM[1].str(), game.MENUITM[2].str()};
  EXPECT_EQ(offered, (std::set<std::string>{"noun1", "verb1"}));
}

TEST_F(WordSelectionTest, ManyRequestsForMoreWordsInASmallFileOfferTheRoundsWordsAgain) {
  begin(2, numbered_words(2, 2));
  std::vector<std::vector<pc::Key>> picks(6, {k::END, k::ENTER});
  picks.push_back({k::ENTER});
  pick(picks);
  ASSERT_TRUE(game.choose_word());
  EXPECT_EQ(menus.size(), 7u);
  for (const auto& shown : menus) EXPECT_FALSE(shown.empty());
  EXPECT_EQ(marked(100), 1);
}

// A word file that counts no whole record but reads without end, as /dev/zero would: the draw
// ends with no word to offer instead of spinning for ever.
TEST_F(WordSelectionTest, AFileOfNoRecordsThatStillReadsHasNoWordToOffer) {
  begin(2, numbered_words(10, 10));
  game.LASTWORD = 0;
  EXPECT_FALSE(game.draw_candidates());
}

TEST_F(WordSelectionTest, AFileWhoseOnlyPlayableRecordIsTheFirstEndsTheGameCleanly) {
  std::vector<DEFINITION> words = {word("first", "noun", "record 0"), word("XXXX", "noun", "gone"),
                                   word("fake", "verb", "false", 'B')};
  GameFolder here(words);
  SeatedPlayers players(keys, {"ann", "bob"}, "5", words);
  bool told = false;
  players.observe = [&](Dialog d) { told = told || d == Dialog::NO_WORDS; };
  start_services(keys);
  EXPECT_EQ(game.run(), 0);
  EXPECT_TRUE(told);
  EXPECT_EQ(players.score_tables.size(), 1u);
  EXPECT_TRUE(game.ENDGAME);
}

// A chooser who answers from elsewhere (a phone): `pick` for the word menu, no word of their own.
class PickOnly final : public Answers {
 public:
  explicit PickOnly(std::optional<Integer> pick) : pick_(pick) {}
  Integer players(const Morv&) override { return 0; }
  std::string name(const Morv&, Integer) override { return ""; }
  std::optional<Integer> word_choice(const Morv&, const Candidates& offered) override {
    candidates = offered;
    return pick_;
  }
  std::optional<Word> own_word(const Morv&) override { return std::nullopt; }
  std::string rewording(const Morv&, const std::string&, const std::string&) override { return ""; }
  PlayerTexts inventions(const Morv&, const std::string&, const std::string&) override {
    return {};
  }
  std::vector<Integer> votes(const Morv&, const std::vector<Ballot>&) override { return {}; }
  void scores_shown(const Morv&) override {}

  Candidates candidates;

 private:
  std::optional<Integer> pick_;
};

// The chooser's answer that brings no word (none, a word of one's own that never comes, a blank
// row of a short file) plays the first candidate, marked played like any other: never record 0,
// and never offered again in the round.
TEST_F(WordSelectionTest, AnAnswerWithoutAWordPlaysTheFirstCandidate) {
  const std::optional<Integer> picks[] = {std::nullopt, OWN_WORD_ITEM, Integer{3}};
  for (const std::optional<Integer>& pick : picks) {
    begin(2, numbered_words(1, 1));  // two candidates: the third row is blank
    PickOnly answers(pick);
    game.answers = &answers;
    ASSERT_TRUE(game.choose_word());
    EXPECT_EQ(game.CHOICE[3], 0);
    EXPECT_TRUE(answers.candidates[2].word.empty());
    EXPECT_EQ(answers.candidates[0].word, game.W.str());
    EXPECT_EQ(game.FLAGW[game.CHOICE[1]], 100) << (pick ? *pick : -1);
    EXPECT_EQ(game.TRUEDEF, "meaning of " + game.W.str());
    game.answers = &game.keyboard;
  }
}

}  // namespace
}  // namespace game
