// Reading and writing DEFINITION records.
#include "record/definition.h"

#include <algorithm>
#include <string_view>

namespace record {
namespace {

// A length byte above f.max is cut to it: 200 in SPEECH still gives only the 4 characters at
// offsets 22 to 25. The view points into `bytes`, so it must not outlive them.
std::string_view field(const RecordBytes& bytes, const StringField& f) {
  std::size_t n = std::min<std::size_t>(bytes[f.offset], f.max);
  return {reinterpret_cast<const char*>(bytes.data()) + f.offset + 1, n};
}

// Nothing is cut here, so `text` must fit f.max; encode() passes members whose widths are the same
// constants as the table's.
void put_field(RecordBytes& bytes, const StringField& f, std::string_view text) {
  bytes[f.offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(f.offset) + 1);
}

}  // namespace

DEFINITION DEFINITION::decode(const RecordBytes& bytes) {
  DEFINITION d;
  d.WORD = field(bytes, STRING_FIELDS[0]);
  d.SPEECH = field(bytes, STRING_FIELDS[1]);
  d.DEF = field(bytes, STRING_FIELDS[2]);
  d.BOGUS = static_cast<char>(bytes[BOGUS_OFFSET]);
  d.EXTRA = field(bytes, STRING_FIELDS[3]);
  return d;
}

RecordBytes DEFINITION::encode() const {
  // Starts as all zeros, since put_field leaves the rest of a field untouched.
  RecordBytes bytes{};
  put_field(bytes, STRING_FIELDS[0], WORD);
  put_field(bytes, STRING_FIELDS[1], SPEECH);
  put_field(bytes, STRING_FIELDS[2], DEF);
  bytes[BOGUS_OFFSET] = static_cast<std::uint8_t>(BOGUS);
  put_field(bytes, STRING_FIELDS[3], EXTRA);
  return bytes;
}

}  // namespace record
