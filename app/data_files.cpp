// Looking for the data files.
#include "app/data_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace app {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string in(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace

DataFile locate(const std::string& name, const std::optional<std::string>& folder,
                const std::vector<std::string>& installed) {
  if (folder) return {in(*folder, name), "morv: " + name + " is not in " + *folder + "\n"};
  if (exists(name)) return {name, "morv: " + name + " cannot be read in the current folder\n"};
  std::string looked_in;
  for (const std::string& place : installed) {
    if (exists(in(place, name)))
      return {in(place, name), "morv: " + in(place, name) + " cannot be read\n"};
    looked_in += (looked_in.empty() ? "" : " or ") + place;
  }
  return {name, "morv: " + name + " is neither in the current folder nor in " + looked_in + "\n"};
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
