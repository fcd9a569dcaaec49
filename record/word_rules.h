// What the game makes of a record's contents: the parts of speech a word may be, and which
// records it offers as words to play. The game, the tools and the phones' messages all read them
// from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "pc/cp437.h"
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

// The fields that must hold text (pc::has_text) for a record to be played: a round on a blank word
// or definition asks players to define nothing, and a blank decoy is a row nobody can choose.
struct TextField {
  std::string_view name, text;
};
inline std::array<TextField, 2> text_fields(const DEFINITION& d) {
  return {{{"WORD", d.WORD}, {"DEF", d.DEF}}};
}
inline bool has_text(const DEFINITION& d) {
  return std::ranges::all_of(text_fields(d),
                             [](const TextField& f) { return pc::has_text(f.text); });
}

// Whether a record's own fields let it be offered as a word: neither deleted nor invented, and
// with text in its word and its definition.
inline bool offerable(const DEFINITION& d) {
  return !is_deleted(d) && !is_invented(d) && has_text(d);
}

// Whether a record's definition may stand as a decoy (of its part of speech): not deleted, and
// with text to read. Its word is never shown, so it may be blank.
inline bool decoy_candidate(const DEFINITION& d) {
  return !is_deleted(d) && pc::has_text(d.DEF);
}

// Whether record k of a word file is offered as a word to play: never record 0, never one past
// the usage marks (only the first MAX_RECORDS are drawn), and only when offerable(d).
inline bool offerable_at(std::size_t k, const DEFINITION& d) {
  return k > 0 && k < static_cast<std::size_t>(MAX_RECORDS) && offerable(d);
}

}  // namespace record
