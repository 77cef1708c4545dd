#pragma once
// Holds back the signals that end a save while a step that must not stop halfway runs.

#include <signal.h>

namespace veltrano {

// Blocks SIGINT, SIGTERM and SIGHUP on this thread for the lifetime of the object; a signal
// that comes meanwhile arrives after it.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace veltrano
