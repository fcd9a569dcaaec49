// morv-title: builds the title screen image from its picture and colour map. The image is
// written whole or not at all; every failure is reported, naming the file, and exits 1.
#include <optional>
#include <string>

#include "tools/file_reader.h"
#include "tools/replace_file.h"
#include "tools/title_image.h"
#include "tools/tool.h"

namespace {

const tools::Tool TOOL = {
    "morv-title",
    "usage: morv-title PICTURE COLOURS IMAGE   make the title image from its sources\n"};

// Far more than 25 lines of 80 cells take, comments in the colour map included.
constexpr std::uint64_t SOURCE_LIMIT = 1 << 20;

std::optional<std::string> read_source(const std::string& name) {
  std::string problem;
  std::optional<tools::FileHead> file = tools::read_file_head(name, SOURCE_LIMIT, problem);
  if (file && file->size > SOURCE_LIMIT) problem = "larger than 1 MiB, too large for a source";
  if (!problem.empty()) {
    tools::fail(TOOL, name, problem);
    return std::nullopt;
  }
  return std::string(file->bytes.begin(), file->bytes.end());
}

int run(const tools::Tool& tool, const tools::Arguments& args) {
  if (args.size() != 3) return tools::usage_error(tool);
  const std::optional<std::string> picture = read_source(args[0]);
  if (!picture) return 1;
  const std::optional<std::string> colours = read_source(args[1]);
  if (!colours) return 1;
  tools::TitleProblem problem;
  std::optional<tools::TitleBytes> image = tools::build_title(*picture, *colours, problem);
  if (!image) {
    tools::report(tool, problem.source == tools::TitleSource::picture ? args[0] : args[1],
                  problem.where);
    return 1;
  }
  if (std::optional<std::string> failed = tools::replace_file(args[2], *image))
    return tools::fail(tool, args[2], *failed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::tool_main(TOOL, argc, argv, run);
}
