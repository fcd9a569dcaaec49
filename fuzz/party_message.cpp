// Fuzzes the reading of a phone's message with arbitrary text.
//
// Properties: a refused message says why; every text that comes out fits the game's field for
// it, as code page 437 without control characters; a token is 32 lower-case hexadecimal digits;
// a pick is an item 1..5, a vote a slot 1..7, a word of one's own a noun or a verb.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/check.h"
#include "party/messages.h"
#include "record/word_rules.h"

namespace {

using fuzz::require;

void require_text(const std::string& text, std::size_t field, const char* what) {
  require(text.size() <= field, what);
  for (unsigned char c : text) require(c >= 0x20 && c != 0x7F, what);
}

void require_token(const std::string& token) {
  require(token.size() == party::TOKEN_DIGITS, "a token has 32 digits");
  for (char c : token)
    require((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), "a token is lower-case hex");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const party::Message message = party::read_message(text);
  if (const auto* refused = std::get_if<party::Refused>(&message)) {
    require(!refused->reason.empty(), "a refused message says why");
  } else if (const auto* join = std::get_if<party::Join>(&message)) {
    require_text(join->name, party::NAME_FIELD, "a name fits its field as plain text");
  } else if (const auto* back = std::get_if<party::Back>(&message)) {
    require_token(back->token);
  } else if (const auto* reply = std::get_if<party::Reply>(&message)) {
    require_token(reply->token);
    const party::Answer& answer = reply->answer;
    switch (answer.to) {
      case party::Ask::PICK:
        require(answer.number >= 1 && answer.number <= 5, "a pick is an item 1..5");
        break;
      case party::Ask::VOTE:
        require(answer.number >= 1 && answer.number <= 7, "a vote is a slot 1..7");
        break;
      case party::Ask::OWN_WORD:
        require(record::is_part_of_speech(answer.speech), "a noun or a verb");
        require_text(answer.word, party::WORD_FIELD, "a word fits its field as plain text");
        require_text(answer.text, party::DEFINITION_FIELD, "a definition fits its field");
        break;
      case party::Ask::REWORD:
      case party::Ask::INVENT:
        require_text(answer.text, party::DEFINITION_FIELD, "a text fits its field");
        break;
      case party::Ask::NOTHING:
        require(false, "a reply answers a question");
    }
  }
  return 0;
}
