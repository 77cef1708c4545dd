#include "files/internal/SingleTrackWrite.h"

#include <algorithm>
#include <cassert>

#include "files/Messages.h"
#include "files/internal/NsfFile.h"
#include "files/internal/TrackFiles.h"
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

AssembledTrack AssembleTrack(const std::string& fileName, int offset) {
  const ByteSpan window = WritableWindow();
  Bytes scratch(window.begin(), window.end());
  Warnings warnings;
  const int length = EncodeTrack(fileName, offset, scratch, &warnings);
  if (length < 0) return {};
  const auto from = scratch.begin() + offset;
  return {true, offset, Bytes(from, from + length), std::move(warnings)};
}

void PlaceTrack(const AssembledTrack& track) {
  assert(track.hasHeader);
  const ByteSpan window = WritableWindow();
  // Prepared for an image that has since been replaced by a shorter one: nothing is written.
  if (static_cast<size_t>(track.offset) + track.bytes.size() > window.size())
    throw Exception(Plain(kMsgSizeOver));
  std::copy(track.bytes.begin(), track.bytes.end(), window.begin() + track.offset);
}

bool WriteTrackAt(const std::string& fileName, int offset) {
  const AssembledTrack track = AssembleTrack(fileName, offset);
  if (!track.hasHeader) return false;
  PlaceTrack(track);
  return true;
}

}  // namespace veltrano
