// Looking for the data files, and saying what is wrong with the ones the game cannot read.
#include "app/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "record/definition.h"

namespace app {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string in(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// A file looked up: where, and what keeps the game from reading it.
struct Lookup {
  std::string path;
  bool missing = false;  // found nowhere it was looked for
  std::string problem;   // a file there that cannot be read: the line that says why
};

// What is wrong with the file at `path`, as the game opens it (a regular file, for reading); empty
// when nothing is. `shown` names the file in the line.
std::string unreadable(const std::string& path, const std::string& shown) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "morv: " + shown + " cannot be read: " + std::strerror(errno) + "\n";
  struct stat info {};
  const bool got = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (got && S_ISDIR(info.st_mode)) return "morv: " + shown + " is a folder, not a file\n";
  if (!got || !S_ISREG(info.st_mode)) return "morv: " + shown + " is not a regular file\n";
  return "";
}

// What is wrong with the folder named by --data or MORV_DATA; empty when nothing is.
std::string wrong_folder(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0)
    return "morv: the data folder " + folder + " cannot be used: " + std::strerror(errno) + "\n";
  if (!S_ISDIR(info.st_mode)) return "morv: the data folder " + folder + " is not a folder\n";
  return "";
}

Lookup look_in_folder(const std::string& name, const std::string& folder) {
  const std::string path = in(folder, name);
  if (!exists(path)) return {path, true, ""};
  return {path, false, unreadable(path, path)};
}

Lookup look_around(const std::string& name, const std::vector<std::string>& installed) {
  if (exists(name)) return {name, false, unreadable(name, name + " in the current folder")};
  for (const std::string& place : installed)
    if (const std::string path = in(place, name); exists(path))
      return {path, false, unreadable(path, path)};
  return {name, true, ""};
}

// "morv: A and B are not in DIR": the missing files and where they were looked for.
std::string missing_line(const std::vector<std::string>& missing,
                         const std::optional<std::string>& folder,
                         const std::vector<std::string>& installed) {
  std::string line = "morv: ";
  for (std::size_t k = 0; k < missing.size(); ++k) line += (k == 0 ? "" : " and ") + missing[k];
  line += missing.size() == 1 ? " is " : " are ";
  if (folder) return line + "not in " + *folder + "\n";
  line += "neither in the current folder nor in ";
  for (std::size_t k = 0; k < installed.size(); ++k) line += (k == 0 ? "" : " or ") + installed[k];
  return line + "\n";
}

}  // namespace

std::vector<DataFile> locate(const std::vector<std::string>& names,
                             const std::optional<std::string>& folder,
                             const std::vector<std::string>& installed) {
  const std::string folder_problem = folder ? wrong_folder(*folder) : "";
  std::vector<Lookup> lookups;
  lookups.reserve(names.size());
  for (const std::string& name : names)
    lookups.push_back(folder ? look_in_folder(name, *folder) : look_around(name, installed));
  std::vector<DataFile> files;
  files.reserve(lookups.size());
  for (std::size_t first = 0; first < lookups.size(); ++first) {
    // The problems from this file on, the missing files in one line where the first of them is.
    std::vector<std::string> lines, missing;
    std::size_t missing_at = 0;
    for (std::size_t k = first; k < lookups.size(); ++k) {
      if (lookups[k].missing) {
        if (missing.empty()) {
          missing_at = lines.size();
          lines.emplace_back();
        }
        missing.push_back(names[k]);
      } else if (!lookups[k].problem.empty()) {
        lines.push_back(lookups[k].problem);
      }
    }
    if (!missing.empty()) lines[missing_at] = missing_line(missing, folder, installed);
    std::string note = folder_problem;
    if (folder_problem.empty())
      for (const std::string& line : lines) note += line;
    files.push_back({lookups[first].path, note});
  }
  return files;
}

std::optional<std::string> short_word_file_note(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size >= static_cast<off_t>(record::RECORD_SIZE))
    return std::nullopt;
  return "morv: " + path + " holds no record of " + std::to_string(record::RECORD_SIZE) +
         " bytes\n";
}

std::vector<std::string> installed_folders(const std::string& built_for,
                                           const std::string& program) {
  std::vector<std::string> folders = {built_for};
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return folders;
  std::error_code ignored;
  const std::filesystem::path beside = std::filesystem::weakly_canonical(
      std::filesystem::path(program.substr(0, slash)) / ".." / "share" / "games" / "morv", ignored);
  if (!beside.empty() && beside.string() != built_for) folders.push_back(beside.string());
  return folders;
}

}  // namespace app
