// The questions of a turn put to the phones, and the shared screen while they answer.
#include "party/phone_answers.h"

#include <algorithm>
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

// Puts each question of a turn to the seats that answer it and turns the replies into values for
// the rules. A question takes one path: a JSON screen is built, show() adds whose turn it is and
// sends it, and collect() blocks until the seats have answered or been skipped. A skipped seat
// comes back as an empty optional, which each method maps to its own fallback. Game text is code
// page 437: it goes raw to the shared console and through utf8() into JSON.
std::string utf8(std::string_view cp437) {
  return pc::cp437_to_utf8(cp437);
}

}  // namespace

// The window is left standing: the caller removes it with ZAPWIN once the answers are in.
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

void PhoneAnswers::show(const Morv& game, int seat, json screen, Ask ask,
                        std::vector<int> choices) {
  room_.show(seat, at_turn(game, std::move(screen), seat), ask, std::move(choices));
}

json PhoneAnswers::at_turn(const Morv& game, json screen, int seat) const {
  // Without a chooser the screen goes out unchanged. The test also keeps seat 0, the audience,
  // from matching PL. With ROUND 2 and PL 3, seat 3 reads "(you)" after the name and the other
  // seats do not.
  if (game.PL > 0)
    screen["turn"] = "Round " + std::to_string(game.ROUND) + ", " + utf8(game.NAM[game.PL]) +
                     (seat == game.PL ? " (you)" : "") + " chooses";
  return screen;
}

json PhoneAnswers::timed(json screen) const {
  // This is the clock's full length, for the phone to show; skipping late seats is left to
  // collect(), which must be called with `timed` true.
  if (clock_) screen["seconds"] = clock_->count();
  return screen;
}

void PhoneAnswers::tell_others(const Morv& game, int except, const std::string& text) {
  for (int seat = 1; seat <= game.NP; ++seat)
    if (seat != except) show(game, seat, {{"text", utf8(text)}});
}

std::optional<Integer> PhoneAnswers::word_choice(const Morv& game,
                                                 const game::Candidates& candidates) {
  json offered = json::array();
  std::vector<int> items{game::OWN_WORD_ITEM, game::MORE_WORDS_ITEM};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const game::Word& c = candidates[i];
    offered.push_back(
        {{"word", utf8(c.word)}, {"speech", utf8(c.speech)}, {"definition", utf8(c.definition)}});
    // An empty candidate is still sent, so positions hold, but it cannot be picked: with the
    // second of three empty, the phone gets three entries, and items 1 and 3 beside the two fixed
    // ones.
    if (!c.word.empty()) items.push_back(static_cast<int>(i + 1));
  }
  const std::string name(game.NAM[game.PL]);
  tell_others(game, game.PL, name + " is choosing a word.");
  show(game, game.PL, {{"text", "Choose a word"}, {"candidates", offered}}, Ask::PICK, items);
  // One seat asked gives one entry, so front() has something to return. The chooser has no time
  // limit, even with a clock.
  std::optional<Answer> pick = collect(game, {game.PL}).front();
  if (!pick) return std::nullopt;
  return static_cast<Integer>(pick->number);
}

std::optional<game::Word> PhoneAnswers::own_word(const Morv& game) {
  show(game, game.PL, {{"text", "A word of your own"}}, Ask::OWN_WORD);
  std::optional<Answer> own = collect(game, {game.PL}).front();
  if (!own) return std::nullopt;
  return game::Word{own->word, own->speech, own->text};
}

std::string PhoneAnswers::rewording(const Morv& game, const std::string& word,
                                    const std::string& definition) {
  const std::string name(game.NAM[game.PL]);
  tell_others(game, game.PL, name + " is rewording the definition of " + word + ".");
  screen::WINDOWPTR window =
      show_window(game, layout::REPHRASING_WINDOW, "Rephrasing of definition by current player ",
                  {"The word for this round is " + word,
                   name + " is putting its definition in their own words."});
  show(game, game.PL,
       {{"text", "Put the definition in your own words (leave it empty to keep it)"},
        {"word", utf8(word)},
        {"definition", utf8(definition)}},
       Ask::REWORD);
  std::optional<Answer> reworded = collect(game, {game.PL}).front();
  screen::ZAPWIN(window);
  // inventions() sends the chooser nothing, so their waiting text is put up here in place of the
  // form.
  show(game, game.PL, {{"text", "The others are inventing definitions."}});
  // A skip and an empty reply both come back as "", which keeps the definition.
  return reworded ? reworded->text : "";
}

game::PlayerTexts PhoneAnswers::inventions(const Morv& game, const std::string& word,
                                           const std::string& speech) {
  const std::string question = "Invent a definition for " + word + " (" + speech + ")";
  std::vector<int> inventors;
  for (int seat = 1; seat <= game.NP; ++seat) {
    if (seat == game.PL) continue;
    inventors.push_back(seat);
    show(game, seat,
         timed({{"text", utf8(question)}, {"word", utf8(word)}, {"speech", utf8(speech)}}),
         Ask::INVENT);
  }
  pc::machine().console().clear();
  screen::WINDOWPTR window =
      show_window(game, layout::INVENTION_WINDOW, "Definitions from other players ",
                  {"The word: " + word + " (" + speech + ")",
                   "Everyone but " + std::string(game.NAM[game.PL]) + ": invent its definition."});
  std::vector<std::optional<Answer>> answers = collect(game, inventors, true);
  screen::ZAPWIN(window);
  game::PlayerTexts texts;
  // Answers follow the order of `inventors`, while texts are indexed by seat. With four players
  // and seat 2 choosing, the inventors are 1, 3 and 4, so answers[1] goes to texts[3]. A skipped
  // seat's entry stays as it was constructed.
  for (std::size_t i = 0; i < inventors.size(); ++i)
    if (answers[i]) texts[static_cast<std::size_t>(inventors[i])] = answers[i]->text;
  return texts;
}

// The voting menu stands on the shared screen for all to read while the phones vote; each voter
// is offered the items of their ballot, their own definition left out, and the audience all the
// items, for as long as the players vote.
std::vector<Integer> PhoneAnswers::votes(const Morv& game,
                                         const std::vector<game::Ballot>& ballots) {
  screen::MENUPTR menu = game.build_menu(game.NITEMS);
  screen::DISPMNU(menu);
  // Converted once here, because this text goes straight into the JSON of both the audience and
  // the voters.
  const std::string question = utf8("Which is the definition of " + std::string(game.W) + "?");
  ask_audience(game, question);
  std::vector<int> voters;
  for (const game::Ballot& ballot : ballots) {
    if (ballot.choices.empty()) {
      show(game, ballot.voter, {{"text", "Nothing to vote for this time."}});
      continue;
    }
    json items = json::array();
    std::vector<int> slots;
    for (const game::Ballot::Choice& choice : ballot.choices) {
      items.push_back({{"slot", choice.slot}, {"text", utf8(choice.text)}});
      slots.push_back(choice.slot);
    }
    voters.push_back(ballot.voter);
    json screen = {{"text", question}, {"items", items}};
    // Slots count from 1, so the search skips entry 0. A match past NITEMS is not on this menu:
    // with NITEMS 5, a definition in slot 4 gives own_slot 4, and one in slot 6 gives no key.
    const auto own = std::find(game.WHOSE.begin() + 1, game.WHOSE.end(), ballot.voter);
    if (own != game.WHOSE.end() && own - game.WHOSE.begin() <= game.NITEMS)
      screen["own_slot"] = own - game.WHOSE.begin();
    show(game, ballot.voter, timed(std::move(screen)), Ask::VOTE, slots);
  }
  if (!game.votes(game.PL)) show(game, game.PL, {{"text", "The others are voting."}});
  const std::vector<std::optional<Answer>> answers = collect(game, voters, true);
  end_audience_vote(game);
  // The voters are the ballots with choices, in their order.
  std::vector<Integer> cast;
  std::size_t next = 0;
  for (const game::Ballot& ballot : ballots) {
    // `next` moves only for ballots that were asked. If seats 1, 3 and 4 have ballots and seat 3's
    // is empty, answers[0] is seat 1's and answers[1] seat 4's, while seat 3 gets NO_VOTE, so
    // `cast` keeps one entry per ballot.
    const std::optional<Answer> vote = ballot.choices.empty() ? std::nullopt : answers[next++];
    cast.push_back(vote ? static_cast<Integer>(vote->number) : game::NO_VOTE);
  }
  screen::ZAPMNU(menu);
  return cast;
}

}  // namespace party
