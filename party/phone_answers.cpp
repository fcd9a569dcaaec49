// The questions of a turn put to the phones, and the shared screen while they answer.
#include "party/phone_answers.h"

#include <nlohmann/json.hpp>

#include "game/morv.h"
#include "party/room.h"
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
  std::string text;
  for (int seat : seats) {
    if (!text.empty()) text += ", ";
    text += std::string(game.NAM[seat]);
    if (room && !room->connected(seat)) text += " (away)";
  }
  return text;
}

}  // namespace

screen::WINDOWPTR PhoneAnswers::show_window(const Morv& game, const layout::Rect& rect,
                                            const std::string& title,
                                            const std::vector<std::string>& lines) {
  screen::WINDOWPTR window = layout::make_window(rect, game.WFORE, game.WBACK,
                                                 screen::BORDER_DOUBLE, game.WFORE, game.WBACK);
  if (!title.empty()) screen::TITLEWIN(window, title, game.BARFORE, game.WBACK, 0);
  screen::DISPWIN(window);
  pc::Console& console = pc::machine().console();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    screen::GOTOWIN(1, static_cast<std::uint8_t>(i + 1));
    console.write(lines[i]);
  }
  return window;
}

std::vector<std::optional<Answer>> PhoneAnswers::collect(Morv& game,
                                                         const std::vector<int>& seats) {
  pc::Machine& pc = pc::machine();
  std::vector<std::optional<Answer>> answers(seats.size());
  std::vector<bool> skipped(seats.size(), false);
  screen::WINDOWPTR status =
      layout::make_window(STATUS_WINDOW, game.BARFORE, game.BARBACK, screen::BORDER_NONE, 0, 0);
  screen::DISPWIN(status);
  std::string shown;
  for (;;) {
    std::vector<int> waiting, answered;
    for (std::size_t i = 0; i < seats.size(); ++i) {
      if (!answers[i] && !skipped[i]) answers[i] = room_.answer(seats[i]);
      (answers[i] || skipped[i] ? answered : waiting).push_back(seats[i]);
    }
    if (waiting.empty()) break;
    std::string line = "Waiting for " + names(game, waiting, &room_) + " (Esc: go on without)";
    if (!answered.empty()) line += ".  Done: " + names(game, answered);
    if (line != shown) {
      screen::CLEARWIN(game.BARFORE, game.BARBACK);
      screen::GOTOWIN(1, 1);
      pc.console().write(std::string_view(line).substr(0, 78));
      shown = line;
    }
    if (pc.key_waiting(KEY_LOOK_MS) && pc.console().read_key() == pc::keys::ESC)
      for (std::size_t i = 0; i < seats.size(); ++i) skipped[i] = !answers[i];
  }
  screen::ZAPWIN(status);
  return answers;
}

void PhoneAnswers::tell_others(Morv& game, int except, const std::string& text) {
  for (int seat = 1; seat <= game.NP; ++seat)
    if (seat != except) room_.show(seat, {{"text", utf8(text)}});
}

void PhoneAnswers::word_choice(Morv& game, Integer& choice) {
  json candidates = json::array();
  for (int i = 1; i <= 3; ++i) {
    if (game.CHOICE[i] <= 0) {
      candidates.push_back({{"word", ""}, {"speech", ""}, {"definition", ""}});
      continue;
    }
    game.read_record(game.CHOICE[i]);
    candidates.push_back({{"word", utf8(game.DEFREC.WORD)},
                          {"speech", utf8(game.DEFREC.SPEECH)},
                          {"definition", utf8(game.DEFREC.DEF)}});
  }
  const std::string name(game.NAM[game.PL]);
  tell_others(game, game.PL, name + " is choosing a word.");
  room_.show(game.PL, {{"text", "Choose a word"}, {"candidates", candidates}}, Ask::PICK);
  std::optional<Answer> pick = collect(game, {game.PL}).front();
  choice = pick ? static_cast<Integer>(pick->number) : Integer{1};
}

// A skipped chooser keeps the first candidate after all.
void PhoneAnswers::own_word(Morv& game) {
  room_.show(game.PL, {{"text", "A word of your own"}}, Ask::OWN_WORD);
  std::optional<Answer> own = collect(game, {game.PL}).front();
  if (!own) return game.read_record(game.CHOICE[1]);
  game.DEFREC.WORD = own->word;
  game.DEFREC.SPEECH = own->speech;
  game.DEFREC.DEF = own->text;
}

std::string PhoneAnswers::rewording(Morv& game) {
  const std::string name(game.NAM[game.PL]), word(game.DEFREC.WORD);
  tell_others(game, game.PL, name + " is rewording the definition of " + word + ".");
  screen::WINDOWPTR window =
      show_window(game, layout::REPHRASING_WINDOW, "Rephrasing of definition by current player ",
                  {"The word for this round is " + word,
                   name + " is putting its definition in their own words."});
  room_.show(game.PL,
             {{"text", "Put the definition in your own words (leave it empty to keep it)"},
              {"word", utf8(word)},
              {"definition", utf8(game.DEFREC.DEF)}},
             Ask::REWORD);
  std::optional<Answer> reworded = collect(game, {game.PL}).front();
  screen::ZAPWIN(window);
  room_.show(game.PL, {{"text", "The others are inventing definitions."}});
  return reworded ? reworded->text : "";
}

game::PlayerTexts PhoneAnswers::inventions(Morv& game) {
  const std::string word(game.W), speech(game.PART);
  const std::string question = "Invent a definition for " + word + " (" + speech + ")";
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
// is offered the items that they may take, their own definition left out.
void PhoneAnswers::votes(Morv& game) {
  screen::MENUDEFAULTS.DBORTYPE = screen::BORDER_SINGLE;
  screen::MENUPTR menu =
      screen::BUILDMNU(static_cast<std::uint8_t>(game.MC1), static_cast<std::uint8_t>(game.MR1),
                       static_cast<std::uint8_t>(game.MC2), static_cast<std::uint8_t>(game.MR2),
                       game.MENUTITLE, screen::MENUDEFAULTS,
                       std::span(game.MENUITM).subspan(1, static_cast<std::size_t>(game.NITEMS)));
  screen::DISPMNU(menu);
  std::vector<int> voters;
  for (Integer J = 1; J <= game.NP; ++J) {
    if (!game.votes(J)) continue;
    game.GUESS[J] = game::NO_VOTE;
    json items = json::array();
    std::vector<int> slots;
    for (Integer s = 1; s <= game.NITEMS; ++s) {
      if (!game.can_take(J, s)) continue;
      items.push_back({{"slot", s}, {"text", utf8(game.MENUITM[s])}});
      slots.push_back(s);
    }
    if (slots.empty()) {
      room_.show(J, {{"text", "Nothing to vote for this time."}});
      continue;
    }
    voters.push_back(J);
    room_.show(J,
               {{"text", utf8("Which is the definition of " + std::string(game.W) + "?")},
                {"items", items}},
               Ask::VOTE, slots);
  }
  if (!game.votes(game.PL)) room_.show(game.PL, {{"text", "The others are voting."}});
  std::vector<std::optional<Answer>> answers = collect(game, voters);
  for (std::size_t i = 0; i < voters.size(); ++i)
    if (answers[i]) game.GUESS[voters[i]] = static_cast<Integer>(answers[i]->number);
  screen::ZAPMNU(menu);
}

void PhoneAnswers::scores_shown(Morv& game) {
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
  for (Integer J = 1; J <= game.NP; ++J)
    room_.show(J, {{"text", "The game is over."}, {"points", game.total(J)}, {"over", true}});
}

}  // namespace party
