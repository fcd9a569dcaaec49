// The messages a phone sends, read from their JSON text and checked field by field. Every text
// field comes out as code page 437, cut to the game's field for it, its control characters left
// out; the room code and a token are taken exactly as sent, and refused unless they are well
// formed. Anything not in one of these forms is Refused with the reason, which the phone is told;
// it changes nothing.
//
//   {"type":"join",   "room":CODE, "name":TEXT}            take a seat
//   {"type":"back",   "token":TOKEN}                        come back to one's seat
//   {"type":KIND,     "token":TOKEN, "question":ID, FIELDS}  an answer to question ID
//
// where KIND and its FIELDS are a row of the table of questions (party/net/questions.h), and ID the
// number the question was shown with. The audience's connections have their own few messages,
// read by read_audience_message; any other, a reply that names a seat's token among them, is
// refused:
//
//   {"type":"join",   "room":CODE}                  watch and vote
//   {"type":"vote",   "question":ID, "slot":N}      the audience's vote on question ID
//   {"type":"view",   "room":CODE, "hide_code":B}   follow the shared screen (/screen); hide_code
//                                                   may be left out: false
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "party/net/questions.h"

namespace party {

// A longer message closes its connection.
constexpr std::size_t MESSAGE_LIMIT = 2048;
constexpr std::size_t NAME_FIELD = game::NAME_WIDTH;
// A seat's token: 128 random bits as 32 lower-case hexadecimal digits.
constexpr std::size_t TOKEN_DIGITS = 32;
// Question numbers run from 1 to this.
constexpr long long LAST_QUESTION = 0x7FFFFFFF;

struct Join {
  std::string room, name;
};
struct Back {
  std::string token;
};
struct Reply {
  std::string token;
  long long question = 0;
  Answer answer;
};
struct View {
  std::string room;
  bool hide_code = false;
};
struct Refused {
  std::string reason;
};

using Message = std::variant<Refused, Join, Back, Reply>;

Message read_message(std::string_view text);

struct Watch {
  std::string room;
};
struct AudienceVote {
  long long question = 0;
  int slot = 0;
};

using AudienceMessage = std::variant<Refused, Watch, AudienceVote, View>;

AudienceMessage read_audience_message(std::string_view text);

}  // namespace party
