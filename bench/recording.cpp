// Reading a recording and playing it back.
#include "bench/recording.h"

#include <iterator>
#include <sstream>
#include <stdexcept>

namespace bench {

Recording read_recording(std::istream& in) {
  Recording recording;
  std::string line, word;
  if (!std::getline(in, line) ||
      !(std::istringstream(line) >> word >> recording.rows >> recording.cols) || word != "size")
    throw std::runtime_error("a recording starts with: size ROWS COLS");
  // The next header must follow a part's bytes directly: an empty line between them is rejected as
  // no part.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    RecordedPart part;
    fields >> word;
    // A resize with a bad size falls through to the check below and throws there, since its word
    // is not "bytes".
    if (word == "resize" && fields >> part.rows >> part.cols) {
      recording.parts.push_back(part);
      continue;
    }
    std::size_t count = 0;
    if (word != "bytes" || !(fields >> part.label >> count))
      throw std::runtime_error("not a part of a recording: " + line);
    // The count alone marks the end, so the bytes may hold newlines or text that looks like a
    // header.
    part.bytes.resize(count);
    if (!in.read(part.bytes.data(), static_cast<std::streamsize>(count)))
      throw std::runtime_error("the recording ends within the bytes of " + part.label);
    recording.parts.push_back(std::move(part));
  }
  return recording;
}

std::unique_ptr<test_support::TerminalModel> replayed(const Recording& recording,
                                                      std::size_t count) {
  auto model = std::make_unique<test_support::TerminalModel>(recording.rows, recording.cols);
  // A count past the end plays the whole recording. With count i the model stands just before part
  // i, with i + 1 just after it.
  for (std::size_t i = 0; i < count && i < recording.parts.size(); ++i) {
    const RecordedPart& part = recording.parts[i];
    if (part.label.empty())
      model->resize(part.rows, part.cols);
    else
      model->feed(part.bytes);
  }
  return model;
}

}  // namespace bench
