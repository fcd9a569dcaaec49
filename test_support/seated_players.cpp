// The headless party.
#include "test_support/seated_players.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "game/morv.h"
#include "pc/machine.h"
#include "screen/menu.h"
#include "test_support/layout_text.h"
#include "test_support/screen_text.h"

namespace test_support {
namespace {

namespace layout = game::layout;
// The menus' places; only their tops and sides are read, which do not grow.
const layout::Rect WORD_MENU = layout::word_menu(3);
const layout::Rect VOTING_MENU = layout::voting_menu(game::MAX_SLOTS);

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Only a first byte from a to z changes: "p1" becomes "P1" (112 - 32 = 80), while a digit or a
// UTF-8 byte stays. Names and definitions pass through here before they are looked for on the
// screen.
std::string capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

std::string row(int r) {
  return test_support::row_text(pc::machine().screen(), r);
}

// The picture has a line break after each row, so a text that runs over two rows is not found.
bool on_screen(const std::string& text) {
  return test_support::screen_picture(pc::machine().screen()).find(text) != std::string::npos;
}

// The text after `marker` on a row, up to the next `end` (or the row's end).
std::string after(const std::string& line, const std::string& marker, const std::string& end = "") {
  // A missing marker and an empty rest both give "". If `end` is not found, the whole rest is
  // kept: "Name for player 2:" with the end ":" gives "2".
  std::size_t at = line.find(marker);
  if (at == std::string::npos) return "";
  std::string rest = line.substr(at + marker.size());
  return trimmed(end.empty() ? rest : rest.substr(0, rest.find(end)));
}

}  // namespace

DEFINITION word(const char* w, const char* speech, const char* def, char bogus) {
  DEFINITION d;
  d.WORD = w;
  d.SPEECH = speech;
  d.DEF = def;
  d.BOGUS = bogus;
  return d;
}

// Nouns and verbs alternate until the shorter kind runs out: 2 nouns and 1 verb give never, noun1,
// verb1, noun2.
std::vector<DEFINITION> numbered_words(int nouns, int verbs) {
  std::vector<DEFINITION> words{word("never", "noun", "record zero is never offered")};
  for (int i = 1; i <= std::max(nouns, verbs); ++i) {
    for (const char* speech : {"noun", "verb"}) {
      if (i > (speech[0] == 'n' ? nouns : verbs)) continue;
      std::string w = speech + std::to_string(i);
      words.push_back(word(w.c_str(), speech, ("meaning of " + w).c_str()));
    }
  }
  return words;
}

void set_up_round_one(Morv& game, test_support::ScriptedBackend& keys,
                      const std::vector<std::string>& names) {
  // All the answers are queued before INITGAME runs, since it reads them as it asks. For the names
  // a and b the keys are "2\na\nb\n5\n", each line break being Enter.
  std::string answers = std::to_string(names.size()) + "\n";
  for (const std::string& name : names) answers += name + "\n";
  keys.type(answers + "5\n");
  game.INITGAME();
  game.ROUND = 1;
  game.PL = 1;
}

std::vector<std::string> numbered_players(int n) {
  std::vector<std::string> names;
  for (int p = 1; p <= n; ++p) names.push_back("p" + std::to_string(p));
  return names;
}

GameFolder::GameFolder(const std::vector<DEFINITION>& words, bool with_title) {
  // mkdtemp writes the unique ending into this array, so it must be modifiable and not a string
  // literal.
  char name[] = "/tmp/morv-game-XXXXXX";
  path_ = mkdtemp(name);
  char here[4096];
  previous_ = getcwd(here, sizeof here);
  std::ofstream file(path_ + "/word1.dat", std::ios::binary);
  for (const DEFINITION& d : words) {
    record::RecordBytes bytes = d.encode();
    file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  file.close();
  if (with_title) {
    std::ofstream title(path_ + "/morv.scr", std::ios::binary);
    for (int cell = 0; cell < 2000; ++cell) title << "T" << '\x1E';
  }
  // The current directory belongs to the whole process, so relative file names everywhere now lead
  // into this folder until the destructor goes back.
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("cannot enter " + path_);
}

// The old directory is restored first, then both files are removed, because rmdir takes only an
// empty folder. A missing morv.scr does no harm, and a failed chdir is printed rather than thrown
// from a destructor.
GameFolder::~GameFolder() {
  if (chdir(previous_.c_str()) != 0) std::perror("chdir");
  std::remove((path_ + "/word1.dat").c_str());
  std::remove((path_ + "/morv.scr").c_str());
  rmdir(path_.c_str());
}

SeatedPlayers::SeatedPlayers(test_support::ScriptedBackend& keys, std::vector<std::string> names,
                             std::string target, const std::vector<DEFINITION>& words)
    : keys_(keys), names_(std::move(names)), target_(std::move(target)) {
  // Bogus records are left out, so meaning_ holds real definitions only; of two records with the
  // same word, the later one wins.
  for (const DEFINITION& d : words)
    if (d.BOGUS != 'B') meaning_[std::string(d.WORD)] = d.DEF;
  invention = [this](int player, const std::string&) {
    return "Made up by " + capitalized(names_[player - 1]);
  };
  // The callback keeps `this`, so the object must stay at its address and be alive at every wait
  // that can call the player; keys_ is a reference and must outlive it too.
  keys_.seat_player([this] { answer(); });
}

// The player whose name stands on `line` just before `text`.
int SeatedPlayers::player_named(const std::string& line, const std::string& text) const {
  // The text follows the name directly, so "P1" is not taken for "P10, press a key". The first
  // match in seating order wins.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (line.find(capitalized(names_[i]) + text) != std::string::npos)
      return static_cast<int>(i) + 1;
  throw std::runtime_error("no player's name on: " + line);
}

// A hidden cursor means a menu. Otherwise the rows at the cursor are tried first, and only then
// texts anywhere on the screen, so a prompt being asked wins over a results or score text still
// standing.
Dialog SeatedPlayers::dialog() const {
  const pc::Cursor& cursor = pc::machine().cursor();
  if (!cursor.visible()) {
    if (row(WORD_MENU.top - 1).find("Word selection") != std::string::npos)
      return Dialog::WORD_MENU;
    if (row(VOTING_MENU.top - 1).find("Choose a definition") != std::string::npos)
      return Dialog::VOTE_MENU;
    return Dialog::UNKNOWN;
  }
  const std::string here = row(cursor.row), above = cursor.row > 1 ? row(cursor.row - 1) : "";
  const std::pair<const std::string*, const char*> asks[] = {
      {&here, "Number of players?"},
      {&here, "Name for player "},
      {&here, "Score needed to win"},
      {&here, "New word?"},
      {&here, "N/oun or V/erb?"},
      {&above, "Definition? (up to 70 characters)"},
      {&above, "Enter your paraphrasing"},
      {&above, ", enter your definition for: "},
      {&here, "press a key when ready to choose"}};
  // This list runs parallel to `asks`: a match at index i returns kinds[i], so a new prompt needs
  // an entry at the same place in both. Index 6, "Enter your paraphrasing", gives REPHRASE.
  const Dialog kinds[] = {Dialog::PLAYERS,  Dialog::NAME,   Dialog::TARGET,
                          Dialog::NEW_WORD, Dialog::SPEECH, Dialog::NEW_DEFINITION,
                          Dialog::REPHRASE, Dialog::INVENT, Dialog::READY};
  for (std::size_t i = 0; i < std::size(asks); ++i)
    if (asks[i].first->find(asks[i].second) != std::string::npos) return kinds[i];
  if (on_screen("Correct choice was")) return Dialog::RESULTS;
  if (on_screen("Scores at end of round")) return Dialog::SCORES;
  if (on_screen("no more words to play")) return Dialog::NO_WORDS;
  if (row(game::layout::VERSION_ROW).find(game::VERSION_TEXT) != std::string::npos)
    return Dialog::TITLE;
  return Dialog::UNKNOWN;
}

// One key towards `row` of the menu on the screen: Down until the bar is there, then Enter.
pc::Key SeatedPlayers::choose_row(int target) {
  const screen::MENUDEFS& d = screen::MENUDEFAULTS;
  const std::uint8_t bar = pc::attribute(d.DBARFORE, d.DBARBACK);
  const bool voting = row(VOTING_MENU.top - 1).find("Choose a definition") != std::string::npos;
  const layout::Rect menu = voting ? VOTING_MENU : WORD_MENU;
  // The selected row is recognised by its bar colours at the menu's left edge; 0 means that no bar
  // was found.
  int at = 0;
  for (int r = 1; r <= game::MAX_SLOTS && !at; ++r)
    if (pc::machine().screen().attr(menu.left, menu.top + r - 1) == bar) at = r;
  // A negative target presses Esc. With the bar on row 1, target 3 takes three waits: Down, Down,
  // Enter. A row that is never reached ends in Enter after 20 counted Downs, so the game cannot go
  // round the menu forever.
  pc::Key key = target < 0                      ? pc::keys::ESC
                : at == target || ++downs_ > 20 ? pc::keys::ENTER
                                                : pc::keys::DOWN;
  keys_.press(key);
  return key;
}

// Runs once for each wait that finds the queue empty and answers just the dialog then showing;
// whatever a later dialog needs, such as the chooser, the voter or the real definition, is kept in
// the members.
void SeatedPlayers::answer() {
  const Dialog asked = dialog();
  // The observer runs before the answer is picked, so it sees the screen untouched and may still
  // change the answer functions.
  observe(asked);
  if (asked != Dialog::WORD_MENU && asked != Dialog::VOTE_MENU) downs_ = 0;
  const pc::Cursor& cursor = pc::machine().cursor();
  const std::string here = row(cursor.row);
  switch (asked) {
    case Dialog::TITLE:
    case Dialog::NO_WORDS:
      keys_.press(pc::keys::ENTER);
      break;
    case Dialog::PLAYERS:
      type(std::to_string(names_.size()));
      break;
    case Dialog::NAME:
      type(names_[std::stoul(after(here, "Name for player ", ":")) - 1]);
      break;
    case Dialog::TARGET:
      type(target_);
      break;
    case Dialog::WORD_MENU: {
      std::string turn = after(row(layout::TURN_WINDOW.top), "player ", ":");
      // With a single player the turn line is not consulted.
      chooser_ = names_.size() == 1 ? 1 : std::stoi(turn.empty() ? "1" : turn);
      choose_row(word_row(chooser_));
      break;
    }
    case Dialog::NEW_WORD:
      // The new word is recorded like one from the file, so that the vote can look up its
      // definition. Answers for the part of speech start at index 1, after the word itself.
      meaning_[own_word[0]] = own_word.back();
      speech_answer_ = 1;
      type(own_word[0]);
      break;
    case Dialog::SPEECH:
      // The last part-of-speech answer repeats when asked again: with {word, "x", "noun",
      // definition} the indices are 1, 2, 2. own_word therefore needs at least three entries.
      type(own_word[std::min(speech_answer_++, own_word.size() - 2)]);
      break;
    case Dialog::NEW_DEFINITION:
      type(own_word.back());
      break;
    case Dialog::REPHRASE:
      // A new turn's inventions start here, so those of the turn before must not be matched in its
      // ballot.
      invented_.clear();
      real_ = rewording(chooser_);
      type(real_);
      break;
    case Dialog::INVENT: {
      std::string line = row(cursor.row - 1);
      int player = player_named(line, ", enter your definition for: ");
      std::string text = invention(player, after(line, ", enter your definition for: ", " ("));
      // Keyed by the capitalized text, as the menu rows are compared; if two players give the same
      // text, the later one is recorded.
      invented_[capitalized(text)] = player;
      type(text);
      break;
    }
    case Dialog::READY: {
      voter_ = player_named(here, ", press a key when ready to choose");
      attempt_ = 0;
      keys_.press(pc::keys::ENTER);
      break;
    }
    case Dialog::VOTE_MENU: {
      if (names_.size() == 1) voter_ = 1;
      // A ballot is made at the first showing, or when the menu is still there after Enter, which
      // means the vote was refused. On the waits between, target_row_ stays fixed while Down moves
      // the bar.
      if (attempt_ == 0 || last_enter_) {
        if (++attempt_ > 10) throw std::runtime_error("the vote was refused ten times");
        VoterView ballot{voter_, attempt_, {}, 0, {}};
        std::string w = after(row(layout::voter_window(VOTING_MENU).top),
                              "enter your choice for definition of ");
        // An empty or single-blank real_ is not greater than " ", so the recorded definition is
        // used instead.
        std::string real = capitalized(real_ > " " ? real_ : meaning_[w]).substr(0, 71);
        const int top = VOTING_MENU.top;
        // The menu's length is found by following its left side down the screen; that line
        // character takes three bytes in UTF-8, hence substr(0, 3).
        for (int r = 1; top + r - 1 <= pc::SCREEN_ROWS - 1 && row(top + r - 1).substr(0, 3) == "│";
             ++r) {
          std::string item = interior_row(pc::machine().screen(), VOTING_MENU, r);
          ballot.items.push_back(item);
          // The first matching row counts as the real one. An invention with the same wording is
          // still entered in invented_by.
          if (!ballot.real && item == trimmed(real)) ballot.real = r;
          auto mine = invented_.find(item);
          if (mine != invented_.end() && !item.empty()) ballot.invented_by[r] = mine->second;
        }
        target_row_ = vote(ballot);
      }
      last_enter_ = choose_row(target_row_) == pc::keys::ENTER;
      break;
    }
    case Dialog::RESULTS:
      ++turns_;
      // Cleared so that a next turn without a rephrasing falls back to the recorded definition.
      real_.clear();
      results.push_back(test_support::screen_picture(pc::machine().screen()));
      keys_.press(pc::keys::ENTER);
      break;
    case Dialog::SCORES:
      score_tables.push_back(test_support::screen_picture(pc::machine().screen()));
      keys_.press(pc::keys::ENTER);
      break;
    case Dialog::UNKNOWN:
      break;  // no answer: the scripted keyboard reports the wait
  }
}

}  // namespace test_support
