// Reading a phone's message with nlohmann-json and checking each field.
#include "party/messages.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "party/phone_text.h"
#include "pc/cp437.h"
#include "record/word_rules.h"

namespace party {
namespace {

using nlohmann::json;

// Both directions of the wire use this table: read_message looks up a type in it, ask_name a
// question. NOTHING has no row, so a phone's message can't become a Reply to it. The size must
// match the rows: a spare row would hold a null name, which the comparison in read can't take.
constexpr std::array<std::pair<Ask, const char*>, 5> ASK_NAMES = {{{Ask::PICK, "pick"},
                                                                   {Ask::OWN_WORD, "own"},
                                                                   {Ask::REWORD, "reword"},
                                                                   {Ask::INVENT, "invent"},
                                                                   {Ask::VOTE, "vote"}}};

// Thrown while reading a message, caught once: the reason it is refused.
struct Bad {
  std::string reason;
};

// The result points into the message, so it is good only while that message lives.
const json& field(const json& message, const char* name) {
  auto it = message.find(name);
  if (it == message.end()) throw Bad{std::string("missing ") + name};
  return *it;
}

std::string text_field(const json& message, const char* name, std::size_t width) {
  const json& value = field(message, name);
  if (!value.is_string()) throw Bad{std::string(name) + " is not text"};
  // The parser has checked the UTF-8 already; phone_text checks it again for itself.
  std::optional<std::string> text = phone_text(value.get_ref<const std::string&>(), width);
  if (!text) throw Bad{std::string(name) + " is not UTF-8"};
  return *text;
}

// 3.0 is refused as well as "3", since JSON with a fraction parses as a float. A number too big
// for long long turns negative here and fails `low`, which is 1 for both callers.
int number_field(const json& message, const char* name, int low, int high) {
  const json& value = field(message, name);
  if (!value.is_number_integer()) throw Bad{std::string(name) + " is not a whole number"};
  const auto n = value.get<long long>();
  if (n < low || n > high) throw Bad{std::string(name) + " is out of range"};
  return static_cast<int>(n);
}

std::string token_field(const json& message) {
  // One more than a token's length, so that an overlong token still shows as such: 40 digits are
  // cut to 33 and refused, where a cut to 32 would pass.
  std::string token = text_field(message, "token", TOKEN_DIGITS + 1);
  bool hex = std::all_of(token.begin(), token.end(),
                         [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (token.size() != TOKEN_DIGITS || !hex) throw Bad{"token is not a token"};
  return token;
}

std::string text_with_words(const json& message, const char* name, std::size_t width) {
  std::string text = text_field(message, name, width);
  if (text.find_first_not_of(' ') == std::string::npos) throw Bad{std::string(name) + " is empty"};
  return text;
}

// Fields the question doesn't use keep their defaults.
Answer answer_of(const json& message, Ask ask) {
  Answer answer;
  answer.to = ask;
  switch (ask) {
    case Ask::PICK:
      answer.number = number_field(message, "item", 1, 5);
      break;
    case Ask::OWN_WORD:
      answer.word = text_with_words(message, "word", WORD_FIELD);
      answer.speech = text_field(message, "speech", record::SPEECH_WIDTH);
      if (!record::is_part_of_speech(answer.speech)) throw Bad{"speech is neither noun nor verb"};
      answer.text = text_with_words(message, "definition", DEFINITION_FIELD);
      break;
    case Ask::REWORD:
    case Ask::INVENT:
      // Unlike the parts of an own word, this text may be blank.
      answer.text = text_field(message, "text", DEFINITION_FIELD);
      break;
    case Ask::VOTE:
      answer.number = number_field(message, "slot", 1, 7);
      break;
    case Ask::NOTHING:
      break;
  }
  return answer;
}

// Refusals come out two ways, returned from here or thrown as Bad by the field readers, so call it
// through read_message.
Message read(std::string_view text) {
  if (text.size() > MESSAGE_LIMIT) return Refused{"too long"};
  if (!pc::utf8_code_points(text)) return Refused{"not UTF-8"};
  // The false turns off the parser's exceptions; bad JSON comes back as a discarded value instead.
  const json message = json::parse(text, nullptr, false);
  if (message.is_discarded()) return Refused{"not JSON"};
  if (!message.is_object()) return Refused{"not an object"};
  const json& type = field(message, "type");
  if (!type.is_string()) return Refused{"type is not text"};
  const std::string& name = type.get_ref<const std::string&>();
  if (name == "join") {
    // Braces evaluate left to right, so a bad room is reported before a bad name. In a Reply the
    // token likewise comes before the answer.
    Join join{text_field(message, "room", 8), text_with_words(message, "name", NAME_FIELD)};
    return join;
  }
  if (name == "back") return Back{token_field(message)};
  for (const auto& [ask, wire] : ASK_NAMES)
    if (name == wire) return Reply{token_field(message), answer_of(message, ask)};
  return Refused{"unknown type"};
}

}  // namespace

// Only Bad is caught, so the readers must check a value's type before they take it out: the JSON
// library's own type errors would pass through.
Message read_message(std::string_view text) {
  try {
    return read(text);
  } catch (const Bad& bad) {
    return Refused{bad.reason};
  }
}

const char* ask_name(Ask ask) {
  for (const auto& [known, wire] : ASK_NAMES)
    if (known == ask) return wire;
  return "";
}

}  // namespace party
