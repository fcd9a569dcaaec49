// The shared screen while the game waits for the phones or for the host: the status line at the
// screen's foot, the clock, and the host's word on a new phone's claim on a seat.
#include <algorithm>

#include "game/morv.h"
#include "party/net/room.h"
#include "party/phone_answers.h"
#include "pc/machine.h"

namespace party {
namespace {

using game::Morv;
namespace layout = game::layout;
using std::chrono::milliseconds;

// The status line: one row across the screen's foot.
constexpr layout::Rect STATUS_WINDOW{2, 24, 79, 24};
constexpr layout::Rect CLAIM_WINDOW{15, 10, 65, 12};
// How often the status line's count of the clock is drawn again.
constexpr milliseconds CLOCK_TICK{1000};

// The players' names; with `room`, those whose phone is not connected marked "(away)".
std::string names(const Morv& game, const std::vector<int>& seats, Room* room = nullptr) {
  std::string text;
  for (int seat : seats) {
    if (!text.empty()) text += ", ";
    text += std::string(game.NAM[seat]);
    if (room && !room->connected(seat)) text += " (away)";
  }
  return text;
}

// A status line over the screen's foot, shown until removed.
screen::WINDOWPTR status_line(const Morv& game) {
  screen::WINDOWPTR status =
      layout::make_window(STATUS_WINDOW, game.BARFORE, game.BARBACK, screen::BORDER_NONE, 0, 0);
  screen::DISPWIN(status);
  return status;
}

// CLEARWIN and GOTOWIN name no window, so the status window must be the current one when this is
// called.
void write_status(const Morv& game, const std::string& line) {
  screen::CLEARWIN(game.BARFORE, game.BARBACK);
  screen::GOTOWIN(1, 1);
  pc::machine().console().write(std::string_view(line).substr(0, 78));
}

}  // namespace

// An empty result means a wake, a limit run out or a claim just settled, so callers must loop and
// look at their state again. The limit does not bound the host's decision on a claim.
std::optional<pc::Key> PhoneAnswers::wait(const Morv& game, std::optional<milliseconds> limit) {
  if (std::optional<int> seat = room_.claim()) {
    settle_claim(game, *seat);
    return std::nullopt;
  }
  return pc::machine().wait_key_or_wake(limit);
}

void PhoneAnswers::settle_claim(const Morv& game, int seat) {
  const std::string name(game.NAM[seat]);
  screen::WINDOWPTR window = show_window(game, CLAIM_WINDOW, "A new phone ",
                                         {"A new phone asks for " + name + "'s seat.",
                                          "Y: hand it the seat   N: keep the seat as it is"});
  // The loop ends when the room no longer holds a claim on this seat, whether the host settled it
  // or it went away. A claim on another seat ends it too and is met at the next wait.
  while (room_.claim() == seat) {
    const std::optional<pc::Key> key = pc::machine().wait_key_or_wake();
    if (!key) continue;
    const char answer = static_cast<char>(key->character());
    // Esc counts as no here, since only y or Y passes true. The key is used up by the question, so
    // it does not also skip the players collect is waiting for. Other keys are ignored.
    if (answer == 'y' || answer == 'Y' || answer == 'n' || answer == 'N' || *key == pc::keys::ESC)
      room_.settle_claim(answer == 'y' || answer == 'Y');
  }
  screen::ZAPWIN(window);
}

std::vector<std::optional<Answer>> PhoneAnswers::collect(const Morv& game,
                                                         const std::vector<int>& seats,
                                                         bool timed) {
  std::vector<std::optional<Answer>> answers(seats.size());
  std::vector<bool> skipped(seats.size(), false);
  std::optional<Clock::time_point> deadline;
  // The deadline is set once, before the loop, so time spent on settling a claim counts against
  // the players.
  if (timed && clock_) deadline = Clock::now() + *clock_;
  screen::WINDOWPTR status = status_line(game);
  std::string shown;
  for (;;) {
    std::vector<int> waiting, answered;
    for (std::size_t i = 0; i < seats.size(); ++i) {
      if (!answers[i] && !skipped[i]) answers[i] = room_.answer(seats[i]);
      (answers[i] || skipped[i] ? answered : waiting).push_back(seats[i]);
    }
    if (waiting.empty()) break;
    std::optional<milliseconds> limit;
    std::string line = "Waiting for " + names(game, waiting, &room_);
    if (deadline) {
      // Rounded up, so that 0.4 s left still reads 1 and 0 appears only when the time is gone; the
      // max keeps a late pass from showing a negative count.
      const auto left = std::chrono::ceil<std::chrono::seconds>(*deadline - Clock::now());
      line += " (" + std::to_string(std::max<long long>(left.count(), 0)) + " s; Esc: go on)";
      // Sleeps at most one tick so that the count keeps moving, and less near the end: 29.2 s left
      // gives 1000 ms, 0.4 s gives 400 ms. A deadline already past gives 0, not a negative wait.
      limit = std::clamp(std::chrono::duration_cast<milliseconds>(*deadline - Clock::now()),
                         milliseconds(0), CLOCK_TICK);
    } else {
      line += " (Esc: go on without)";
    }
    if (!answered.empty()) line += ".  Done: " + names(game, answered);
    if (line != shown) {
      write_status(game, line);
      shown = line;
    }
    // Tested before waiting, so when time is up no key is waited for and the open seats are
    // skipped just as for Esc. Answers were polled at the top of this pass, so those found there
    // still count.
    const bool out_of_time = deadline && Clock::now() >= *deadline;
    if (!out_of_time && wait(game, limit) != pc::keys::ESC) continue;
    for (std::size_t i = 0; i < seats.size(); ++i) {
      if (answers[i]) continue;
      skipped[i] = true;
      room_.skip(seats[i]);
    }
  }
  screen::ZAPWIN(status);
  return answers;
}

char PhoneAnswers::go_on(const Morv& game) {
  screen::WINDOWPTR status = status_line(game);
  write_status(game, "The host goes on: press any key.");
  // A wake or a settled claim leaves this empty and the wait is repeated, so the Y or N given to a
  // claim does not also move the game on. After the loop there is a key to read.
  std::optional<pc::Key> key;
  while (!key) key = wait(game);
  screen::ZAPWIN(status);
  return static_cast<char>(key->character());
}

}  // namespace party
