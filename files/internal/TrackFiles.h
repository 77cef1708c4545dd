#pragma once
// Track and definition text files: the decoders' lines written as files, and files read
// into the assemblers.

#include <string>

#include "disk/TextFile.h"
#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"
#include "sound/TrackDecode.h"

namespace veltrano {

// Decodes one track (offset = address - 0x8000, kNullTrackOffset for a null track) and
// writes baseName plus the suffix of its kind, only after the whole track decoded; returns
// that name. Every text file here is written through `kept`: a file the user changed is
// kept as NAME~; without `kept`, through one of the call's own.
std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data,
                        KeptTextFiles& kept);
std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data);
// Writes a decoded track as baseName plus the suffix of its kind; returns that name.
std::string WriteDecodedTrack(const DecodedTrack& track, const std::string& baseName,
                              KeptTextFiles& kept);
// Writes the definition file of a whole image; false, writing nothing, when the count is
// refused.
bool DecodeModDefs(const std::string& fileName, ConstByteSpan image, KeptTextFiles& kept);
bool DecodeModDefs(const std::string& fileName, ConstByteSpan image);

// Reads a track text file and assembles it (see EncodeTrackLines).
int EncodeTrack(const std::string& fileName, int startOffset, ByteSpan buffer,
                Warnings* warnings = nullptr);
// Reads a definition file and writes its records (see EncodeModDefLines).
int EncodeModDefs(const std::string& fileName, int startOffset, ByteSpan buffer);

}  // namespace veltrano
