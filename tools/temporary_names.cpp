// The tools' temporary names: made from the target and this process, recognised when stale.
#include "tools/temporary_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <optional>
#include <string_view>

namespace tools {
namespace {

std::size_t base_start(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// What every temporary name of `target` starts with, without the folder.
std::string name_start(const std::string& target) {
  return "." + target.substr(base_start(target)) + ".morv-";
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's process named by `rest`, the part of a temporary name after its start ("PID-N"),
// or nothing when `rest` is not of that form.
std::optional<pid_t> writer_of(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !all_digits(rest.substr(0, dash)) ||
      !all_digits(rest.substr(dash + 1)))
    return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (error != std::errc() || pid <= 0) return std::nullopt;
  return pid;
}

bool stale(const struct stat& info, pid_t writer) {
  if (writer == ::getpid()) return false;
  if (::kill(writer, 0) != 0 && errno == ESRCH) return true;
  return std::time(nullptr) - info.st_mtime >
         std::chrono::duration_cast<std::chrono::seconds>(STALE_AFTER).count();
}

}  // namespace

std::string folder_of(const std::string& target) {
  const std::size_t base = base_start(target);
  return base == 0 ? "./" : target.substr(0, base);
}

std::string temporary_name(const std::string& target, int n) {
  return target.substr(0, base_start(target)) + name_start(target) + std::to_string(::getpid()) +
         "-" + std::to_string(n);
}

void remove_stale_temporaries(const std::string& target) {
  DIR* folder = ::opendir(folder_of(target).c_str());
  if (folder == nullptr) return;
  const std::string start = name_start(target);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(start)) continue;
    const std::optional<pid_t> writer = writer_of(name.substr(start.size()));
    struct stat info {};
    if (writer && ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && stale(info, *writer))
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

}  // namespace tools
