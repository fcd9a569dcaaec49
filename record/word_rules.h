// What the game makes of a record's contents: the parts of speech a word may be, and which
// records it offers as words to play. The game, the tools and the phones' messages all read them
// from here.
#pragma once

#include <cstddef>
#include <string_view>

#include "record/definition.h"

namespace record {

constexpr std::string_view NOUN = "noun", VERB = "verb";

constexpr bool is_part_of_speech(std::string_view speech) {
  return speech == NOUN || speech == VERB;
}

// A record whose WORD is "XXXX" has been deleted: it is neither offered nor used as a decoy.
constexpr std::string_view DELETED_WORD = "XXXX";
// BOGUS holds this mark when DEF is an invented, false definition: a decoy, never a word to play.
constexpr char INVENTED_MARK = 'B';

inline bool is_deleted(const DEFINITION& d) {
  return d.WORD == DELETED_WORD;
}
inline bool is_invented(const DEFINITION& d) {
  return d.BOGUS == INVENTED_MARK;
}

// Whether a record's own fields let it be offered as a word: neither deleted nor invented.
inline bool offerable(const DEFINITION& d) {
  return !is_deleted(d) && !is_invented(d);
}

// Whether record k of a word file is offered as a word to play: never record 0, never one past
// the usage marks (only the first MAX_RECORDS are drawn), and only when offerable(d).
inline bool offerable_at(std::size_t k, const DEFINITION& d) {
  return k > 0 && k < static_cast<std::size_t>(MAX_RECORDS) && offerable(d);
}

}  // namespace record
