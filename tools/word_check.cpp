// The checks of morv-words check, shared with morv-words build.
#include "tools/word_check.h"

#include <algorithm>

#include "pc/cp437.h"
#include "record/word_rules.h"

namespace tools {

record::RecordBytes record_at(const std::vector<std::uint8_t>& file, std::size_t k) {
  record::RecordBytes bytes;
  // Record k starts k * RECORD_SIZE bytes in, so record 2 starts at byte 224, and a whole record
  // from there on must lie within `file`.
  std::copy_n(file.begin() + static_cast<long>(k * record::RECORD_SIZE), bytes.size(),
              bytes.begin());
  return bytes;
}

std::vector<std::string> record_problems(const record::RecordBytes& bytes) {
  std::vector<std::string> problems;
  // The length bytes are read raw, before decoding; a length equal to f.max still fits, and one
  // more is a problem.
  for (const record::StringField& f : record::STRING_FIELDS)
    if (bytes[f.offset] > f.max)
      problems.push_back(std::string(f.name) + " length " + std::to_string(bytes[f.offset]) +
                         " is past its " + std::to_string(f.max) + " characters");
  record::DEFINITION record = record::DEFINITION::decode(bytes);
  if (!record::is_part_of_speech(record.SPEECH))
    problems.push_back("part of speech \"" + std::string(record.SPEECH) +
                       "\" is neither noun nor verb");
  // An empty field and one of blanks alone both fail has_text; only the wording tells them apart.
  for (const record::TextField& f : record::text_fields(record))
    if (!pc::has_text(f.text))
      problems.push_back(std::string(f.name) + (f.text.empty() ? " is empty" : " is all blanks"));
  return problems;
}

std::optional<std::string> count_problem(std::uint64_t count) {
  // Exactly MAX_RECORDS is allowed: 4001 records pass and 4002 are reported.
  if (count <= static_cast<std::uint64_t>(record::MAX_RECORDS)) return std::nullopt;
  return std::to_string(count) + " records; only the first " + std::to_string(record::MAX_RECORDS) +
         " are played";
}

std::optional<std::string> nothing_to_play(std::uint64_t count, std::size_t offered) {
  if (offered > 0) return std::nullopt;
  // With 0 or 1 records there is nothing after record 0, so the count itself is the reason; from 2
  // on, the records' contents are.
  if (count < 2)
    return "no word to play: " + std::to_string(count) + (count == 1 ? " record" : " records") +
           ", and the game never offers record 0";
  return "no word to play: every record after record 0 is deleted (XXXX), invented (B) or blank";
}

std::vector<std::string> check_word_file(const std::vector<std::uint8_t>& file,
                                         std::uint64_t size) {
  std::vector<std::string> problems;
  // For example, 230 bytes are two records of 112 and 6 bytes over.
  if (size % record::RECORD_SIZE != 0)
    problems.push_back("file: " + std::to_string(size) +
                       " bytes is not a whole number of records; the last " +
                       std::to_string(size % record::RECORD_SIZE) + " bytes are never read");
  // The division drops a partial last record, and the cap keeps records past the played ones out
  // of the report.
  const std::size_t checked = std::min<std::size_t>(file.size() / record::RECORD_SIZE,
                                                    static_cast<std::size_t>(record::MAX_RECORDS));
  std::size_t offered = 0;
  for (std::size_t k = 0; k < checked; ++k) {
    const record::RecordBytes bytes = record_at(file, k);
    for (const std::string& p : record_problems(bytes))
      problems.push_back("record " + std::to_string(k) + ": " + p);
    offered += record::offerable_at(k, record::DEFINITION::decode(bytes));
  }
  // Counted from `size`, not from `file`, which may hold just the first records: a longer list is
  // still reported with its full count.
  const std::uint64_t count = size / record::RECORD_SIZE;
  // An empty file skips the loop above and is reported here, as 0 records with no word to play.
  for (const std::optional<std::string>& p :
       {count_problem(count), nothing_to_play(count, offered)})
    if (p) problems.push_back("file: " + *p);
  return problems;
}

}  // namespace tools
