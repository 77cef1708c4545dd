#include "sound/TrackTable.h"

#include <algorithm>
#include <stdexcept>

#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/Numbers.h"

namespace veltrano {

namespace {

// A file that is no NSF at all (a text, a ROM image) is named by what it starts with, since
// whatever its table would say is noise.
void CheckNsfSignature(ConstByteSpan image) {
  const ConstByteSpan start = image.first(std::min(image.size(), kNsfSignatureText.size()));
  if (std::equal(start.begin(), start.end(), kNsfSignatureText.begin(), kNsfSignatureText.end()))
    return;
  std::string found;
  for (const std::uint8_t byte : start) found += (found.empty() ? "" : " ") + Hex2(byte);
  RefuseNsf(std::string(kMsgNoNsfSignature) +
            (found.empty() ? "ファイルが空です"
                           : "先頭の" + std::to_string(start.size()) + "バイト: " + found));
}

bool Holds(ConstByteSpan image, int fileOffset) {
  return fileOffset >= 0 && static_cast<size_t>(fileOffset) < image.size();
}

int ByteAt(ConstByteSpan image, int fileOffset) {
  if (!Holds(image, fileOffset))
    RefuseNsf(AtFileOffset("ファイル位置", fileOffset, "がファイルの外にあります"));
  return image[static_cast<size_t>(fileOffset)];
}

int WordAt(ConstByteSpan image, int fileOffset) {
  return ByteAt(image, fileOffset) * 256 + ByteAt(image, fileOffset + 1);
}

void PutByte(ByteSpan image, int fileOffset, int value) {
  if (!Holds(image, fileOffset)) throw std::out_of_range("track table write outside the image");
  image[static_cast<size_t>(fileOffset)] = static_cast<std::uint8_t>(value & 0xFF);
}

void PutWord(ByteSpan image, int fileOffset, int value) {
  PutByte(image, fileOffset, value >> 8);
  PutByte(image, fileOffset + 1, value);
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

void WriteTrackCount(ByteSpan image, int count) { PutByte(image, kTrackCountOffset, count); }

void WriteModDefTableAddress(ByteSpan image, int address) {
  PutWord(image, kModDefAddressOffset, address);
}

void WriteTrackAddress(ByteSpan image, int i, int address) {
  PutWord(image, kTrackTableOffset + 2 * i, address);
}

void RefuseNsf(const std::string& reason) {
  throw InvalidNsfException(std::string(kMsgInvalidFile) + "\r\n" + reason);
}

// Checks what ScanTrackTable and the first byte of every listed track would read, so that
// the refusal can tell which part of the file is missing.
void CheckNsfLayout(ConstByteSpan image) {
  CheckNsfSignature(image);
  if (!Holds(image, kModDefAddressOffset + 1)) RefuseNsf(kMsgTableTooShort);
  const int count = ReadTrackCount(image);
  for (int i = 0; i < count; ++i) {
    if (!Holds(image, kTrackTableOffset + 2 * i + 1)) RefuseNsf(kMsgTableTooShort);
    const int address = ReadTrackAddress(image, i);
    if (EndsScan(address)) return;
    if (address != 0 && !Holds(image, FileOffsetOfAddress(address)))
      RefuseNsf("トラック" + Hex2(i) + "の位置$" + HexMin(static_cast<unsigned>(address), 4) +
                "がファイルの外にあります");
  }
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
