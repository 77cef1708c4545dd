#include "files/SingleTrackWrite.h"

#include <algorithm>

#include "files/NsfFile.h"
#include "files/TrackFiles.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/Numbers.h"
#include "sound/TrackTable.h"

namespace veltrano {

namespace {

// The part of the sound data a track may occupy: inside the loaded image, and inside $8000-$FFFF
// since the byte-code stores its addresses in 16 bits.
size_t WritableSize() {
  const size_t size = WritableSoundData(TheLoadedNsf().image).size();
  return std::min(size, static_cast<size_t>(kSoundWindowSize));
}

ByteSpan WritableWindow() { return WritableSoundData(TheLoadedNsf().image).first(WritableSize()); }

}  // namespace

bool ReadWriteAddress(const std::string& text, int& address) {
  std::uint32_t value = 0;
  try {
    value = ParseHex(text);
  } catch (const ConvertException&) {
    return false;
  }
  if (value < static_cast<std::uint32_t>(kSoundBase)) return false;
  if (value - kSoundBase >= WritableSize()) return false;
  address = static_cast<int>(value);
  return true;
}

std::string InvalidAddressText() {
  std::string text = kMsgInvalidAddress;
  // With no sound data loaded there is no address to offer.
  if (WritableSize() == 0) return text;
  const unsigned last = kSoundBase + static_cast<unsigned>(WritableSize()) - 1;
  return text + "\r\n" + HexMin(kSoundBase, 4) + "から" + HexMin(last, 4) +
         "までの16進数で指定して下さい";
}

bool WriteTrackAt(const std::string& fileName, int offset) {
  const ByteSpan window = WritableWindow();
  Bytes scratch(window.begin(), window.end());
  if (EncodeTrack(fileName, offset, scratch) < 0) return false;
  std::copy(scratch.begin(), scratch.end(), window.begin());
  return true;
}

TrackWriteCheck CheckTrackWrite(const std::string& fileName, int offset, int ownTrack) {
  const ByteSpan window = WritableWindow();
  Bytes scratch(window.begin(), window.end());
  TrackWriteCheck check;
  check.length = EncodeTrack(fileName, offset, scratch);
  check.hasHeader = check.length >= 0;
  if (check.hasHeader)
    check.warning =
        CheckOverwrite(TheLoadedNsf().image, offset + kSoundBase, check.length, ownTrack);
  return check;
}

}  // namespace veltrano
