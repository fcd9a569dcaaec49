// The round and its turns, and the first stage of a turn: the chooser picks the word, from three
// candidates drawn at random from the word file or typed in with its definition.
#include <algorithm>
#include <string>

#include "game/layout.h"
#include "game/morv.h"
#include "pc/machine.h"
#include "record/word_rules.h"

namespace game {
namespace {
constexpr Integer PLAYED = 100;  // usage mark of a record played as the word of a turn
}  // namespace

void Morv::PLAYAROUND() {
  ++ROUND;
  offered_.clear();
  for (PL = 1; PL <= NP; ++PL) {
    if (!choose_word()) {
      announce_no_words_left();
      ENDGAME = true;
      return;
    }
    gather_definitions();
    vote_and_score();
  }
}

bool Morv::choose_word() {
  pc::Console& console = pc::machine().console();
  for (int s = 1; s <= MAX_SLOTS; ++s) {
    DEFS[s] = " ";
    WHOSE[s] = 0;
  }
  NITEMS = 3;
  MENUTITLE = "Word selection";
  set_menu_rectangle(layout::word_menu(NITEMS));
  MENUITM[4] = "Enter a word of your own.";
  MENUITM[5] = "Select more words.";
  Integer choice = 0;
  hand_over();  // "Select more words." below stays the chooser's own answer
  do {
    console.clear();
    if (NP > 1) {
      ENTRYWIN = layout::make_window(layout::TURN_WINDOW, BARBACK, PFORE, screen::BORDER_DOUBLE,
                                     PBACK, PFORE);
      screen::DISPWIN(ENTRYWIN);
      screen::GOTOWIN(1, 1);
      console.write_line("Round " + std::to_string(ROUND) + ", player " + std::to_string(PL) +
                         ": " + std::string(NAM[PL]));
      screen::GOTOWIN(1, 3);
      console.write_line("Choose a word...");
    }
    if (!draw_candidates()) {
      screen::ZAPWIN(ENTRYWIN);
      return false;
    }
    if (NP > 1) {
      choice = pick_word();
      screen::ZAPWIN(ENTRYWIN);
    } else {
      choice = 1;
    }
  } while (choice < 1 || choice > OWN_WORD_ITEM);

  // A word of one's own that does not come takes the first candidate, played like any other.
  const std::optional<Word> own = choice == OWN_WORD_ITEM ? answers->own_word(*this) : std::nullopt;
  if (own) {
    DEFREC.WORD = own->word;
    DEFREC.SPEECH = own->speech;
    DEFREC.DEF = own->definition;
    console.clear();
  } else {
    const Integer record = CHOICE[choice == OWN_WORD_ITEM ? 1 : choice];
    read_record(record);
    console.clear();
    FLAGW[record] = PLAYED;
  }
  W = DEFREC.WORD;
  PART = DEFREC.SPEECH;
  TRUEDEF = DEFREC.DEF;
  return true;
}

Integer Morv::pick_word() {
  const std::optional<Integer> pick = answers->word_choice(*this, candidates());
  if (!pick || (*pick >= 1 && *pick <= CANDIDATES && CHOICE[*pick] <= 0)) return 1;
  return *pick;
}

Candidates Morv::candidates() {
  Candidates offered;
  for (Integer i = 1; i <= CANDIDATES; ++i) {
    if (CHOICE[i] <= 0) continue;
    read_record(CHOICE[i]);
    offered[static_cast<std::size_t>(i - 1)] = {
        std::string(DEFREC.WORD), std::string(DEFREC.SPEECH), std::string(DEFREC.DEF)};
  }
  return offered;
}

bool Morv::playable(Integer k) {
  if (FLAGW[k] >= ROUND) return false;
  read_record(k);
  // Record 0 may pass here and is marked when drawn; draw_candidates never keeps it.
  return record::offerable(DEFREC);
}

// Three candidates, each a record not yet drawn this round that is neither deleted nor false.
// Record 0 is never offered, though it is marked when drawn. A file with fewer than three such
// records left takes the other way (draw_from_what_is_left), so the draw always ends.
bool Morv::draw_candidates() {
  // A draw over no records gives record 0: an empty file stops at its read with error 100. A
  // file that counts no whole record and reads all the same has no record to offer either.
  if (LASTWORD == 0) {
    read_record(0);
    return false;
  }
  std::vector<Integer> available;  // the first three found; all of them when fewer
  for (Integer k = 1; k < LASTWORD && available.size() < 3; ++k)
    if (playable(k)) available.push_back(k);
  if (available.size() < 3) return draw_from_what_is_left(available);
  pc::Machine& pc = pc::machine();
  for (int i = 1; i <= 3; ++i) {
    CHOICE[i] = 0;
    do {
      auto c = static_cast<Integer>(pc.random(LASTWORD));
      if (playable(c)) {
        CHOICE[i] = c;
        FLAGW[c] = ROUND;
      }
    } while (CHOICE[i] <= 0);
    MENUITM[i] = DEFREC.WORD;
    offered_.push_back(CHOICE[i]);
  }
  return true;
}

// When the file runs short, the pass offers what is left: the records still available, and the
// words this round has shown already and nobody took. Missing candidates stay blank rows. False
// when there is no word at all.
bool Morv::draw_from_what_is_left(std::vector<Integer> pool) {
  for (Integer k : offered_)
    if (FLAGW[k] == ROUND) pool.push_back(k);
  if (pool.empty()) return false;
  pc::Machine& pc = pc::machine();
  for (int i = 1; i <= 3; ++i) {
    CHOICE[i] = 0;
    MENUITM[i] = "";
    if (pool.empty()) continue;
    auto at = pool.begin() + pc.random(static_cast<int>(pool.size()));
    CHOICE[i] = *at;
    pool.erase(at);
    FLAGW[CHOICE[i]] = ROUND;
    read_record(CHOICE[i]);
    MENUITM[i] = DEFREC.WORD;
    if (std::find(offered_.begin(), offered_.end(), CHOICE[i]) == offered_.end())
      offered_.push_back(CHOICE[i]);
  }
  return true;
}

void Morv::announce_no_words_left() {
  pc::Console& console = pc::machine().console();
  console.clear();
  ENTRYWIN = layout::make_window(layout::NO_WORDS_WINDOW, WFORE, WBACK, screen::BORDER_DOUBLE,
                                 WFORE, WBACK);
  screen::DISPWIN(ENTRYWIN);
  console.write_line("The word file has no more words to play.");
  console.write("Press a key to see the final scores.");
  CH = static_cast<char>(console.read_key().character());
  screen::ZAPWIN(ENTRYWIN);
}

std::optional<Word> Morv::new_word_dialog() {
  pc::Console& console = pc::machine().console();
  ENTRYWIN = layout::make_window(layout::NEW_WORD_WINDOW, WFORE, WBACK, screen::BORDER_DOUBLE,
                                 WFORE, WBACK);
  screen::TITLEWIN(ENTRYWIN, "Define new word ", WFORE, WBACK, 0);
  screen::DISPWIN(ENTRYWIN);
  console.clear();
  // A word or a definition without text would make a round that nobody can win: asked again.
  do {
    screen::GOTOWIN(2, 5);
    console.write("New word?");
    DEFREC.WORD = console.read_line();
  } while (!DEFREC.WORD.has_text());
  do {
    screen::GOTOWIN(2, 6);
    console.write("N/oun or V/erb? ");
    CH = console.read_char();
    if (CH >= 'a' && CH <= 'z') CH = static_cast<char>(CH - 'a' + 'A');
    DEFREC.SPEECH = std::string(1, CH);
  } while (DEFREC.SPEECH != "N" && DEFREC.SPEECH != "V");
  DEFREC.SPEECH = DEFREC.SPEECH == "N" ? record::NOUN : record::VERB;
  // Row 7 lies below the six-row interior, so the cursor stays where the last answer left it.
  screen::GOTOWIN(2, 7);
  do {
    console.write_line("Definition? (up to 70 characters) ");
    DEFREC.DEF = console.read_line();
  } while (!DEFREC.DEF.has_text());
  screen::ZAPWIN(ENTRYWIN);
  return Word{std::string(DEFREC.WORD), std::string(DEFREC.SPEECH), std::string(DEFREC.DEF)};
}

void Morv::set_menu_rectangle(const layout::Rect& menu) {
  MR1 = static_cast<Integer>(menu.top);
  MC1 = static_cast<Integer>(menu.left);
  MR2 = static_cast<Integer>(menu.bottom);
  MC2 = static_cast<Integer>(menu.right);
}

screen::MENUPTR Morv::build_menu(Integer MENUITEMS) const {
  screen::MENUDEFAULTS.DBORTYPE = screen::BORDER_SINGLE;
  return screen::BUILDMNU(static_cast<std::uint8_t>(MC1), static_cast<std::uint8_t>(MR1),
                          static_cast<std::uint8_t>(MC2), static_cast<std::uint8_t>(MR2), MENUTITLE,
                          screen::MENUDEFAULTS,
                          std::span(MENUITM).subspan(1, static_cast<std::size_t>(MENUITEMS)));
}

void Morv::CHOOSEWORDMENU(Integer MENUITEMS, Integer& USRCHOICE) {
  pc::Console& console = pc::machine().console();
  screen::MENUPTR menu = build_menu(MENUITEMS);
  if (!screen::DISPMNU(menu)) {
    console.write_line("Could not display the menu.");
    CH = console.read_char();
    screen::ZAPMNU(menu);
    return;
  }
  screen::KEYS KEY;
  screen::ITEMPTR item =
      screen::READMNU(menu, nullptr, screen::MREMOVE_MNU | screen::MBEEP_UNKNOWN_MNU, KEY);
  USRCHOICE = item ? Integer{item->ROW} : Integer{1};
  screen::ZAPMNU(menu);
}

}  // namespace game
