// The game's answers from the players' phones. Each question goes to the phones that answer it,
// all at once, with what each may see (the candidates and the real definition to the chooser
// alone); the shared screen shows only what all may see and whom the game waits for. The answers
// go back to the rules in player order, as the keyboard game takes them.
//
// A missing phone never stalls the party: Esc at the keyboard goes on without the players not yet
// answered (an empty invention, a vote that misses; a chooser skipped takes the first word and
// keeps its definition).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/answers.h"
#include "game/layout.h"
#include "party/messages.h"
#include "screen/window.h"

namespace party {

class Room;

// How often the keyboard is looked at while the phones are answering, in milliseconds.
constexpr int KEY_LOOK_MS = 5;

class PhoneAnswers final : public game::Answers {
 public:
  // `address` is what the phones open, http://HOST:PORT/.
  PhoneAnswers(Room& room, std::string address) : room_(room), address_(std::move(address)) {}

  void players(game::Morv& game) override;
  void word_choice(game::Morv& game, game::Integer& choice) override;
  void own_word(game::Morv& game) override;
  std::string rewording(game::Morv& game) override;
  game::PlayerTexts inventions(game::Morv& game) override;
  void votes(game::Morv& game) override;
  void scores_shown(game::Morv& game) override;

  // Tells every phone that the game is over.
  void game_over(const game::Morv& game);

 private:
  // The lobby: the QR code, the address and the room code, and the names as they join, until the
  // host presses Enter with one to six seated.
  void lobby(game::Morv& game);
  // Waits for the answers of `seats`, or for the host to skip them; a skipped seat's is nothing.
  // The status window names who has answered and whom the game waits for.
  std::vector<std::optional<Answer>> collect(game::Morv& game, const std::vector<int>& seats);
  // Every seat but `except` is shown `text` and asked nothing.
  void tell_others(game::Morv& game, int except, const std::string& text);
  // A window of the shared screen over `rect`, titled, with `lines`, shown until removed.
  screen::WINDOWPTR show_window(const game::Morv& game, const game::layout::Rect& rect,
                                const std::string& title, const std::vector<std::string>& lines);

  Room& room_;
  std::string address_;
};

}  // namespace party
