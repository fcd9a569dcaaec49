// Definition gathering: free slots, the real definition, invented ones, decoys and the counts.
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

class GatheringTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  Morv game;
  std::optional<GameFolder> folder;

  // A game of `players` on `words`, in round 1, at the start of player 1's turn on `w`.
  void begin(int players, const std::vector<DEFINITION>& words, const char* w = "noun1",
             const char* part = "noun") {
    folder.emplace(words);
    start_services(keys);
    game.OPENFILES();
    set_up_round_one(game, keys, numbered_players(players));
    for (int s = 1; s <= MAX_SLOTS; ++s) {
      game.DEFS[s] = " ";
      game.WHOSE[s] = 0;
    }
    game.W = w;
    game.PART = part;
    game.TRUEDEF = std::string("meaning of ") + w;
    game.DEFREC = word(w, part, game.TRUEDEF.str().c_str());
  }
  int filled() const {
    int n = 0;
    for (int s = 1; s <= game.NRESP; ++s) n += game.DEFS[s] != " ";
    return n;
  }
};

TEST_F(GatheringTest, FindTakesTheNextFreeSlotWrapping) {
  begin(3, numbered_words(3, 3));
  game.N = 2;
  game.DEFS[2] = "real";
  for (int s : {3, 4, 5, 6}) game.DEFS[s] = "taken";
  game.DEFS[7] = " ";
  game.WHOSE[7] = 3;  // a definition typed as one blank still belongs to its player
  for (int i = 0; i < 20; ++i) {
    Integer m;
    game.FIND(m);
    EXPECT_EQ(m, 1);
  }
}

TEST_F(GatheringTest, OnePlayerGetsTheFilesDefinitionAndFourDecoysWithoutAWindow) {
  begin(1, numbered_words(10, 10));
  keys.seat_player([] { ADD_FAILURE() << "a single player's gathering waited"; });
  game.gather_definitions();
  EXPECT_EQ(game.DEFS[game.N], "meaning of noun1");
  EXPECT_EQ(game.WHOSE[game.N], 0);
  EXPECT_EQ(filled(), 5);
  EXPECT_EQ(game.NITEMS, 5);
}

TEST_F(GatheringTest, TheChoosersRewordingOrTheFilesDefinition) {
  const std::pair<std::string, std::string> cases[] = {
      {"a thing one says", "a thing one says"},
      {"", "meaning of noun1"},
      {" ", "meaning of noun1"},
      {"  two blanks", "  two blanks"},
      {std::string(90, 'r'), std::string(80, 'r')},
  };
  for (const auto& [typed, stored] : cases) {
    begin(2, numbered_words(10, 10));
    keys.type(typed + "\n");
    game.take_real_definition();
    EXPECT_EQ(game.DEFS[game.N].str(), stored) << '"' << typed << '"';
  }
}

TEST_F(GatheringTest, TheRephrasingWindow) {
  begin(2, numbered_words(10, 10));
  std::optional<pc::CellMemory> shown;
  keys.seat_player([&] {
    shown = pc::machine().screen();
    keys.type("\n");
  });
  game.take_real_definition();
  ASSERT_TRUE(shown);
  const layout::Rect window = layout::REPHRASING_WINDOW;
  auto repeat = [](int n) {
    std::string line;
    while (n-- > 0) line += "═";
    return line;
  };
  // The title centred over the 73 columns, 15 of the border on either side.
  const std::string title = "Rephrasing of definition by current player ";
  EXPECT_EQ(border_above(*shown, window), "╔" + repeat(15) + title + repeat(15) + "╗");
  EXPECT_EQ(interior_row(*shown, window, 1), "The word for this round is noun1");
  EXPECT_EQ(interior_row(*shown, window, 2), "meaning of noun1");
  EXPECT_EQ(interior_row(*shown, window, 3), "Enter your paraphrasing of this definition:");
  // The real definition stands out.
  EXPECT_EQ(shown->attr(window.left, window.top + 1), pc::attribute(15, 1));
  EXPECT_EQ(shown->attr(window.left, window.top), pc::attribute(14, 1));
  EXPECT_EQ(shown->attr(window.left + 15, window.top - 1), pc::attribute(15, 1));  // the title
  EXPECT_EQ(pc::machine().console().colour(), 0x07);  // the window is gone
}

TEST_F(GatheringTest, TwoPlayersSeekFiveDecoysAndListSevenItems) {
  begin(2, numbered_words(10, 10));
  keys.type("\n");
  game.gather_definitions();
  EXPECT_EQ(filled(), 6);
  EXPECT_EQ(game.NITEMS, 7);
}

TEST_F(GatheringTest, WithDecoysMissingTheMenuStillReachesTheRealSlot) {
  // Only three other nouns left: two players find three of their five decoys.
  for (int attempt = 0; attempt < 20; ++attempt) {
    begin(2, numbered_words(4, 30));
    game.FLAGW[0] = 1;    // drawn this round
    game.FLAGW[1] = 100;  // noun1 is the word being played
    for (int i = 0; i < attempt; ++i) (void)pc::machine().random(7);
    keys.type("\n");
    game.gather_definitions();
    EXPECT_EQ(filled(), 4);
    EXPECT_EQ(game.NITEMS, std::max<Integer>(5, game.N));
  }
}

// A decoy is a definition to read: a deleted record or one whose definition shows nothing is never
// taken.
TEST_F(GatheringTest, DecoysShareThePartOfSpeechAndAreFreshThisRound) {
  std::vector<DEFINITION> words = numbered_words(0, 40);
  words.push_back(word("XXXX", "verb", "deleted verb"));
  words.push_back(word("fake", "verb", "a false verb", 'B'));
  words.push_back(word("used", "verb", "drawn this round"));
  words.push_back(word("noun", "noun", "a noun"));
  for (const char* blank : {"", "  ", "\xFF", "", "  ", "\xFF"})
    words.push_back(word("blank", "verb", blank));
  for (int round = 0; round < 30; ++round) {
    begin(1, words, "verb1", "verb");
    game.FLAGW[43] = 1;
    for (int i = 0; i < round; ++i) (void)pc::machine().random(7);  // other walks
    game.gather_definitions();
    for (int s = 1; s <= game.NRESP; ++s) {
      const std::string def = game.DEFS[s].str();
      EXPECT_TRUE(def.rfind("meaning of verb", 0) == 0 || def == "a false verb") << def;
    }
  }
}

TEST_F(GatheringTest, SixPlayersInventFiveAndOneDecoyFillsTheSeventh) {
  begin(6, numbered_words(10, 10));
  std::vector<std::string> asked;
  keys.seat_player([&] {
    const layout::Rect window = layout::INVENTION_WINDOW;
    // The other players' window: the question on its first row, the answer typed on its last.
    if (pc::machine().cursor().row == window.bottom) {
      asked.push_back(interior_row(pc::machine().screen(), window, 1));
      keys.type("by player " + std::to_string(asked.size() + 1) + "\n");
    } else {
      keys.type("\n");  // the rephrasing
    }
  });
  game.gather_definitions();
  EXPECT_EQ(filled(), 7);
  EXPECT_EQ(game.NITEMS, 7);
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0], "P2, enter your definition for: noun1 (noun)");
  for (int s = 1; s <= 7; ++s) {
    if (game.WHOSE[s]) {
      EXPECT_EQ(game.DEFS[s], "by player " + std::to_string(game.WHOSE[s]));
    }
  }
  int owned = 0;
  for (int s = 1; s <= 7; ++s) owned += game.WHOSE[s] > 0;
  EXPECT_EQ(owned, 5);
}

TEST_F(GatheringTest, AnEmptyOrBlankInventionKeepsItsSlot) {
  begin(3, numbered_words(10, 10));
  int answer = 0;
  keys.seat_player([&] { keys.type(std::vector<std::string>{"\n", "\n", " \n"}.at(answer++)); });
  game.gather_definitions();
  int empty = 0, blank = 0;
  for (int s = 1; s <= 7; ++s) {
    if (game.WHOSE[s] == 2) empty += game.DEFS[s] == "";
    if (game.WHOSE[s] == 3) blank += game.DEFS[s] == " ";
  }
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(blank, 1);  // not overwritten by a decoy
  EXPECT_EQ(game.NITEMS, 7);
}

}  // namespace
}  // namespace game
