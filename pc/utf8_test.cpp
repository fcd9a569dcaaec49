// The strict UTF-8 decoder, a byte at a time and on whole texts, over one table of cases.
#include "pc/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pc {
namespace {

using Step = Utf8Decoder::Step;

struct Case {
  std::string text;
  std::u32string decoded;  // all the code points, or those before the invalid sequence
  // Where the invalid sequence starts; nothing for valid text.
  std::optional<std::size_t> invalid_from = std::nullopt;
  // The byte at which feeding refuses it, and how (incomplete: the text ended in the middle).
  std::size_t refused_at = 0;
  Step refusal = Step::complete;
};

const std::vector<Case> CASES = {
    // Valid: each length at the ends of its range, and around the surrogates.
    {"", U""},
    {"A\x7F", U"A\x7F"},
    {"\xC2\x80\xDF\xBF", U"\u0080\u07FF"},
    {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", U"\u0800\uD7FF\uE000\uFFFF"},
    {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0010FFFF"},
    {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
    // Overlong forms: C0 and C1 never lead; E0 and F0 refuse a second byte that is too small.
    {"\xC0\xAF", U"", 0, 0, Step::invalid},
    {"x\xC1\xBF", U"x", 1, 1, Step::invalid},
    {"\xE0\x80\xAF", U"", 0, 1, Step::broken_off},
    {"\xE0\x9F\xBF", U"", 0, 1, Step::broken_off},
    {"\xF0\x8F\xBF\xBF", U"", 0, 1, Step::broken_off},
    // Surrogates.
    {"\xED\xA0\x80", U"", 0, 1, Step::broken_off},
    {"ok\xED\xBF\xBF", U"ok", 2, 3, Step::broken_off},
    // Past U+10FFFF: F4 90 is U+110000; F5..FF never lead.
    {"ab\xF4\x90\x80\x80", U"ab", 2, 3, Step::broken_off},
    {"\xF5\x80\x80\x80", U"", 0, 0, Step::invalid},
    {"\xF7\xBF\xBF\xBF", U"", 0, 0, Step::invalid},
    {"\xF8\x88\x80\x80\x80", U"", 0, 0, Step::invalid},
    {"\xFF", U"", 0, 0, Step::invalid},
    // Sequences cut short, by the end or by a byte that cannot continue them.
    {"\xC3", U"", 0, 1, Step::incomplete},
    {"a\xE2\x82", U"a", 1, 3, Step::incomplete},
    {"\xF0\x9F\x98", U"", 0, 3, Step::incomplete},
    {"\xC3(", U"", 0, 1, Step::broken_off},
    {"\xE2\x82\xC3\xA9", U"", 0, 2, Step::broken_off},
    // A continuation byte with no lead.
    {"ab\x80", U"ab", 2, 2, Step::invalid},
    {"\xBF", U"", 0, 0, Step::invalid},
};

std::string hex(const std::string& text) {
  std::string out;
  for (unsigned char c : text)
    out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
  return out;
}

TEST(Utf8Test, WholeTexts) {
  for (const Case& c : CASES) {
    EXPECT_EQ(first_invalid_utf8(c.text), c.invalid_from) << hex(c.text);
    EXPECT_EQ(utf8_code_points(c.text),
              c.invalid_from ? std::nullopt : std::optional<std::u32string>(c.decoded))
        << hex(c.text);
  }
}

TEST(Utf8Test, ByteAtATime) {
  for (const Case& c : CASES) {
    Utf8Decoder decoder;
    std::u32string decoded;
    std::size_t at = 0;
    Step step = Step::complete;
    for (; at < c.text.size(); ++at) {
      step = decoder.feed(static_cast<std::uint8_t>(c.text[at]));
      if (step == Step::complete) decoded.push_back(decoder.code_point());
      if (step == Step::invalid || step == Step::broken_off) break;
    }
    EXPECT_EQ(decoded, c.decoded) << hex(c.text);
    if (!c.invalid_from) {
      EXPECT_FALSE(decoder.pending()) << hex(c.text);
      continue;
    }
    EXPECT_EQ(at, c.refused_at) << hex(c.text);
    EXPECT_EQ(step, c.refusal) << hex(c.text);
    EXPECT_EQ(decoder.pending(), c.refusal == Step::incomplete) << hex(c.text);
  }
}

// A byte that breaks a sequence off starts afresh when fed again; reset drops a pending one.
TEST(Utf8Test, StartsAfreshAfterASequenceIsRefused) {
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.feed(0xC3), Step::incomplete);
  EXPECT_EQ(decoder.feed(0xC3), Step::broken_off);
  EXPECT_EQ(decoder.feed(0xC3), Step::incomplete);
  EXPECT_EQ(decoder.feed(0xA9), Step::complete);
  EXPECT_EQ(decoder.code_point(), U'\u00E9');
  EXPECT_EQ(decoder.feed(0xE2), Step::incomplete);
  decoder.reset();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.feed(0x82), Step::invalid);
  EXPECT_EQ(decoder.feed('a'), Step::complete);
  EXPECT_EQ(decoder.code_point(), U'a');
}

}  // namespace
}  // namespace pc
