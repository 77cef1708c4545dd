#include "sound/TrackWriter.h"

#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/TrackText.h"

namespace veltrano {

TrackWriter::TrackWriter(ByteSpan buffer, int startOffset)
    : buffer_(buffer), start_(startOffset), position_(startOffset) {
  Check(start_);
}

void TrackWriter::Put(std::uint8_t byte) {
  PutAt(position_, byte);
  ++position_;
}

void TrackWriter::PutAt(std::int64_t offset, std::uint8_t byte) {
  Check(offset);
  buffer_[static_cast<size_t>(offset)] = byte;
}

void TrackWriter::PutAddressAt(std::int64_t offset, std::int32_t address) {
  PutAt(offset, static_cast<std::uint8_t>(address >> 8));
  PutAt(offset + 1, static_cast<std::uint8_t>(address));
}

std::uint8_t TrackWriter::ByteAt(std::int64_t offset) const {
  Check(offset);
  return buffer_[static_cast<size_t>(offset)];
}

void TrackWriter::Check(std::int64_t offset) const {
  if (offset < 0 || offset >= static_cast<std::int64_t>(buffer_.size()))
    throw Exception(WithFileName(CurrentTrackFileName(), kMsgSizeOver));
}

}  // namespace veltrano
