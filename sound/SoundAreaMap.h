#pragma once
// The sound-area map of an NSF image: which bytes every listed track's byte-code and the
// modulation definition table occupy, the free gaps between them, and what a single-track
// write would overwrite. Addresses are CPU addresses ($8000-$FFFF); every range is
// half-open, [start, end), so its size is end - start and $10000 may appear as an end.

#include <algorithm>
#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Owner of a range: a track index (0-254), or the definition table.
inline constexpr int kDefinitionsOwner = -1;
inline constexpr int kSoundAreaEnd = kSoundBase + kSoundWindowSize;  // $10000

enum class AreaKind { Music, SoundEffect, Definitions, Free };

struct AreaRange {
  int start = 0;
  int end = 0;  // exclusive
  // Ascending; the definition table first. Empty for a free gap; two or more where
  // tracks share bytes (a jump into another track, or one address listed twice).
  std::vector<int> owners;
  // The kind of the first owner.
  AreaKind kind = AreaKind::Free;

  int size() const { return end - start; }
  bool operator==(const AreaRange&) const = default;
};

// An owner whose bytes could not be told: a walk that met a byte that is no command,
// left the data or took a 129th jump target (the decoder's message), or a definition
// count outside 0-255 ("不正なデータです"). Its bytes are in no range.
struct FailedOwner {
  int owner = 0;
  std::string message;
  bool operator==(const FailedOwner&) const = default;
};

struct SoundAreaMap {
  std::vector<AreaRange> ranges;  // owned bytes, ascending, never overlapping
  std::vector<AreaRange> gaps;    // free bytes between two ranges, kind Free
  std::vector<FailedOwner> failed;
  // First address past the last owned byte; with nothing owned, the end of the track table.
  int dataEnd = 0;
  // First address past the image (at most $10000).
  int imageEnd = 0;

  // Free bytes behind the data, up to the end of the image (not of the address space: a
  // track written past the image's end is cut from the file).
  int bytesLeft() const { return std::max(0, imageEnd - dataEnd); }
  // Ranges and gaps together, ascending.
  std::vector<AreaRange> Rows() const;

  struct Totals {
    int used = 0;    // bytes of one owner or more
    int shared = 0;  // of them, bytes of two owners or more
    int free = 0;    // bytes of the gaps
  };
  Totals totals() const;
  // The bytes owner has, shared ones included.
  int BytesOf(int owner) const;
};

// "トラック0A", "モジュレーション定義": an owner as the window and the warnings name it.
std::string OwnerName(int owner);

// Walks every listed track along the decoders' label walks, following each jump whose
// target lies outside the bytes already counted for that track (music: the 9-byte header
// and the four channel streams up to their end commands; sound effect: the priority byte
// and its commands up to the end command; null: nothing). Throws InvalidNsfException for
// an image too short for its track table.
SoundAreaMap MapSoundArea(ConstByteSpan image);

// The first listed track whose address is `address`, or -1.
int ListedTrackAt(ConstByteSpan image, int address);

struct OverwrittenOwner {
  int owner = 0;
  int bytes = 0;
  bool operator==(const OverwrittenOwner&) const = default;
};

struct OverwriteWarning {
  std::vector<OverwrittenOwner> owners;  // in the order of MapSoundArea's owners
  int bytesPastDataEnd = 0;
  int dataEnd = 0;

  bool empty() const { return owners.empty() && bytesPastDataEnd == 0; }
};

// What writing `length` bytes at `address` would overwrite. The bytes of ownTrack do not
// count when that track is listed at `address` (a track written over its old self); pass
// -1 for none.
OverwriteWarning CheckOverwrite(ConstByteSpan image, int address, int length, int ownTrack);
// The same with the map of image at hand, which the walks would otherwise make again.
OverwriteWarning CheckOverwrite(const SoundAreaMap& map, ConstByteSpan image, int address,
                                int length, int ownTrack);

// One line per overwritten owner ("トラック0Aの5バイトを上書きします",
// "モジュレーション定義の8バイトを上書きします") and one for the bytes past the end of the
// data ("データの終端$8A80を12バイト越えます"), joined by CR LF; empty for no warning.
std::string OverwriteWarningText(const OverwriteWarning& warning);

}  // namespace veltrano
