#include "disk/internal/PendingTemporary.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace veltrano {

namespace {

// A few saves at once at most (one per thread); a save that finds no free slot still
// works, only without the clean-up on a signal.
constexpr int kSlots = 8;
constexpr int kFree = 0;
constexpr int kFilling = 1;
constexpr int kReady = 2;

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX]{};
};

// The paths the handler removes. Constant-initialized, so that the handler never meets a
// guard of a first use that a signal interrupted.
struct PendingPaths {
  std::array<Slot, kSlots> slots{};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the state");

PendingPaths& ThePendingPaths() {
  constinit static PendingPaths pending;
  return pending;
}

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe: unlink only, then the signal's default action ends the process.
void RemovePendingAndRaise(int signal) {
  for (Slot& slot : ThePendingPaths().slots)
    if (slot.state.load() == kReady) ::unlink(slot.path);
  ::raise(signal);  // the action was reset on entry (SA_RESETHAND)
}

void InstallHandlers() {
  for (int signal : kCleanedSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemovePendingAndRaise;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

PendingTemporary::PendingTemporary(const std::string& path) : slot_(-1) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    Slot& slot = ThePendingPaths().slots[static_cast<size_t>(i)];
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(kReady);
    slot_ = i;
    return;
  }
}

PendingTemporary::~PendingTemporary() {
  if (slot_ >= 0) ThePendingPaths().slots[static_cast<size_t>(slot_)].state.store(kFree);
}

}  // namespace veltrano
