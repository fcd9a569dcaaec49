// The keyboard game's answers: the game's own dialogs at the shared keyboard, one player after
// the other.
#pragma once

#include "game/answers.h"

namespace game {

class KeyboardAnswers final : public Answers {
 public:
  explicit KeyboardAnswers(Morv& game) : game_(game) {}

  Integer players(const Morv&) override;
  std::string name(const Morv&, Integer J) override;
  std::optional<Integer> word_choice(const Morv&, const Candidates&) override;
  std::optional<Word> own_word(const Morv&) override;
  std::string rewording(const Morv&, const std::string& word,
                        const std::string& definition) override;
  PlayerTexts inventions(const Morv&, const std::string& word, const std::string& speech) override;
  std::vector<Integer> votes(const Morv&, const std::vector<Ballot>& ballots) override;
  void scores_shown(const Morv&) override {}

 private:
  Morv& game_;  // whose dialogs ask
};

}  // namespace game
