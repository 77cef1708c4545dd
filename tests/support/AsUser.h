#pragma once
// Actions run in a forked child, as another user where the test needs a second one.

#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace veltrano::test {

// The unprivileged user of every Debian system.
inline constexpr uid_t kNobody = 65534;

inline bool IsRoot() { return ::geteuid() == 0; }

// What a child wrote to the descriptor it was given, and how it ended.
struct ChildRun {
  int status = -1;  // as waitpid gives it
  std::string output;
};

// Runs child in a forked process with the write end of a pipe; the child ends with
// _exit(0) unless child ends it otherwise.
ChildRun RunInChild(const std::function<void(int out)>& child);

// Runs action in a child as `uid` (with that number as its group too; as the test's own
// user when it is the same), after ready() there, and returns the message it threw (""
// when none); nothing when the child cannot become that user or ready() says no.
std::optional<std::string> MessageAsUser(uid_t uid, const std::function<bool()>& ready,
                                         const std::function<void()>& action);

}  // namespace veltrano::test
