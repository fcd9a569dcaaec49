// How the voting menu is filled, by the number of players: its items, the decoys it takes from
// the word file, and the records of one part of speech that a round can use up. The game fills
// its menus by these numbers, and morv-words warns of a word file too small for them.
#pragma once

#include <algorithm>

namespace record {

constexpr int MOST_PLAYERS = 6;
constexpr int MOST_MENU_ITEMS = 7;
constexpr int CANDIDATES = 3;  // the words a chooser is offered at a time

// NRESP: four more items than players, seven at most.
constexpr int menu_items(int players) {
  return std::min(players + 4, MOST_MENU_ITEMS);
}

// The menu holds the real definition and, with three or more players, an invented one from each
// voter; decoys, records of the played word's part of speech, fill the rest.
constexpr int decoys_per_menu(int players) {
  return menu_items(players) - (players > 2 ? players : 1);
}

// What a round of `players` turns can take of one part of speech when every word of the round is
// of it: each turn's candidates, and its decoys, none of them used twice in a round.
constexpr int records_a_round_uses(int players) {
  return players * (CANDIDATES + decoys_per_menu(players));
}

// The records of a part of speech, not deleted, that keep every menu full in a round of any
// number of players, and the number of players that needs the most.
struct FullMenus {
  int records = 0;
  int players = 0;
};
constexpr FullMenus records_for_full_menus() {
  FullMenus most;
  for (int players = 1; players <= MOST_PLAYERS; ++players)
    if (records_a_round_uses(players) > most.records)
      most = {records_a_round_uses(players), players};
  return most;
}

}  // namespace record
