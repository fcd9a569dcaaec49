// Fuzzes the reading of a phone's message with arbitrary text.
//
// Properties: a refused message says why; a token is 32 lower-case hexadecimal digits; a reply
// names a question number in range and answers a kind of the table of questions, each field as the
// table has it: a text fits the game's field as code page 437 without control characters (with
// words where it must have them), a part of speech is a noun or a verb, a choice is in 1..limit.
// Read as the audience's, the same text is refused with a reason, or is a join with a room code
// of capitals, or a vote naming a question in range and a slot of the voting menu.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/check.h"
#include "party/net/messages.h"
#include "party/net/secrets.h"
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
    require(reply->question >= 1 && reply->question <= party::LAST_QUESTION,
            "a question number in range");
    const party::QuestionKind* kind = party::question_kind(reply->answer.to);
    require(kind != nullptr, "a reply answers a kind of question");
    for (std::size_t i = 0; i < kind->field_count; ++i) {
      const party::AnswerField& f = kind->fields[i];
      const auto width = static_cast<std::size_t>(f.limit);
      switch (f.kind) {
        case party::Kind::TEXT:
          require_text(reply->answer.*f.text, width, "a text fits its field as plain text");
          break;
        case party::Kind::WORDS:
          require_text(reply->answer.*f.text, width, "a text fits its field as plain text");
          require((reply->answer.*f.text).find_first_not_of(' ') != std::string::npos,
                  "a text that must have words has them");
          break;
        case party::Kind::SPEECH:
          require(record::is_part_of_speech(reply->answer.*f.text), "a noun or a verb");
          break;
        case party::Kind::CHOICE:
          require(reply->answer.*f.number >= 1 && reply->answer.*f.number <= f.limit,
                  "a choice is in range");
          break;
      }
    }
  }
  const party::AudienceMessage audience = party::read_audience_message(text);
  if (const auto* refused = std::get_if<party::Refused>(&audience)) {
    require(!refused->reason.empty(), "a refused audience's message says why");
  } else if (const auto* watch = std::get_if<party::Watch>(&audience)) {
    require(watch->room.size() == party::ROOM_CODE_LETTERS, "a room code has its letters");
    for (char c : watch->room) require(c >= 'A' && c <= 'Z', "a room code is capitals");
  } else if (const auto* view = std::get_if<party::View>(&audience)) {
    require(view->room.size() == party::ROOM_CODE_LETTERS, "a viewer's room code has its letters");
  } else {
    const auto& vote = std::get<party::AudienceVote>(audience);
    require(vote.question >= 1 && vote.question <= party::LAST_QUESTION,
            "an audience's question number in range");
    require(vote.slot >= 1 && vote.slot <= game::MAX_SLOTS, "an audience's slot in range");
  }
  return 0;
}
