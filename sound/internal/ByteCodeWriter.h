#pragma once
// The assemblers' only way into the caller's buffer: every byte is checked against the
// buffer's bounds before it is stored, so an overlong track stops with the size message
// (after the file name) instead of writing past the end.

#include <cstdint>
#include <string>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

class ByteCodeWriter {
 public:
  // Refuses a start offset outside the buffer at once. fileName heads the size message.
  ByteCodeWriter(ByteSpan buffer, int startOffset, std::string fileName);

  // Stores at the write position and advances it.
  void Put(std::uint8_t byte);
  // Stores at an offset behind the write position's back (headers, jump addresses).
  void PutAt(std::int64_t offset, std::uint8_t byte);
  // Big-endian, high byte at offset.
  void PutAddressAt(std::int64_t offset, std::int32_t address);
  void Skip(int count) { position_ += count; }

  std::int64_t position() const { return position_; }
  // The NES address of the write position.
  std::int32_t address() const { return static_cast<std::int32_t>(position_ + kSoundBase); }
  std::uint8_t ByteAt(std::int64_t offset) const;
  int Written() const { return static_cast<int>(position_ - start_); }

 private:
  void Check(std::int64_t offset) const;

  ByteSpan buffer_;
  std::string fileName_;
  std::int64_t start_;
  std::int64_t position_;
};

}  // namespace veltrano
