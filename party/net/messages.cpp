// Reading a phone's message with nlohmann-json and checking each field.
#include "party/net/messages.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "party/net/phone_text.h"
#include "party/net/secrets.h"
#include "pc/utf8.h"
#include "record/word_rules.h"

namespace party {
namespace {

using nlohmann::json;

// Thrown while reading a message, caught once: the reason it is refused.
struct Bad {
  std::string reason;
};

// The reference points into `message`, which must outlive it.
const json& field(const json& message, const char* name) {
  auto it = message.find(name);
  if (it == message.end()) throw Bad{std::string("missing ") + name};
  return *it;
}

// The width is applied by phone_text after conversion, so it limits characters of the code page
// and not bytes of UTF-8.
std::string text_field(const json& message, const char* name, std::size_t width) {
  const json& value = field(message, name);
  if (!value.is_string()) throw Bad{std::string(name) + " is not text"};
  // The parser has checked the UTF-8 already; phone_text checks it again for itself.
  std::optional<std::string> text = phone_text(value.get_ref<const std::string&>(), width);
  if (!text) throw Bad{std::string(name) + " is not UTF-8"};
  return *text;
}

long long number_field(const json& message, const char* name, long long low, long long high) {
  const json& value = field(message, name);
  // The parser keeps an integer too large for 64 bits as a floating-point number, so such a value
  // is refused here and not by the range.
  if (!value.is_number_integer()) throw Bad{std::string(name) + " is not a whole number"};
  // An unsigned value above the largest long long turns negative here, and then fails the range,
  // since the callers pass 1 as `low`.
  const auto n = value.get<long long>();
  if (n < low || n > high) throw Bad{std::string(name) + " is out of range"};
  return n;
}

// A secret is compared as it came: exactly `size` characters, each one `allowed`, or refused.
template <typename Allowed>
std::string secret_field(const json& message, const char* name, std::size_t size, Allowed allowed,
                         const char* refusal) {
  const json& value = field(message, name);
  if (!value.is_string()) throw Bad{std::string(name) + " is not text"};
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() != size || !std::all_of(text.begin(), text.end(), allowed)) throw Bad{refusal};
  return text;
}

std::string token_field(const json& message) {
  return secret_field(
      message, "token", TOKEN_DIGITS,
      [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); },
      "token is not a token");
}

std::string room_field(const json& message) {
  return secret_field(
      message, "room", ROOM_CODE_LETTERS, [](char c) { return c >= 'A' && c <= 'Z'; },
      "room is not a room code");
}

// A field that may be left out, false then.
bool flag_field(const json& message, const char* name) {
  auto it = message.find(name);
  // Only a missing field means false; one that is present as null or 0 is refused below.
  if (it == message.end()) return false;
  if (!it->is_boolean()) throw Bad{std::string(name) + " is neither true nor false"};
  return it->get<bool>();
}

std::string text_with_words(const json& message, const char* name, std::size_t width) {
  std::string text = text_field(message, name, width);
  // Tested after phone_text has dropped control characters, so a text made only of those counts as
  // empty too.
  if (text.find_first_not_of(' ') == std::string::npos) throw Bad{std::string(name) + " is empty"};
  return text;
}

std::string speech_field(const json& message, const char* name, std::size_t width) {
  std::string speech = text_field(message, name, width);
  if (!record::is_part_of_speech(speech))
    throw Bad{std::string(name) + " is neither noun nor verb"};
  return speech;
}

// Walks the kind's row in the table of questions. Each row entry holds a pointer to the member of
// Answer that its value goes to, so the table decides where a field lands; members that the row
// does not name keep their defaults. The first bad field throws and ends the walk.
Answer answer_of(const json& message, const QuestionKind& kind) {
  Answer answer;
  answer.to = kind.ask;
  for (std::size_t i = 0; i < kind.field_count; ++i) {
    const AnswerField& f = kind.fields[i];
    // The limit is a width for the three text kinds, but the highest number allowed for a CHOICE,
    // which starts at 1.
    const auto width = static_cast<std::size_t>(f.limit);
    switch (f.kind) {
      case Kind::TEXT:
        answer.*f.text = text_field(message, f.name, width);
        break;
      case Kind::WORDS:
        answer.*f.text = text_with_words(message, f.name, width);
        break;
      case Kind::SPEECH:
        answer.*f.text = speech_field(message, f.name, width);
        break;
      case Kind::CHOICE:
        answer.*f.number = static_cast<int>(number_field(message, f.name, 1, f.limit));
        break;
    }
  }
  return answer;
}

// A message as JSON, an object with a type.
json object_with_type(std::string_view text) {
  // The length is tested first, so that an overlong message costs neither a UTF-8 check nor a
  // parse. Exactly MESSAGE_LIMIT bytes still pass.
  if (text.size() > MESSAGE_LIMIT) throw Bad{"too long"};
  // Checked before the parse so that bad UTF-8 gets its own reason; the parser would report it as
  // "not JSON".
  if (!pc::utf8_code_points(text)) throw Bad{"not UTF-8"};
  // The parser takes a NUL byte for the end of its input and would read no further.
  if (text.find('\0') != std::string_view::npos) throw Bad{"not JSON"};
  // The false turns the parser's exceptions off; a syntax error comes back as a discarded value
  // instead.
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded()) throw Bad{"not JSON"};
  if (!message.is_object()) throw Bad{"not an object"};
  if (!field(message, "type").is_string()) throw Bad{"type is not text"};
  return message;
}

Message read(std::string_view text) {
  const json message = object_with_type(text);
  // `name` refers into `message`. The const operator[] needs the key to exist, which
  // object_with_type has made certain.
  const std::string& name = message["type"].get_ref<const std::string&>();
  if (name == "join") {
    // Braces evaluate from left to right, so a message that lacks both fields is refused for its
    // room.
    Join join{room_field(message), text_with_words(message, "name", NAME_FIELD)};
    return join;
  }
  if (name == "back") return Back{token_field(message)};
  const QuestionKind* kind = question_named(name);
  if (!kind) return Refused{"unknown type"};
  // Type, token, question and then the answer's fields are checked in this order, and the first
  // fault is the reason given.
  std::string token = token_field(message);
  const long long question = number_field(message, "question", 1, LAST_QUESTION);
  return Reply{std::move(token), question, answer_of(message, *kind)};
}

AudienceMessage read_audience(std::string_view text) {
  const json message = object_with_type(text);
  const std::string& name = message["type"].get_ref<const std::string&>();
  // Tested before the type, so a token refuses even a join or a vote that is otherwise well
  // formed.
  if (message.contains("token")) return Refused{"the audience answers for no seat"};
  if (name == "join") return Watch{room_field(message)};
  if (name == "view") return View{room_field(message), flag_field(message, "hide_code")};
  if (name != "vote") return Refused{"unknown type"};
  const long long question = number_field(message, "question", 1, LAST_QUESTION);
  // The slot is read through the same table row as a player's vote, so both share one range; only
  // the number of that answer is kept.
  return AudienceVote{question, answer_of(message, *question_kind(Ask::VOTE)).number};
}

// A message read by `reader`, or Refused with the reason it threw.
template <typename Result>
Result read_or_refuse(Result (*reader)(std::string_view), std::string_view text) {
  // Both variants hold Refused, which lets one template serve both readers. Only Bad is caught;
  // any other exception passes through to the caller.
  try {
    return reader(text);
  } catch (const Bad& bad) {
    return Refused{bad.reason};
  }
}

}  // namespace

Message read_message(std::string_view text) {
  return read_or_refuse(read, text);
}

AudienceMessage read_audience_message(std::string_view text) {
  return read_or_refuse(read_audience, text);
}

}  // namespace party
