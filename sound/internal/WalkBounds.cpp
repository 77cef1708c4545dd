#include "sound/internal/WalkBounds.h"

#include <algorithm>

#include "sound/Errors.h"

namespace veltrano {

namespace {

[[noreturn]] void ThrowPastEnd(long fileOffset) {
  throw Exception(AtFileOffset(kLabelScanPrefix, static_cast<int>(fileOffset),
                               "でNSFファイルの終端を越えました"));
}

// The driver's addresses end at $FFFF: bytes of a longer file past it are no sound data,
// and a walk that reached them would decode a track that cannot be written back.
size_t WalkableSize(ConstByteSpan data) {
  return std::min(data.size(), static_cast<size_t>(kSoundWindowSize));
}

}  // namespace

std::uint8_t WalkByte(ConstByteSpan data, int offset) {
  if (offset < 0 || static_cast<size_t>(offset) >= WalkableSize(data))
    ThrowPastEnd(FileOffsetOfDataOffset(offset));
  return data[static_cast<size_t>(offset)];
}

void RequireWalkBytes(ConstByteSpan data, int offset, int length) {
  WalkByte(data, offset);
  const size_t end = WalkableSize(data);
  if (static_cast<size_t>(offset) + static_cast<size_t>(length) > end)
    ThrowPastEnd(static_cast<long>(end) + kNsfHeaderSize);
}

int AddressOffsetAt(ConstByteSpan data, int offset) {
  return WalkByte(data, offset) * 256 + WalkByte(data, offset + 1) - kSoundBase;
}

}  // namespace veltrano
