#pragma once
// The track table of an NSF image (whole file, header included). Every read and write
// stays inside the image: a read that would not throws InvalidNsfException.

#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// The address just behind a table of count entries, where a build puts the definitions.
constexpr int TrackTableEndAddress(int count) {
  return kSoundBase + (kTrackTableOffset - kNsfHeaderSize) + 2 * count;
}

int ReadTrackCount(ConstByteSpan image);
// Big-endian address of track i; no check of i against the count.
int ReadTrackAddress(ConstByteSpan image, int i);
TrackKind GetTrackKind(ConstByteSpan image, int i);
int ModDefTableAddress(ConstByteSpan image);
// (address of track 0 - ModDefTableAddress) / 8, truncated toward zero; may be negative.
int ModDefCount(ConstByteSpan image);
// The listed track addresses in table order; the scan stops at the first address
// that is neither 0 nor $8000 or above.
std::vector<int> ScanTrackTable(ConstByteSpan image);

// The table's parts, written as the reads above take them. A write outside the image
// throws std::out_of_range: a writer measures the image before it writes the table.
void WriteTrackCount(ByteSpan image, int count);
void WriteModDefTableAddress(ByteSpan image, int address);
void WriteTrackAddress(ByteSpan image, int i, int address);

// Refuses (InvalidNsfException, "正常なファイルではありません" and the reason on a second
// line) an image too short for its track count and listed addresses, or with a listed
// track that starts outside it.
void CheckNsfLayout(ConstByteSpan image);
// Throws that refusal with the given reason.
[[noreturn]] void RefuseNsf(const std::string& reason);

// The sound data: the bytes from file offset 0x80 on, index 0 standing for $8000.
ConstByteSpan SoundData(ConstByteSpan image);
ByteSpan WritableSoundData(ByteSpan image);

}  // namespace veltrano
