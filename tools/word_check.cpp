// The checks of morv-words check.
#include "tools/word_check.h"

#include <algorithm>

#include "record/definition.h"

namespace tools {

record::RecordBytes record_at(const std::vector<std::uint8_t>& file, std::size_t k) {
  record::RecordBytes bytes;
  std::copy_n(file.begin() + static_cast<long>(k * record::RECORD_SIZE), bytes.size(),
              bytes.begin());
  return bytes;
}

std::vector<std::string> check_word_file(const std::vector<std::uint8_t>& file,
                                         std::uint64_t size) {
  std::vector<std::string> problems;
  const std::uint64_t records = size / record::RECORD_SIZE;
  if (size % record::RECORD_SIZE != 0)
    problems.push_back("file: " + std::to_string(size) +
                       " bytes is not a whole number of records; the last " +
                       std::to_string(size % record::RECORD_SIZE) + " bytes are never read");
  if (records > static_cast<std::uint64_t>(record::MAX_RECORDS))
    problems.push_back("file: " + std::to_string(records) + " records; only the first " +
                       std::to_string(record::MAX_RECORDS) + " are played");
  const std::size_t checked = std::min<std::size_t>(file.size() / record::RECORD_SIZE,
                                                    static_cast<std::size_t>(record::MAX_RECORDS));
  for (std::size_t k = 0; k < checked; ++k) {
    const record::RecordBytes bytes = record_at(file, k);
    std::string at = "record " + std::to_string(k) + ": ";
    for (const record::StringField& f : record::STRING_FIELDS)
      if (bytes[f.offset] > f.max)
        problems.push_back(at + f.name + " length " + std::to_string(bytes[f.offset]) +
                           " is past its " + std::to_string(f.max) + " characters");
    record::DEFINITION record = record::DEFINITION::decode(bytes);
    if (record.SPEECH != "noun" && record.SPEECH != "verb")
      problems.push_back(at + "part of speech \"" + std::string(record.SPEECH) +
                         "\" is neither noun nor verb");
  }
  return problems;
}

}  // namespace tools
