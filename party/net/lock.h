// A lock that clang's thread-safety analysis (-Wthread-safety) can follow: state marked
// MORV_GUARDED_BY(lock) may only be touched with the lock held, and functions marked
// MORV_REQUIRES(lock) only called so; the build proves it. Other compilers see a plain mutex.
#pragma once

#include <mutex>

#if defined(__clang__)
#define MORV_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define MORV_THREAD_ATTRIBUTE(x)
#endif
#define MORV_CAPABILITY(name) MORV_THREAD_ATTRIBUTE(capability(name))
#define MORV_SCOPED_CAPABILITY MORV_THREAD_ATTRIBUTE(scoped_lockable)
#define MORV_GUARDED_BY(lock) MORV_THREAD_ATTRIBUTE(guarded_by(lock))
#define MORV_REQUIRES(lock) MORV_THREAD_ATTRIBUTE(requires_capability(lock))
#define MORV_ACQUIRE(...) MORV_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define MORV_RELEASE(...) MORV_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))

namespace party {

class MORV_CAPABILITY("mutex") Lock {
 public:
  void lock() MORV_ACQUIRE() { mutex_.lock(); }
  void unlock() MORV_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds a Lock from its construction to the end of its scope.
class MORV_SCOPED_CAPABILITY Hold {
 public:
  explicit Hold(Lock& lock) MORV_ACQUIRE(lock) : lock_(lock) { lock_.lock(); }
  ~Hold() MORV_RELEASE() { lock_.unlock(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  Lock& lock_;
};

}  // namespace party
