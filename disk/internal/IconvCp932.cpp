#include <iconv.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "disk/internal/Cp932Backend.h"

namespace veltrano {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns false at a sequence it cannot convert,
  // leaving `in` at that sequence.
  bool Run(std::string_view& in, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
        in = std::string_view(inPtr, inLeft);
        return false;
      }
    }
    in = {};
    return true;
  }

 private:
  iconv_t handle_;
};

// The comment texts of a decoded track repeat on almost every line, and a call of iconv
// costs far more than the bytes it converts: each direction remembers the runs it has
// converted whole. iconv stays the one authority: the memo holds only what it returned.
class RunMemo {
 public:
  // A run too long to be kept is not hashed for nothing: a part may be a whole file.
  const std::string* Find(std::string_view run) const {
    if (run.size() > kMaxRunLength) return nullptr;
    const auto found = runs_.find(run);
    return found == runs_.end() ? nullptr : &found->second;
  }
  void Keep(std::string_view run, std::string_view converted) {
    if (run.size() > kMaxRunLength || runs_.size() >= kMaxRuns) return;
    runs_.emplace(run, converted);
  }

 private:
  static constexpr size_t kMaxRunLength = 64;
  static constexpr size_t kMaxRuns = 4096;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> runs_;
};

// One direction of one thread: its memo, and iconv, opened on first need.
class Direction {
 public:
  Direction(const char* to, const char* from) : to_(to), from_(from) {}

  bool Convert(std::string_view& run, std::string& out) {
    if (const std::string* known = memo_.Find(run)) {
      out += *known;
      run = {};
      return true;
    }
    if (!converter_) converter_.emplace(to_, from_);
    const std::string_view whole = run;
    const size_t start = out.size();
    if (!converter_->Run(run, out)) return false;
    memo_.Keep(whole, std::string_view(out).substr(start));
    return true;
  }

 private:
  const char* to_;
  const char* from_;
  RunMemo memo_;
  std::optional<Converter> converter_;
};

}  // namespace

bool IconvCp932ToUtf8(std::string_view& run, std::string& out) {
  thread_local Direction direction("UTF-8", "CP932");
  return direction.Convert(run, out);
}

bool IconvUtf8ToCp932(std::string_view& run, std::string& out) {
  thread_local Direction direction("CP932", "UTF-8");
  return direction.Convert(run, out);
}

}  // namespace veltrano
