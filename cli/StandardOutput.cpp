#include "cli/StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Terminal.h"

namespace veltrano::cli {

bool DescriptorBuffer::Drain() {
  const char* next = pbase();
  while (next < pptr() && error_ == 0) {
    const ssize_t written = ::write(fd_, next, static_cast<size_t>(pptr() - next));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) error_ = errno;
    if (written == 0) error_ = EIO;
    if (written > 0) next += written;
  }
  // What could not go out is dropped: the first error is what the user is told.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int DescriptorBuffer::sync() { return Drain() ? 0 : -1; }

int DescriptorBuffer::Finish() {
  Drain();
  return error_;
}

int RunWithStandardOutput(int argc, char** argv, std::ostream& err) {
  std::signal(SIGPIPE, SIG_IGN);
  DescriptorBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  // Messages on err come after the lines printed before them, as the command ran.
  std::ostream* const tied = err.tie(&out);
  const int status = RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), out, err);
  err.tie(tied);
  const int error = buffer.Finish();
  if (error == 0) return status;
  err << TerminalText(Plain(std::string("standard output: ") + std::strerror(error)));
  return status == 0 ? 1 : status;
}

}  // namespace veltrano::cli
