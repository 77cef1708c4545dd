#pragma once
// The track table of an NSF image (whole file, header included). Every read stays
// inside the image: one that would not throws InvalidNsfException.

#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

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
