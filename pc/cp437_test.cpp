// The code page 437 table and its UTF-8 conversions.
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace pc {
namespace {

TEST(Cp437Test, EveryCharacterHasItsOwnPrintableGlyph) {
  std::set<char32_t> glyphs;
  for (int c = 1; c < 256; ++c) {
    char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << c;
    glyphs.insert(u);
  }
  EXPECT_EQ(glyphs.size(), 255u);
  EXPECT_EQ(cp437_to_unicode(0), U' ');
}

TEST(Cp437Test, KnownGlyphs) {
  EXPECT_EQ(cp437_to_utf8("\x01\x03\xB0\xB1\xB2\x7F\xC9\xCD\xBB\x82"), "☺♥░▒▓⌂╔═╗é");
}

TEST(Cp437Test, Utf8TextConvertsBackWhereTheCodePageHasIt) {
  EXPECT_EQ(utf8_to_cp437("café ñ ü"), std::optional<std::string>("caf\x82 \xA4 \x81"));
  EXPECT_EQ(utf8_to_cp437("€"), std::nullopt);     // not in the code page
  EXPECT_EQ(utf8_to_cp437("\xC3"), std::nullopt);  // cut short
  EXPECT_EQ(utf8_to_cp437("\x80"), std::nullopt);  // no lead byte
  EXPECT_EQ(utf8_to_cp437("\x01"), std::nullopt);  // controls are not text
}

TEST(Cp437Test, EveryGlyphMapsBack) {
  for (int c = 1; c < 256; ++c)
    EXPECT_EQ(glyph_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(c))), c) << c;
  EXPECT_EQ(utf8_to_cp437("☺♦⌂", true), std::optional<std::string>("\x01\x04\x7F"));
}

}  // namespace
}  // namespace pc
