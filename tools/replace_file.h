// Writing a tool's output all or nothing, so that a failed run never loses the file it replaces.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tools {

// Writes `bytes` as the file `target`, which must not exist or be a regular file: a directory, a
// device, a FIFO, a socket and a symbolic link (even to a regular file) are refused and left as
// they are. The bytes go first to a new temporary file in the target's folder, which is flushed
// to the disk, closed, and only then renamed over the target. The new file keeps the permissions
// of the file it replaces (a new one gets those the umask leaves). On failure the target is
// untouched, the temporary file is removed, and the result is the reason (the text of strerror,
// or why the target is refused); nothing on success. A signal that ends the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) is held back until then.
std::optional<std::string> replace_file(const std::string& target,
                                        std::span<const std::uint8_t> bytes);

}  // namespace tools
