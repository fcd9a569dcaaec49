// The questions of a turn put to the phones, and the shared screen while they answer.
#include "party/phone_answers.h"

#include <nlohmann/json.hpp>

#include "game/morv.h"
#include "party/net/room.h"
#include "pc/cp437.h"
#include "pc/machine.h"

namespace party {
namespace {

using game::Integer;
using game::Morv;
using nlohmann::json;
namespace layout = game::layout;

// The status window: one row across the screen's foot.
constexpr layout::Rect STATUS_WINDOW{2, 24, 79, 24};

std::string utf8(std::string_view cp437) {
  return pc::cp437_to_utf8(cp437);
}

// The players' names; with `room`, those whose phone is not connected marked "(away)".
std::string names(const Morv& game, const std::vector<int>& seats, Room* room = nullptr) {
  // The separator goes in only once text holds something, so there is no leading comma: seats 1
  // and 3 give "Ann, Bob (away)" when the second phone is not connected. No seats give an empty
  // string.
  std::string text;
  for (int seat : seats) {
    if (!text.empty()) text += ", ";
    text += std::string(game.NAM[seat]);
    if (room && !room->connected(seat)) text += " (away)";
  }
  return text;
}

}  // namespace

// The window is left standing and returned; the caller keeps the pointer and must hand it to
// ZAPWIN when the question is over. It has to be displayed before the lines are written, because
// GOTOWIN names no window. Title and lines go to the console as they come, in the game's own
// CP437, so they must not be passed through utf8 first.
screen::WINDOWPTR PhoneAnswers::show_window(const Morv& game, const layout::Rect& rect,
                                            const std::string& title,
                                            const std::vector<std::string>& lines) {
  screen::WINDOWPTR window = layout::make_window(rect, game.WFORE, game.WBACK,
                                                 screen::BORDER_DOUBLE, game.WFORE, game.WBACK);
  if (!title.empty()) screen::TITLEWIN(window, title, game.BARFORE, game.WBACK, 0);
  screen::DISPWIN(window);
  pc::Console& console = pc::machine().console();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Rows in the window count from 1, so lines[0] lands on row 1.
    screen::GOTOWIN(1, static_cast<std::uint8_t>(i + 1));
    console.write(lines[i]);
  }
  return window;
}

// Each pass asks the room for the answers still open, redraws the status line if it changed, then
// sleeps until a key or a wake. The result runs parallel to `seats`: answers[i] belongs to
// seats[i] and is empty if that seat was skipped. With no seats it returns on the first pass
// without waiting.
std::vector<std::optional<Answer>> PhoneAnswers::collect(const Morv& game,
                                                         const std::vector<int>& seats) {
  pc::Machine& pc = pc::machine();
  std::vector<std::optional<Answer>> answers(seats.size());
  // An empty answer alone cannot tell a seat still waited for from one passed over; without this
  // second list the loop would go on waiting after Esc.
  std::vector<bool> skipped(seats.size(), false);
  screen::WINDOWPTR status =
      layout::make_window(STATUS_WINDOW, game.BARFORE, game.BARBACK, screen::BORDER_NONE, 0, 0);
  screen::DISPWIN(status);
  std::string shown;
  for (;;) {
    std::vector<int> waiting, answered;
    for (std::size_t i = 0; i < seats.size(); ++i) {
      // An answer once taken is kept and the room is not asked for it again, so later passes
      // cannot replace it.
      if (!answers[i] && !skipped[i]) answers[i] = room_.answer(seats[i]);
      (answers[i] || skipped[i] ? answered : waiting).push_back(seats[i]);
    }
    if (waiting.empty()) break;
    std::string line = "Waiting for " + names(game, waiting, &room_) + " (Esc: go on without)";
    if (!answered.empty()) line += ".  Done: " + names(game, answered);
    // A wake that changes nothing in the line leaves the screen alone. A phone that drops out or
    // returns does change it, through the "(away)" mark. The line is never empty, so the first
    // pass draws.
    if (line != shown) {
      screen::CLEARWIN(game.BARFORE, game.BARBACK);
      screen::GOTOWIN(1, 1);
      // The status window spans columns 2 to 79, which is 78 cells; a longer list of names is cut
      // there rather than running past the edge.
      pc.console().write(std::string_view(line).substr(0, 78));
      shown = line;
    }
    // A wake without a key also lands here and goes round again, which is how a new answer gets
    // collected. Only Esc falls through to the skipping below.
    if (pc.wait_key_or_wake() != pc::keys::ESC) continue;
    for (std::size_t i = 0; i < seats.size(); ++i) {
      // Answers already in survive Esc. Every other seat is skipped at once, so the next pass
      // finds nobody waiting and the loop ends.
      if (answers[i]) continue;
      skipped[i] = true;
      room_.skip(seats[i]);
    }
  }
  screen::ZAPWIN(status);
  return answers;
}

// The text is converted to UTF-8 here, so callers pass it in CP437; converting it first would
// garble accented letters.
void PhoneAnswers::tell_others(const Morv& game, int except, const std::string& text) {
  for (int seat = 1; seat <= game.NP; ++seat)
    if (seat != except) room_.show(seat, {{"text", utf8(text)}});
}

std::optional<Integer> PhoneAnswers::word_choice(const Morv& game,
                                                 const game::Candidates& candidates) {
  json offered = json::array();
  // These two items are offered even when all the candidates are blank, so the chooser is never
  // left without a choice.
  std::vector<int> items{game::OWN_WORD_ITEM, game::MORE_WORDS_ITEM};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const game::Word& c = candidates[i];
    offered.push_back(
        {{"word", utf8(c.word)}, {"speech", utf8(c.speech)}, {"definition", utf8(c.definition)}});
    // A blank candidate keeps its row in `offered` but cannot be picked, so the numbers still
    // match the positions: "a", "", "b" sends three rows and allows 1 and 3 besides the two fixed
    // items.
    if (!c.word.empty()) items.push_back(static_cast<int>(i + 1));
  }
  const std::string name(game.NAM[game.PL]);
  tell_others(game, game.PL, name + " is choosing a word.");
  room_.show(game.PL, {{"text", "Choose a word"}, {"candidates", offered}}, Ask::PICK, items);
  // One seat in gives exactly one entry out, so front() is valid even when the seat was skipped;
  // the entry is then empty and the caller gets nullopt.
  std::optional<Answer> pick = collect(game, {game.PL}).front();
  if (!pick) return std::nullopt;
  return static_cast<Integer>(pick->number);
}

std::optional<game::Word> PhoneAnswers::own_word(const Morv& game) {
  room_.show(game.PL, {{"text", "A word of your own"}}, Ask::OWN_WORD);
  std::optional<Answer> own = collect(game, {game.PL}).front();
  if (!own) return std::nullopt;
  // The definition travels in the answer's general `text` field; word and part of speech have
  // fields of their own.
  return game::Word{own->word, own->speech, own->text};
}

std::string PhoneAnswers::rewording(const Morv& game, const std::string& word,
                                    const std::string& definition) {
  const std::string name(game.NAM[game.PL]);
  tell_others(game, game.PL, name + " is rewording the definition of " + word + ".");
  // The shared screen names the word but not its definition, since the others are about to invent
  // theirs; the definition goes to the chooser's phone alone. The window stays beneath the status
  // line until collect has returned.
  screen::WINDOWPTR window =
      show_window(game, layout::REPHRASING_WINDOW, "Rephrasing of definition by current player ",
                  {"The word for this round is " + word,
                   name + " is putting its definition in their own words."});
  room_.show(game.PL,
             {{"text", "Put the definition in your own words (leave it empty to keep it)"},
              {"word", utf8(word)},
              {"definition", utf8(definition)}},
             Ask::REWORD);
  std::optional<Answer> reworded = collect(game, {game.PL}).front();
  screen::ZAPWIN(window);
  room_.show(game.PL, {{"text", "The others are inventing definitions."}});
  // A skipped chooser and one who sent an empty text both come back as "", so the caller cannot
  // tell them apart and needs only one rule for keeping the definition.
  return reworded ? reworded->text : "";
}

game::PlayerTexts PhoneAnswers::inventions(const Morv& game, const std::string& word,
                                           const std::string& speech) {
  const std::string question = "Invent a definition for " + word + " (" + speech + ")";
  // Holds the seat behind each place in `answers`, as the chooser's seat leaves a gap. With four
  // players and seat 2 choosing it is {1, 3, 4}, so answers[1] is stored in texts[3]. Entries of
  // the chooser and of skipped seats are left untouched.
  std::vector<int> inventors;
  for (int seat = 1; seat <= game.NP; ++seat) {
    if (seat == game.PL) continue;
    inventors.push_back(seat);
    room_.show(seat, {{"text", utf8(question)}, {"word", utf8(word)}, {"speech", utf8(speech)}},
               Ask::INVENT);
  }
  pc::machine().console().clear();
  screen::WINDOWPTR window =
      show_window(game, layout::INVENTION_WINDOW, "Definitions from other players ",
                  {"The word: " + word + " (" + speech + ")",
                   "Everyone but " + std::string(game.NAM[game.PL]) + ": invent its definition."});
  std::vector<std::optional<Answer>> answers = collect(game, inventors);
  screen::ZAPWIN(window);
  game::PlayerTexts texts;
  for (std::size_t i = 0; i < inventors.size(); ++i)
    if (answers[i]) texts[static_cast<std::size_t>(inventors[i])] = answers[i]->text;
  return texts;
}

// The voting menu stands on the shared screen for all to read while the phones vote; each voter
// is offered the items of their ballot, their own definition left out.
std::vector<Integer> PhoneAnswers::votes(const Morv& game,
                                         const std::vector<game::Ballot>& ballots) {
  screen::MENUPTR menu = game.build_menu(game.NITEMS);
  screen::DISPMNU(menu);
  std::vector<int> voters;
  for (const game::Ballot& ballot : ballots) {
    // A voter without choices is asked nothing, so they must stay out of `voters`; otherwise
    // collect would wait for an answer to a question never put.
    if (ballot.choices.empty()) {
      room_.show(ballot.voter, {{"text", "Nothing to vote for this time."}});
      continue;
    }
    json items = json::array();
    // The slot numbers are those of the menu on the shared screen, not positions in the ballot, so
    // they can have gaps: a voter whose own text is in slot 2 may be offered 1, 3 and 4.
    std::vector<int> slots;
    for (const game::Ballot::Choice& choice : ballot.choices) {
      items.push_back({{"slot", choice.slot}, {"text", utf8(choice.text)}});
      slots.push_back(choice.slot);
    }
    voters.push_back(ballot.voter);
    room_.show(ballot.voter,
               {{"text", utf8("Which is the definition of " + std::string(game.W) + "?")},
                {"items", items}},
               Ask::VOTE, slots);
  }
  if (!game.votes(game.PL)) room_.show(game.PL, {{"text", "The others are voting."}});
  const std::vector<std::optional<Answer>> answers = collect(game, voters);
  // The voters are the ballots with choices, in their order.
  std::vector<Integer> cast;
  std::size_t next = 0;
  for (const game::Ballot& ballot : ballots) {
    // `next` moves on only for ballots that were put to a phone. With choices, none, choices, the
    // three ballots read answers[0], nothing and answers[1], and `cast` still gets one entry per
    // ballot in ballot order. A skipped voter and an empty ballot both give NO_VOTE.
    const std::optional<Answer> vote = ballot.choices.empty() ? std::nullopt : answers[next++];
    cast.push_back(vote ? static_cast<Integer>(vote->number) : game::NO_VOTE);
  }
  screen::ZAPMNU(menu);
  return cast;
}

void PhoneAnswers::scores_shown(const Morv& game) {
  // The winner is asked for only when the game has ended; 0 stands for none and keeps NAM from
  // being read for it below.
  const Integer winner = game.ENDGAME ? game.winner() : Integer{0};
  for (Integer J = 1; J <= game.NP; ++J) {
    json screen = {{"text", game.ENDGAME ? "The game is over." : "Scores after this round"},
                   {"points", game.total(J)},
                   {"needed", game.NWIN}};
    if (winner > 0) screen["winner"] = utf8(game.NAM[winner]);
    room_.show(J, screen);
  }
}

void PhoneAnswers::game_over(const Morv& game) {
  room_.wake_with({});  // the game waits no more
  // Every seat, the lobby's too, where the game has no players yet.
  for (int seat = 1; seat <= room_.seats(); ++seat) {
    nlohmann::json screen = {{"text", "The game is over."}, {"over", true}};
    // The room can have more seats than the game has players, and a total exists only for a
    // player. In the lobby, with NP at 0, no phone is sent points.
    if (seat <= game.NP) screen["points"] = game.total(static_cast<Integer>(seat));
    room_.show(seat, std::move(screen));
  }
}

}  // namespace party
