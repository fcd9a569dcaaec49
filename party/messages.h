// The messages a phone sends, read from their JSON text and checked field by field. Every text
// field comes out as code page 437, cut to the game's field for it. Anything not in one of these
// forms is Refused with the reason, which the phone is told; it changes nothing.
//
//   {"type":"join",   "room":CODE, "name":TEXT}            take a seat
//   {"type":"back",   "token":TOKEN}                        come back to one's seat
//   {"type":"pick",   "token":TOKEN, "item":1..5}           the chooser's word menu
//   {"type":"own",    "token":TOKEN, "word":TEXT, "speech":"noun"|"verb", "definition":TEXT}
//   {"type":"reword", "token":TOKEN, "text":TEXT}           the chooser's rewording
//   {"type":"invent", "token":TOKEN, "text":TEXT}           an invented definition
//   {"type":"vote",   "token":TOKEN, "slot":1..7}           a vote
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "record/definition.h"

namespace party {

// A longer message closes its connection.
constexpr std::size_t MESSAGE_LIMIT = 2048;
constexpr std::size_t NAME_FIELD = 10, WORD_FIELD = record::WORD_WIDTH,
                      DEFINITION_FIELD = record::DEF_WIDTH;
// A seat's token: 128 random bits as 32 lower-case hexadecimal digits.
constexpr std::size_t TOKEN_DIGITS = 32;

// The questions a phone can be asked, and what answers them.
enum class Ask { NOTHING, PICK, OWN_WORD, REWORD, INVENT, VOTE };

struct Answer {
  Ask to = Ask::NOTHING;
  int number = 0;            // PICK: the item; VOTE: the slot
  std::string text;          // REWORD, INVENT: the text; OWN_WORD: the definition
  std::string word, speech;  // OWN_WORD
};

struct Join {
  std::string room, name;
};
struct Back {
  std::string token;
};
struct Reply {
  std::string token;
  Answer answer;
};
struct Refused {
  std::string reason;
};

using Message = std::variant<Refused, Join, Back, Reply>;

Message read_message(std::string_view text);

// The name of a question on the wire: "pick", "own", "reword", "invent", "vote"; "" for NOTHING.
const char* ask_name(Ask ask);

}  // namespace party
