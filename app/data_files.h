// Where the game finds its two data files. One folder named by --data or MORV_DATA holds both;
// without one, each file is taken from the current folder when it is there, else from the
// installed data folder: the one the build was made for, or the same place beside the program
// when the installed tree has been moved (a package unpacked elsewhere, DESTDIR).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct DataFile {
  std::string path;  // what the game opens
  // For standard error when the game cannot open it: what is wrong with this file and with every
  // file after it (the game opens them in order), each missing file named in one line.
  std::string note;
};

// The files `names`, in the order the game opens them, in `folder` (--data or MORV_DATA) when one
// is given, else each in the current folder or the first of the `installed` folders that has it.
// A file found nowhere keeps its bare name, so that the game's open of it fails in the current
// folder at its usual moment.
std::vector<DataFile> locate(const std::vector<std::string>& names,
                             const std::optional<std::string>& folder,
                             const std::vector<std::string>& installed);

// The line for a word file at `path` too short to hold one record, which the game stops on with
// runtime error 100 when it reads its first word; none for a longer file or one it cannot open.
std::optional<std::string> short_word_file_note(const std::string& path);

// The installed data folders: `built_for`, then PROGRAM_DIR/../share/games/morv for the program
// at `program` (its absolute path), when that is another folder.
std::vector<std::string> installed_folders(const std::string& built_for,
                                           const std::string& program);

}  // namespace app
