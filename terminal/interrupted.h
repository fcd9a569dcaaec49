// System calls that a signal may interrupt (a resize, a stop and continue, the network thread's
// wake-up), made again until one is not interrupted: EINTR is never taken for a failed terminal.
// Async-signal-safe when the call is.
#pragma once

#include <cerrno>

namespace terminal {

template <typename Call>
auto again_if_interrupted(Call call) {
  for (;;) {
    auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace terminal
