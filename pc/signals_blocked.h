// Every signal blocked on the calling thread for the time of a scope: no handler runs while a
// state it reads is half changed, and a thread started in the scope begins with the full mask.
// The thread's own mask comes back when the scope ends.
#pragma once

#include <signal.h>

namespace pc {

class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace pc
