#include "sound/internal/ByteCodeWriter.h"

#include <utility>

#include "sound/Errors.h"
#include "sound/Messages.h"

namespace veltrano {

ByteCodeWriter::ByteCodeWriter(ByteSpan buffer, int startOffset, std::string fileName)
    : buffer_(buffer), fileName_(std::move(fileName)), start_(startOffset), position_(startOffset) {
  Check(start_);
}

void ByteCodeWriter::Put(std::uint8_t byte) {
  PutAt(position_, byte);
  ++position_;
}

void ByteCodeWriter::PutAt(std::int64_t offset, std::uint8_t byte) {
  Check(offset);
  buffer_[static_cast<size_t>(offset)] = byte;
}

void ByteCodeWriter::PutAddressAt(std::int64_t offset, std::int32_t address) {
  PutAt(offset, static_cast<std::uint8_t>(address >> 8));
  PutAt(offset + 1, static_cast<std::uint8_t>(address));
}

std::uint8_t ByteCodeWriter::ByteAt(std::int64_t offset) const {
  Check(offset);
  return buffer_[static_cast<size_t>(offset)];
}

void ByteCodeWriter::Check(std::int64_t offset) const {
  if (offset < 0 || offset >= static_cast<std::int64_t>(buffer_.size()))
    throw Exception(AtFile(fileName_, kMsgSizeOver));
}

}  // namespace veltrano
