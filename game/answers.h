// Where the game's answers come from. The rules ask through Answers for every answer a player
// gives: the players and their names, the chooser's pick of a word and a word of their own, the
// rewording, the inventions and the votes. The keyboard game answers with its own dialogs
// (keyboard_answers()); a party on phones answers from the network. The rules apply what comes
// back the same way, in player order, whichever answered.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

class Morv;
using Integer = std::int16_t;

// Text by player number, 1..6; element 0 is not used.
using PlayerTexts = std::array<std::string, 7>;

class Answers {
 public:
  virtual ~Answers() = default;

  // Sets NP and NAM, and leaves the names window open in ENTRYWIN for the score question.
  virtual void players(Morv& game) = 0;
  // Chooser PL's pick of the word menu MENUITM[1..NITEMS + 2]: a candidate 1..3, 4 for a word of
  // their own, 5 for more words. `choice` keeps its value when no pick was made.
  virtual void word_choice(Morv& game, Integer& choice) = 0;
  // A word of the chooser's own: DEFREC's WORD, SPEECH ("noun" or "verb") and DEF, each with text.
  virtual void own_word(Morv& game) = 0;
  // The chooser's rewording of the real definition DEFREC.DEF; an empty one keeps the file's.
  virtual std::string rewording(Morv& game) = 0;
  // The invented definition of every player but the chooser PL.
  virtual PlayerTexts inventions(Morv& game) = 0;
  // GUESS[J] for every voter J: a slot that can_take(J, slot) allows, or NO_VOTE.
  virtual void votes(Morv& game) = 0;
  // The score table of the round is on the screen; the game ends after it when ENDGAME is set.
  virtual void scores_shown(Morv& game) = 0;
};

// The keyboard game's answers: one dialog after the other at the shared keyboard.
Answers& keyboard_answers();

}  // namespace game
