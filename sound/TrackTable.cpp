#include "sound/TrackTable.h"

#include "sound/Errors.h"
#include "sound/Messages.h"

namespace veltrano {

namespace {

int ByteAt(ConstByteSpan image, int fileOffset) {
  if (fileOffset < 0 || static_cast<size_t>(fileOffset) >= image.size())
    throw InvalidNsfException(kMsgInvalidFile);
  return image[static_cast<size_t>(fileOffset)];
}

int WordAt(ConstByteSpan image, int fileOffset) {
  return ByteAt(image, fileOffset) * 256 + ByteAt(image, fileOffset + 1);
}

bool EndsScan(int address) { return address != 0 && address < kSoundBase; }

}  // namespace

int ReadTrackCount(ConstByteSpan image) { return ByteAt(image, kTrackCountOffset); }

int ReadTrackAddress(ConstByteSpan image, int i) {
  return WordAt(image, kTrackTableOffset + 2 * i);
}

TrackKind GetTrackKind(ConstByteSpan image, int i) {
  const int address = ReadTrackAddress(image, i);
  if (address == 0) return TrackKind::Null;
  return ByteAt(image, FileOffsetOfAddress(address)) == 0 ? TrackKind::Music
                                                          : TrackKind::SoundEffect;
}

int ModDefTableAddress(ConstByteSpan image) { return WordAt(image, kModDefAddressOffset); }

int ModDefCount(ConstByteSpan image) {
  return (ReadTrackAddress(image, 0) - ModDefTableAddress(image)) / kModDefSize;
}

std::vector<int> ScanTrackTable(ConstByteSpan image) {
  std::vector<int> addresses;
  const int count = ReadTrackCount(image);
  for (int i = 0; i < count; ++i) {
    const int address = ReadTrackAddress(image, i);
    if (EndsScan(address)) break;
    addresses.push_back(address);
  }
  return addresses;
}

void CheckNsfLayout(ConstByteSpan image) {
  ModDefTableAddress(image);
  for (const int address : ScanTrackTable(image))
    if (address != 0) ByteAt(image, FileOffsetOfAddress(address));
}

ConstByteSpan SoundData(ConstByteSpan image) {
  if (image.size() < static_cast<size_t>(kNsfHeaderSize)) return {};
  return image.subspan(kNsfHeaderSize);
}

ByteSpan WritableSoundData(ByteSpan image) {
  if (image.size() < static_cast<size_t>(kNsfHeaderSize)) return {};
  return image.subspan(kNsfHeaderSize);
}

}  // namespace veltrano
