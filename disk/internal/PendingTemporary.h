#pragma once
// Temporary files that a save is writing, removed when SIGINT, SIGTERM or SIGHUP ends the
// process, so that an interrupted save leaves nothing behind but the old target.

#include <string>

namespace veltrano {

// Registers a temporary path for the lifetime of the object. The handlers are installed on
// first use, and only for signals whose action is still the default one: a program that
// ignores a signal (nohup) or handles it itself keeps its choice.
class PendingTemporary {
 public:
  explicit PendingTemporary(const std::string& path);
  ~PendingTemporary();
  PendingTemporary(const PendingTemporary&) = delete;
  PendingTemporary& operator=(const PendingTemporary&) = delete;

 private:
  int slot_;
};

}  // namespace veltrano
