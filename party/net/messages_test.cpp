// The phone's messages: every kind read, and every bad form refused with its reason.
#include "party/net/messages.h"

#include <gtest/gtest.h>

#include "party/net/phone_text.h"

namespace party {
namespace {

// The shortest change to this token, one letter more or a capital, makes it invalid, which the
// refusal cases below use. It must be defined before T, which is built from it at start-up.
const std::string TOKEN(32, 'a');
// The middle of a reply, without braces or outer commas, so that each case can put its type before
// it and its own fields after it.
const std::string T = "\"token\":\"" + TOKEN + "\",\"question\":9";

TEST(PhoneText, CheckedAndConvertedAsTypedKeys) {
  // The inputs are written as bytes to show the encoding exactly. Three times C3 A9 is six bytes
  // but three characters, so a field of 2 keeps two of them, each the single byte 0x82.
  const struct {
    std::string utf8;
    std::size_t field;
    // Nothing stands for text refused as bad UTF-8, which differs from an empty result: the heart
    // is valid and converts to "".
    std::optional<std::string> text;
  } cases[] = {
      {"plain", 10, "plain"},
      {"caf\xC3\xA9", 10, "caf\x82"},               // é is 130 in code page 437
      {"tab\there\nnew\x7F", 20, "tabherenew"},     // controls removed
      {"\xC2\x85next", 10, "next"},                 // a C1 control too
      {"snow\xE2\x98\x83man", 10, "snowman"},       // not in the code page: left out
      {"\xE2\x99\xA5", 10, ""},                     // a glyph of the first 32, not text
      {"abcdefghijklmnop", 10, "abcdefghij"},       // cut to the field
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\x82\x82"},  // the field counts characters
      {"bad\xC3", 10, std::nullopt},                // cut off
      {"\xC0\xAF", 10, std::nullopt},               // overlong
      {"\xFF", 10, std::nullopt},
  };
  // Comparing optionals keeps a refusal apart from an empty text; the input is printed to tell
  // which case failed.
  for (const auto& c : cases) EXPECT_EQ(phone_text(c.utf8, c.field), c.text) << c.utf8;
}

TEST(Messages, EveryKindIsRead) {
  struct Case {
    std::string text;
    Ask ask;
    // 0 for the kinds without a choice, the default that answer_of leaves in place.
    int number;
    // Empty where the kind has no such field. Only the "own" case fills all three, and its
    // definition arrives in the answer's `text`.
    std::string answer_text, word, speech;
  };
  // One reply for each kind. The pick and the vote use the highest numbers allowed, 5 and 7; the
  // refusal cases try 6 and 8. The empty "invent" shows that its text may be blank, unlike the
  // fields of "own".
  const Case replies[] = {
      {"{\"type\":\"pick\"," + T + ",\"item\":5}", Ask::PICK, 5, "", "", ""},
      {"{\"type\":\"own\"," + T +
           ",\"word\":\"zorbit\",\"speech\":\"verb\",\"definition\":\"to orbit\"}",
       Ask::OWN_WORD, 0, "to orbit", "zorbit", "verb"},
      {"{\"type\":\"reword\"," + T + ",\"text\":\"a thing\"}", Ask::REWORD, 0, "a thing", "", ""},
      {"{\"type\":\"invent\"," + T + ",\"text\":\"\"}", Ask::INVENT, 0, "", "", ""},
      {"{\"type\":\"vote\"," + T + ",\"slot\":7}", Ask::VOTE, 7, "", "", ""},
  };
  for (const Case& c : replies) {
    Message message = read_message(c.text);
    // ASSERT leaves the test at once, because std::get on another alternative would throw.
    ASSERT_TRUE(std::holds_alternative<Reply>(message)) << c.text;
    const Reply& reply = std::get<Reply>(message);
    EXPECT_EQ(reply.token, TOKEN);
    EXPECT_EQ(reply.question, 9);
    // The kind is carried by the answer itself, since Reply has no field for the message's type.
    EXPECT_EQ(reply.answer.to, c.ask);
    EXPECT_EQ(reply.answer.number, c.number);
    EXPECT_EQ(reply.answer.text, c.answer_text);
    EXPECT_EQ(reply.answer.word, c.word);
    EXPECT_EQ(reply.answer.speech, c.speech);
  }
  Message join = read_message(R"({"type":"join","room":"ACDEF","name":"Annabelle Lee"})");
  ASSERT_TRUE(std::holds_alternative<Join>(join));
  EXPECT_EQ(std::get<Join>(join).room, "ACDEF");
  EXPECT_EQ(std::get<Join>(join).name, "Annabelle ");  // the name field's 10 characters
  // T also brings a question number, which a "back" does not use: fields that a message does not
  // need are ignored, not refused.
  Message back = read_message("{\"type\":\"back\"," + T + "}");
  ASSERT_TRUE(std::holds_alternative<Back>(back));
  EXPECT_EQ(std::get<Back>(back).token, TOKEN);
  // The same message with hide_code left out and with it set, so that the default is tested beside
  // the given value.
  for (const auto& [text, hide_code] :
       {std::pair{R"({"type":"view","room":"ACDEF"})", false},
        std::pair{R"({"type":"view","room":"ACDEF","hide_code":true})", true}}) {
    AudienceMessage view = read_audience_message(text);
    ASSERT_TRUE(std::holds_alternative<View>(view)) << text;
    EXPECT_EQ(std::get<View>(view).room, "ACDEF");
    EXPECT_EQ(std::get<View>(view).hide_code, hide_code) << text;
  }
}

TEST(Messages, EveryBadFormIsRefusedWithItsReason) {
  // Each input is paired with the exact reason. Where an input has several faults, the reason
  // shows which check comes first: {"type":"cheat"} has no token either, yet is refused for its
  // type. The 20-digit slot becomes a floating-point number in the parser, so it is "not a whole
  // number" and not "out of range". The two objects joined by a NUL need the explicit length of
  // 31, 15 + 1 + 15, since the string would otherwise end at the NUL. In the last case the x's
  // alone fill MESSAGE_LIMIT, and the JSON around them takes it over.
  const std::pair<std::string, std::string> cases[] = {
      {"not json at all", "not JSON"},
      {"{\"type\":\"vote\"", "not JSON"},
      {"[1,2]", "not an object"},
      {"\"vote\"", "not an object"},
      {"{}", "missing type"},
      {"{\"type\":7}", "type is not text"},
      {"{\"type\":\"cheat\"}", "unknown type"},
      {"{\"type\":\"join\",\"name\":\"ann\"}", "missing room"},
      {"{\"type\":\"join\",\"room\":\"ACDEF\"}", "missing name"},
      {"{\"type\":\"join\",\"room\":\"ACDEF\",\"name\":\"  \"}", "name is empty"},
      {"{\"type\":\"join\",\"room\":\"ACDEF\",\"name\":\"\\u0007\"}", "name is empty"},
      {"{\"type\":\"join\",\"room\":5,\"name\":\"ann\"}", "room is not text"},
      {"{\"type\":\"back\"}", "missing token"},
      {"{\"type\":\"back\",\"token\":12}", "token is not text"},
      {"{\"type\":\"back\",\"token\":\"abc\"}", "token is not a token"},
      {"{\"type\":\"back\",\"token\":\"" + std::string(32, 'A') + "\"}", "token is not a token"},
      {"{\"type\":\"back\",\"token\":\"" + std::string(33, 'a') + "\"}", "token is not a token"},
      // Secrets are taken as sent: a control character inside is not left out but refused.
      {"{\"type\":\"back\",\"token\":\"" + std::string(16, 'a') + "\\u0000" + std::string(16, 'a') +
           "\"}",
       "token is not a token"},
      {"{\"type\":\"join\",\"room\":\"AC\\u0000DEF\",\"name\":\"ann\"}", "room is not a room code"},
      {"{\"type\":\"join\",\"room\":\"\\u001bACDEF\",\"name\":\"ann\"}", "room is not a room code"},
      {"{\"type\":\"join\",\"room\":\"acdef\",\"name\":\"ann\"}", "room is not a room code"},
      {"{\"type\":\"join\",\"room\":\"ACDEFH\",\"name\":\"ann\"}", "room is not a room code"},
      {std::string("{\"type\":\"back\"}\0{\"type\":\"join\"}", 31), "not JSON"},
      {"{\"type\":\"pick\"," + T + "}", "missing item"},
      {"{\"type\":\"pick\"," + T + ",\"item\":\"2\"}", "item is not a whole number"},
      {"{\"type\":\"pick\"," + T + ",\"item\":2.5}", "item is not a whole number"},
      {"{\"type\":\"pick\"," + T + ",\"item\":0}", "item is out of range"},
      {"{\"type\":\"pick\"," + T + ",\"item\":6}", "item is out of range"},
      {"{\"type\":\"vote\"," + T + ",\"slot\":8}", "slot is out of range"},
      {"{\"type\":\"vote\"," + T + ",\"slot\":-1}", "slot is out of range"},
      {"{\"type\":\"vote\"," + T + ",\"slot\":99999999999999999999}", "slot is not a whole number"},
      {"{\"type\":\"vote\",\"slot\":1}", "missing token"},
      {"{\"type\":\"vote\",\"token\":\"" + TOKEN + "\",\"slot\":1}", "missing question"},
      {"{\"type\":\"vote\",\"token\":\"" + TOKEN + "\",\"question\":0,\"slot\":1}",
       "question is out of range"},
      {"{\"type\":\"vote\",\"token\":\"" + TOKEN + "\",\"question\":\"1\",\"slot\":1}",
       "question is not a whole number"},
      {"{\"type\":\"invent\"," + T + "}", "missing text"},
      {"{\"type\":\"invent\"," + T + ",\"text\":[]}", "text is not text"},
      {"{\"type\":\"reword\"," + T + ",\"text\":null}", "text is not text"},
      {"{\"type\":\"own\"," + T + ",\"word\":\"w\",\"speech\":\"adj\",\"definition\":\"d\"}",
       "speech is neither noun nor verb"},
      {"{\"type\":\"own\"," + T + ",\"word\":\"\",\"speech\":\"noun\",\"definition\":\"d\"}",
       "word is empty"},
      {"{\"type\":\"own\"," + T + ",\"word\":\"w\",\"speech\":\"noun\",\"definition\":\" \"}",
       "definition is empty"},
      {"{\"type\":\"own\"," + T + ",\"word\":\"w\",\"speech\":\"noun\"}", "missing definition"},
      {"{\"type\":\"invent\"," + T + ",\"text\":\"bad\xC3\"}", "not UTF-8"},
      {"{\"type\":\"invent\"," + T + ",\"text\":\"\\ud800\"}", "not JSON"},  // a lone surrogate
      {"{\"type\":\"invent\"," + T + ",\"text\":\"" + std::string(MESSAGE_LIMIT, 'x') + "\"}",
       "too long"},
  };
  for (const auto& [text, reason] : cases) {
    Message message = read_message(text);
    // A message that was wrongly accepted stops the test here, with its text, before std::get
    // could throw.
    ASSERT_TRUE(std::holds_alternative<Refused>(message)) << text;
    // Compared word for word, because this text is what the phone is told.
    EXPECT_EQ(std::get<Refused>(message).reason, reason) << text;
  }
  // The shared screen's viewers speak on the audience's connections.
  const std::pair<std::string, std::string> viewer_cases[] = {
      {"{\"type\":\"view\"}", "missing room"},
      {"{\"type\":\"view\",\"room\":\"acdef\"}", "room is not a room code"},
      {"{\"type\":\"view\",\"room\":\"ACDEF\",\"hide_code\":1}",
       "hide_code is neither true nor false"},
  };
  // These go through read_audience_message, as read_message knows no "view" and would refuse them
  // all as an unknown type. The number 1 is not taken for true.
  for (const auto& [text, reason] : viewer_cases) {
    AudienceMessage message = read_audience_message(text);
    // AudienceMessage is a different variant from Message but holds the same Refused, so the check
    // is the same as above.
    ASSERT_TRUE(std::holds_alternative<Refused>(message)) << text;
    EXPECT_EQ(std::get<Refused>(message).reason, reason) << text;
  }
}

}  // namespace
}  // namespace party
