#pragma once
// Shared constants and types of the Rockman 3-6 NSF layout and its sound data.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/NsfHeader.h"

namespace veltrano {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<std::uint8_t>;
using ConstByteSpan = std::span<const std::uint8_t>;
using Lines = std::vector<std::string>;

// Address A of the sound data lies at file offset A - kSoundBase + kNsfHeaderSize.
inline constexpr int kSoundBase = 0x8000;
inline constexpr int kSoundWindowSize = 0x8000;  // $8000-$FFFF

// File offsets of the track table.
inline constexpr int kTrackCountOffset = 0xAC0;
inline constexpr int kModDefAddressOffset = 0xAC1;
inline constexpr int kTrackTableOffset = 0xAC3;

inline constexpr int kMaxTracks = 255;
inline constexpr int kModDefSize = 8;
inline constexpr int kModDefNumbers = 256;

// Data offset that a null track's address 0 turns into.
inline constexpr int kNullTrackOffset = -kSoundBase;

// Jump-target, label and fix-up tables all hold this many entries.
inline constexpr int kTableSlots = 128;

enum class TrackKind { Music = 0, SoundEffect = 1, Null = 2 };

constexpr int FileOffsetOfAddress(int address) { return address - kSoundBase + kNsfHeaderSize; }
constexpr int FileOffsetOfDataOffset(int offset) { return offset + kNsfHeaderSize; }

}  // namespace veltrano
