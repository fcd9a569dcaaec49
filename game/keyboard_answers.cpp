// The keyboard game's answers: the game's own dialogs, one player after the other.
#include "game/answers.h"
#include "game/morv.h"

namespace game {
namespace {

class KeyboardAnswers final : public Answers {
 public:
  void players(Morv& game) override { game.players_dialog(); }
  void word_choice(Morv& game, Integer& choice) override {
    game.CHOOSEWORDMENU(static_cast<Integer>(game.NITEMS + 2), choice);
  }
  void own_word(Morv& game) override { game.new_word_dialog(); }
  std::string rewording(Morv& game) override { return game.rephrasing_dialog(); }
  PlayerTexts inventions(Morv& game) override { return game.invention_dialog(); }
  void votes(Morv& game) override {
    for (Integer J = 1; J <= game.NP; ++J)
      if (game.votes(J)) game.take_vote(J);
  }
  void scores_shown(Morv&) override {}
};

}  // namespace

Answers& keyboard_answers() {
  static KeyboardAnswers keyboard;
  return keyboard;
}

}  // namespace game
