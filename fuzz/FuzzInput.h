#pragma once
// Reading structured choices from a fuzzer's bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrano::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int Word() { return Byte() | (Byte() << 8); }
  // A value in [0, bound).
  int Below(int bound) { return bound <= 0 ? 0 : Word() % bound; }
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_ + pos_), size_ - std::min(pos_, size_));
    pos_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace veltrano::fuzz
