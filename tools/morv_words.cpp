// morv-words: builds the word file from its table, lists a word file as a table, checks one.
//
//   morv-words build TABLE WORDFILE
//   morv-words list WORDFILE
//   morv-words check WORDFILE
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "record/definition.h"
#include "tools/word_check.h"
#include "tools/word_file_reader.h"
#include "tools/word_table.h"

namespace {

int usage() {
  std::cerr << "usage: morv-words build TABLE WORDFILE | list WORDFILE | check WORDFILE\n";
  return 2;
}

int build(const std::string& table_name, const std::string& out_name) {
  std::ifstream table(table_name);
  if (!table) {
    std::cerr << table_name << ": cannot open\n";
    return 1;
  }
  std::vector<record::RecordBytes> records;
  int errors = 0, number = 0;
  for (std::string line; std::getline(table, line);) {
    ++number;
    tools::TableLine parsed = tools::parse_table_line(line);
    if (!parsed.record) {
      std::cerr << table_name << ":" << number << ": " << parsed.problem << "\n";
      ++errors;
      continue;
    }
    records.push_back(parsed.record->encode());
  }
  if (records.size() > static_cast<std::size_t>(record::MAX_RECORDS)) {
    std::cerr << table_name << ": " << records.size() << " records; the game plays at most "
              << record::MAX_RECORDS << "\n";
    ++errors;
  }
  if (errors) return 1;
  std::ofstream out(out_name, std::ios::binary);
  for (const record::RecordBytes& r : records)
    out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
  out.close();
  if (!out) {
    std::cerr << out_name << ": cannot write\n";
    return 1;
  }
  return 0;
}

// The records the game plays; a longer file is said to be so.
int list(const std::string& name, const tools::WordFileHead& file) {
  const std::size_t records = file.bytes.size() / record::RECORD_SIZE;
  for (std::size_t k = 0; k < records; ++k)
    std::cout << tools::format_table_line(
                     record::DEFINITION::decode(tools::record_at(file.bytes, k)))
              << "\n";
  if (file.size / record::RECORD_SIZE > records)
    std::cerr << name << ": " << file.size / record::RECORD_SIZE << " records; only the first "
              << records << " are played and listed\n";
  return 0;
}

int check(const std::string& name, const tools::WordFileHead& file) {
  std::vector<std::string> problems = tools::check_word_file(file.bytes, file.size);
  for (const std::string& p : problems) std::cout << name << ": " << p << "\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  if (args.size() != 2 || (args[0] != "list" && args[0] != "check")) return usage();
  std::string problem;
  std::optional<tools::WordFileHead> file = tools::read_word_file(args[1], problem);
  if (!file) {
    std::cerr << "morv-words: " << args[1] << ": " << problem << "\n";
    return 1;
  }
  return args[0] == "list" ? list(args[1], *file) : check(args[1], *file);
}
