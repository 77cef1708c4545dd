#pragma once
// Structured choices read from a stream of bytes: what the generators of tracks and images
// and the fuzz targets draw their decisions from. Past the end every choice is 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrano::test {

class Choices {
 public:
  Choices(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int Word() { return Byte() | (Byte() << 8); }
  // A value in [0, bound): one byte for a bound a byte covers, two for larger ones.
  int Below(int bound) {
    if (bound <= 0) return 0;
    return (bound <= 0x100 ? Byte() : Word()) % bound;
  }
  // Every byte not read yet.
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_ + std::min(pos_, size_)),
                     size_ - std::min(pos_, size_));
    pos_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace veltrano::test
