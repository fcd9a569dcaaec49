// The strict UTF-8 decoder and the whole-text readings built on it.
#include "pc/utf8.h"

namespace pc {
namespace {

// Decodes `utf8`, handing each code point to `each` in order, up to the first invalid sequence;
// gives where that sequence starts.
template <class EachCodePoint>
std::optional<std::size_t> decode(std::string_view utf8, EachCodePoint each) {
  Utf8Decoder decoder;
  std::size_t start = 0;  // of the sequence being read
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    switch (decoder.feed(static_cast<std::uint8_t>(utf8[i]))) {
      case Utf8Decoder::Step::incomplete:
        break;
      case Utf8Decoder::Step::complete:
        each(decoder.code_point());
        start = i + 1;
        break;
      case Utf8Decoder::Step::invalid:
      case Utf8Decoder::Step::broken_off:
        return start;
    }
  }
  if (decoder.pending()) return start;
  return std::nullopt;
}

}  // namespace

Utf8Decoder::Step Utf8Decoder::feed(std::uint8_t byte) {
  if (left_ == 0) return start(byte);
  if (byte < low_ || byte > high_) {
    left_ = 0;
    return Step::broken_off;
  }
  low_ = 0x80;
  high_ = 0xBF;
  code_point_ = code_point_ << 6 | (byte & 0x3F);
  return --left_ > 0 ? Step::incomplete : Step::complete;
}

Utf8Decoder::Step Utf8Decoder::start(std::uint8_t lead) {
  low_ = 0x80;
  high_ = 0xBF;
  if (lead < 0x80) {
    code_point_ = lead;
    return Step::complete;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    code_point_ = lead & 0x1F;
    left_ = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    code_point_ = lead & 0x0F;
    left_ = 2;
    if (lead == 0xE0) low_ = 0xA0;   // below: an overlong form
    if (lead == 0xED) high_ = 0x9F;  // above: a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    code_point_ = lead & 0x07;
    left_ = 3;
    if (lead == 0xF0) low_ = 0x90;   // below: an overlong form
    if (lead == 0xF4) high_ = 0x8F;  // above: past U+10FFFF
  } else {
    return Step::invalid;  // a continuation byte, C0, C1 or F5..FF
  }
  return Step::incomplete;
}

std::optional<std::u32string> utf8_code_points(std::string_view utf8) {
  std::u32string out;
  if (decode(utf8, [&](char32_t u) { out.push_back(u); })) return std::nullopt;
  return out;
}

std::optional<std::size_t> first_invalid_utf8(std::string_view utf8) {
  return decode(utf8, [](char32_t) {});
}

}  // namespace pc
