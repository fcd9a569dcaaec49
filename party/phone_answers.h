// The game's answers from the players' phones. Each question goes to the phones that answer it,
// all at once, with what each may see (the candidates and the real definition to the chooser
// alone); the shared screen shows only what all may see and whom the game waits for. The answers
// go back to the rules in player order, as the keyboard game takes them.
//
// A missing phone never stalls the party: Esc at the keyboard goes on without the players not yet
// answered (an empty invention, a vote that misses; a chooser skipped takes the first word and
// keeps its definition). With a clock, inventions and votes not given in time are skipped so.
// While the game waits, a new phone's claim on an away seat is put to the host (Y or N).
//
// Every screen of a turn tells the phone where the game is (the round and whose word); after
// each turn every phone reads its results, after each round the score table, and at the end the
// winner, which stays when the program has gone.
//
// The answers only read the game; they give back what the phones answered and show windows of
// their own on the shared screen.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "game/answers.h"
#include "game/layout.h"
#include "party/net/messages.h"
#include "pc/keys.h"
#include "screen/window.h"

namespace party {

class Room;

// The longest address the lobby shows on its row, from its text column beside the QR code to the
// window's border.
constexpr std::size_t LOBBY_LINK_ROOM = 42;

class PhoneAnswers final : public game::Answers {
 public:
  // `address` is what the phones open, http://HOST:PORT/ or a proxy's link, of at most
  // LOBBY_LINK_ROOM characters.
  // `clock`, when given, is the time each invention and vote may take.
  PhoneAnswers(Room& room, std::string address, std::optional<std::chrono::seconds> clock = {})
      : room_(room), address_(std::move(address)), clock_(clock) {}

  // The lobby: the QR code, the address and the room code, and the names as they join, until the
  // host presses Enter with one to six seated.
  game::Integer players(const game::Morv& game) override;
  std::string name(const game::Morv& game, game::Integer J) override;
  std::optional<game::Integer> word_choice(const game::Morv& game,
                                           const game::Candidates& candidates) override;
  std::optional<game::Word> own_word(const game::Morv& game) override;
  std::string rewording(const game::Morv& game, const std::string& word,
                        const std::string& definition) override;
  game::PlayerTexts inventions(const game::Morv& game, const std::string& word,
                               const std::string& speech) override;
  std::vector<game::Integer> votes(const game::Morv& game,
                                   const std::vector<game::Ballot>& ballots) override;
  void scores_shown(const game::Morv& game) override;
  void results_shown(const game::Morv& game, const std::vector<std::string>& lines) override;
  // The host goes on with any key; a line on the shared screen says so.
  char go_on(const game::Morv& game) override;

  // Tells every phone that the game is over.
  void game_over(const game::Morv& game);

 private:
  // Waits for the answers of `seats`, or for the host to skip them; a skipped seat's is nothing,
  // and its phone is told. The status window names who has answered and whom the game waits for.
  // Sleeps until a key or the room wakes it.
  // With `timed` and a clock, seats that have not answered when it runs out are skipped.
  std::vector<std::optional<Answer>> collect(const game::Morv& game, const std::vector<int>& seats,
                                             bool timed = false);
  // One wait for a key or the room, at most `limit`; a claim on a seat is settled first.
  std::optional<pc::Key> wait(const game::Morv& game,
                              std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // Asks the host whether the new phone takes `seat`, until they say or the claim is gone.
  void settle_claim(const game::Morv& game, int seat);
  // Shows the seat `screen` with where the game is, and asks it `ask` (Room::show).
  void show(const game::Morv& game, int seat, nlohmann::json screen, Ask ask = Ask::NOTHING,
            std::vector<int> choices = {});
  // `screen` with where the game is: the round and who chooses, marked for `seat` when it is
  // theirs (0: the audience's).
  nlohmann::json at_turn(const game::Morv& game, nlohmann::json screen, int seat = 0) const;
  // The audience's part of a turn (phone_audience.cpp): the voting menu while the players vote,
  // `question` its text; then the line of the results with how many of the audience found the
  // real meaning, written on the shared screen; nothing when no audience phone voted.
  void ask_audience(const game::Morv& game, const std::string& question);
  void end_audience_vote(const game::Morv& game);
  std::optional<std::string> audience_result(const game::Morv& game);
  // The clock's seconds for a timed question's screen.
  nlohmann::json timed(nlohmann::json screen) const;
  // Every seat but `except` is shown `text` and asked nothing.
  void tell_others(const game::Morv& game, int except, const std::string& text);
  // A window of the shared screen over `rect`, titled, with `lines`, shown until removed.
  screen::WINDOWPTR show_window(const game::Morv& game, const game::layout::Rect& rect,
                                const std::string& title, const std::vector<std::string>& lines);

  Room& room_;
  std::string address_;
  std::optional<std::chrono::seconds> clock_;
  std::array<int, record::MOST_PLAYERS + 1> totals_{};  // each player's total before the turn
};

}  // namespace party
