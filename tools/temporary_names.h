// The names of the tools' temporary files, hidden beside the file they are to replace:
//
//   .TARGET.morv-PID-N
//
// PID being the writer's process and N a number that makes the name free. A run killed between
// making such a file and renaming or removing it leaves it behind; a later run for the same
// target removes it once it is stale. No other program makes names of this form.
#pragma once

#include <chrono>
#include <string>

namespace tools {

// A temporary file whose writer is still running is stale after this long: no run takes
// minutes, and a process number may have been given to another program since.
constexpr std::chrono::minutes STALE_AFTER{10};

// The folder of `target`, ending in '/', or "./" when the target names none.
std::string folder_of(const std::string& target);

// The n-th temporary name of this process for `target`, in the target's folder.
std::string temporary_name(const std::string& target, int n);

// Removes the regular files beside `target` that bear its temporary names and are stale: their
// writer's process is gone, or they were last written more than STALE_AFTER ago. Everything else
// is left alone: other names, folders, links, another target's temporary files, and this
// process's own. A folder that cannot be read, or a file that cannot be removed, is passed over.
void remove_stale_temporaries(const std::string& target);

}  // namespace tools
