// morv-words: builds the word file from its table, lists a word file as a table, checks one.
// A build writes its word file whole or not at all; every failure is reported and exits 1.
#include <iostream>
#include <optional>
#include <span>
#include <string>

#include "record/definition.h"
#include "tools/file_reader.h"
#include "tools/replace_file.h"
#include "tools/tool.h"
#include "tools/word_build.h"
#include "tools/word_check.h"
#include "tools/word_supply.h"
#include "tools/word_table.h"

namespace {

const tools::Tool TOOL = {
    "morv-words",
    "usage: morv-words build TABLE WORDFILE   make the word file from a table\n"
    "       morv-words list WORDFILE          print a word file as a table\n"
    "       morv-words check WORDFILE         report what the game would misread\n"};

// Far more than a table of 4001 records of the longest fields takes, comments included.
constexpr std::uint64_t TABLE_LIMIT = 16 << 20;
constexpr std::uint64_t WORD_FILE_LIMIT = record::MAX_RECORDS * record::RECORD_SIZE;

int build(const std::string& table_name, const std::string& out_name) {
  std::string problem;
  std::optional<tools::FileHead> table = tools::read_file_head(table_name, TABLE_LIMIT, problem);
  if (!table) return tools::fail(TOOL, table_name, problem);
  if (table->size > TABLE_LIMIT)
    return tools::fail(TOOL, table_name, "larger than 16 MiB, too large for a word table");
  const tools::WordBuild built = tools::build_word_file(
      {reinterpret_cast<const char*>(table->bytes.data()), table->bytes.size()});
  for (const tools::Diagnostic& d : built.errors) tools::report(TOOL, table_name, d);
  for (const tools::Diagnostic& d : built.warnings) tools::report(TOOL, table_name, d);
  if (!built.errors.empty()) return 1;
  if (std::optional<std::string> failed = tools::replace_file(out_name, built.file))
    return tools::fail(TOOL, out_name, *failed);
  return 0;
}

// The records the game plays; a longer file is said to be so.
int list(const std::string& name, const tools::FileHead& file) {
  const std::size_t records = file.bytes.size() / record::RECORD_SIZE;
  for (std::size_t k = 0; k < records; ++k)
    std::cout << tools::format_table_line(
                     record::DEFINITION::decode(tools::record_at(file.bytes, k)))
              << "\n";
  if (file.size / record::RECORD_SIZE > records)
    tools::report(TOOL, name,
                  {0, 0,
                   std::to_string(file.size / record::RECORD_SIZE) + " records; only the first " +
                       std::to_string(records) + " are played and listed"});
  return 0;
}

// The problems found, then the warnings, on standard output; any problem makes the check fail.
int check(const std::string& name, const tools::FileHead& file) {
  std::vector<std::string> problems = tools::check_word_file(file.bytes, file.size);
  for (const std::string& p : problems) std::cout << TOOL.name << ": " << name << ": " << p << "\n";
  for (const std::string& w : tools::short_supply_warnings(file.bytes))
    std::cout << TOOL.name << ": " << name << ": " << w << "\n";
  return problems.empty() ? 0 : 1;
}

int run(const tools::Tool& tool, const tools::Arguments& args) {
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  if (args.size() != 2 || (args[0] != "list" && args[0] != "check"))
    return tools::usage_error(tool);
  std::string problem;
  std::optional<tools::FileHead> file = tools::read_file_head(args[1], WORD_FILE_LIMIT, problem);
  if (!file) return tools::fail(tool, args[1], problem);
  return args[0] == "list" ? list(args[1], *file) : check(args[1], *file);
}

}  // namespace

int main(int argc, char** argv) {
  return tools::tool_main(TOOL, argc, argv, run);
}
