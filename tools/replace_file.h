// Writing a tool's output all or nothing, so that a failed run never loses the file it replaces.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tools {

// How the bytes are held until they are whole: in a file without a name, linked in only then,
// where the file system has such files (O_TMPFILE), or else in a named temporary file beside the
// target (temporary_names.h), which a run killed while writing leaves behind.
enum class Temporary { unnamed_where_possible, named };

// Writes `bytes` as the file `target`, which must not exist or be a regular file: a directory, a
// device, a FIFO, a socket and a symbolic link (even to a regular file) are refused and left as
// they are. The bytes are written to a temporary file in the target's folder (see Temporary),
// flushed to the disk, and only then does the file take the target's place, renamed over it. The
// new file keeps the permissions of the file it replaces (a new one gets those the umask leaves).
// On failure the target is untouched, the temporary file is removed, and the result is the reason
// (the text of strerror, or why the target is refused); nothing on success. Stale temporary files
// of the target that killed runs left are removed first. A signal that ends the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) is held back until then.
std::optional<std::string> replace_file(const std::string& target,
                                        std::span<const std::uint8_t> bytes,
                                        Temporary way = Temporary::unnamed_where_possible);

}  // namespace tools
