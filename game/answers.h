// Where the game's answers come from. The rules ask through Answers for every answer a player
// gives: how many play and their names, the chooser's pick of a word and a word of their own, the
// rewording, the inventions and the votes. Each question comes with what it asks about and gives
// back only the answer: the rules apply it the same way, in player order, whichever answered. The
// keyboard game answers with its own dialogs (game/keyboard_answers.h); a party on phones answers
// from the network. An answerer may read the game (whose turn, the names, the colours) and show
// windows of its own, but never changes the game's state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/menu_rules.h"

namespace game {

class Morv;
using Integer = std::int16_t;

// Text by player number, 1..6; element 0 is not used.
using PlayerTexts = std::array<std::string, 7>;

// The most characters of a player's name.
constexpr std::size_t NAME_WIDTH = 10;

// The definition slots of a turn, and so the most items of the voting menu.
constexpr int MAX_SLOTS = record::MOST_MENU_ITEMS;

// The word menu: three candidates, then a word of one's own, then more words.
constexpr Integer CANDIDATES = record::CANDIDATES;
constexpr Integer OWN_WORD_ITEM = 4;
constexpr Integer MORE_WORDS_ITEM = 5;

// A word with its part of speech and definition: a candidate of the word menu, or a word of the
// chooser's own. A blank row of the menu (the file running short) has no word.
struct Word {
  std::string word, speech, definition;
};
using Candidates = std::array<Word, CANDIDATES>;

// What one voter may vote for: the slots of the voting menu that they may take, with their text.
struct Ballot {
  struct Choice {
    Integer slot;
    std::string text;
  };
  Integer voter;
  std::vector<Choice> choices;
};

class Answers {
 public:
  virtual ~Answers() = default;

  // How many play, 1..6.
  virtual Integer players(const Morv& game) = 0;
  // Player J's name. The names window stands open with the cursor after "Name for player J: ";
  // the answer is left there on the screen, followed by a line end.
  virtual std::string name(const Morv& game, Integer J) = 0;
  // Chooser PL's pick of the word menu: a candidate with a word, OWN_WORD_ITEM or MORE_WORDS_ITEM;
  // nothing when no pick was made.
  virtual std::optional<Integer> word_choice(const Morv& game, const Candidates& candidates) = 0;
  // A word of the chooser's own, "noun" or "verb", word and definition with text; nothing when
  // none was given.
  virtual std::optional<Word> own_word(const Morv& game) = 0;
  // The chooser's rewording of `definition`; an empty one keeps the definition.
  virtual std::string rewording(const Morv& game, const std::string& word,
                                const std::string& definition) = 0;
  // The invented definition of `word` of every player but the chooser PL.
  virtual PlayerTexts inventions(const Morv& game, const std::string& word,
                                 const std::string& speech) = 0;
  // One vote for each ballot, in its order: a slot among its choices, or NO_VOTE.
  virtual std::vector<Integer> votes(const Morv& game, const std::vector<Ballot>& ballots) = 0;
  // The score table of the round is on the screen; the game ends after it when ENDGAME is set.
  virtual void scores_shown(const Morv& game) = 0;
  // The results of a turn are on the screen, `lines` as the results window shows them; the
  // points of the turn are in SCORE already.
  virtual void results_shown(const Morv&, const std::vector<std::string>& /*lines*/) {}
  // The key that goes on from the results or the score table; by default the next key pressed.
  virtual char go_on(const Morv& game);
};

}  // namespace game
