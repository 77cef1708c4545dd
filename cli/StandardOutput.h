#pragma once
// Standard output that keeps why a write to it failed: a listing lost to a full disk or a
// closed pipe is a failed command, not a silent success.

#include <array>
#include <streambuf>

namespace veltrano::cli {

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // Writes out what is buffered; the errno of the first write that failed, 0 when every
  // byte went out.
  int Finish();

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  int error_ = 0;
  std::array<char, 4096> buffer_{};
};

// Runs the command line with standard output through a DescriptorBuffer on descriptor 1
// and a closed pipe told as EPIPE rather than a silent death by SIGPIPE; a failed write
// to it makes the exit status 1 with a message on err.
int RunWithStandardOutput(int argc, char** argv, std::ostream& err);

}  // namespace veltrano::cli
