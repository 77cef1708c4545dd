#pragma once
// Small songs for the tests of the driver model: music track 0 of up to four channel
// streams at fixed places behind the definitions, and any further tracks' bytes.

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "generators/TestNsf.h"

namespace veltrano::test {

using Stream = std::vector<int>;

inline constexpr int kSongDefinitions = 0x8A50;
inline constexpr int kSongMusic = 0x8B00;
inline constexpr std::array<int, 4> kSongStreams{0x8B10, 0x8B50, 0x8B90, 0x8BD0};
// Where the tests put the sound effects beside such a song.
inline constexpr int kSongEffect = 0x8C00;
inline constexpr int kSongSecondEffect = 0x8C40;

// Track 0: music of these channel streams (an empty one has no stream), then the tracks at
// `moreTracks` (0: no address); definitions from kSongDefinitions on; each pair of `bytesAt`
// put at its address (an empty stream puts nothing).
inline Bytes DriverSongImage(const std::array<Stream, 4>& streams, const Stream& definitions,
                             const std::vector<int>& moreTracks = {},
                             const std::vector<std::pair<int, Stream>>& bytesAt = {}) {
  TestNsf nsf;
  std::vector<int> tracks = {kSongMusic};
  tracks.insert(tracks.end(), moreTracks.begin(), moreTracks.end());
  nsf.Table(kSongDefinitions, tracks);
  nsf.At(kSongDefinitions, Bytes(definitions.begin(), definitions.end()));
  Bytes header{0x00};
  for (size_t c = 0; c < 4; ++c) {
    const int address = streams[c].empty() ? 0 : kSongStreams[c];
    header.push_back(static_cast<std::uint8_t>(address >> 8));
    header.push_back(static_cast<std::uint8_t>(address & 0xFF));
    if (!streams[c].empty()) nsf.At(kSongStreams[c], Bytes(streams[c].begin(), streams[c].end()));
  }
  nsf.At(kSongMusic, header);
  for (const auto& [address, bytes] : bytesAt)
    if (!bytes.empty()) nsf.At(address, Bytes(bytes.begin(), bytes.end()));
  return nsf.image();
}

inline Stream Concat(std::initializer_list<Stream> parts) {
  Stream all;
  for (const Stream& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace veltrano::test
