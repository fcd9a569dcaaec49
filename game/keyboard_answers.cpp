// The keyboard game's answers, each the game's own dialog for it.
#include "game/keyboard_answers.h"

#include "game/morv.h"
#include "pc/machine.h"

namespace game {

Integer KeyboardAnswers::players(const Morv&) {
  return game_.number_of_players_dialog();
}

// Reads at the cursor and shows no prompt itself, because names_dialog has just written "Name for
// player" with the number in the open window.
std::string KeyboardAnswers::name(const Morv&, Integer) {
  return pc::machine().console().read_line();
}

std::optional<Integer> KeyboardAnswers::word_choice(const Morv&, const Candidates&) {
  Integer choice = 0;
  // The menu has two fixed rows below the candidates, so 5 candidates make 7 rows; the choice
  // comes back through the reference.
  game_.CHOOSEWORDMENU(static_cast<Integer>(game_.NITEMS + 2), choice);
  return choice;
}

std::optional<Word> KeyboardAnswers::own_word(const Morv&) {
  return game_.new_word_dialog();
}

std::string KeyboardAnswers::rewording(const Morv&, const std::string& word,
                                       const std::string& definition) {
  return game_.rephrasing_dialog(word, definition);
}

PlayerTexts KeyboardAnswers::inventions(const Morv&, const std::string&, const std::string&) {
  return game_.invention_dialog();
}

std::vector<Integer> KeyboardAnswers::votes(const Morv&, const std::vector<Ballot>& ballots) {
  std::vector<Integer> cast;
  cast.reserve(ballots.size());
  // Voters are asked one after another, so cast[i] is the vote for ballots[i].
  for (const Ballot& ballot : ballots) cast.push_back(game_.take_vote(ballot.voter));
  return cast;
}

}  // namespace game
