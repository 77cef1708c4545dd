#include "support/AsUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Thrown.h"

namespace veltrano::test {

namespace {

constexpr int kCannotBecomeUser = 77;

}  // namespace

ChildRun RunInChild(const std::function<void(int out)>& child) {
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    child(report[1]);
    ::_exit(0);
  }
  ::close(report[1]);
  ChildRun run;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  ::waitpid(pid, &run.status, 0);
  return run;
}

std::optional<std::string> MessageAsUser(uid_t uid, const std::function<bool()>& ready,
                                         const std::function<void()>& action) {
  const ChildRun run = RunInChild([&](int out) {
    if (uid != ::geteuid() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
      ::_exit(kCannotBecomeUser);
    if (!ready()) ::_exit(kCannotBecomeUser);
    const std::string message = ThrownBy(action).message;
    static_cast<void>(::write(out, message.data(), message.size()));
  });
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) return std::nullopt;
  return run.output;
}

}  // namespace veltrano::test
