/*
 * Generates random tracks, decodes each to text and assembles that text again, expecting identical
 * bytes and length. The first word of each decoded line is collected on the way, so the test can
 * also prove that the random tracks covered the opcodes it claims to cover.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "generators/TrackGenerator.h"
#include "sound/TrackDecode.h"
#include "sound/TrackEncode.h"

namespace veltrano {
namespace {

using test::GeneratedKind;

constexpr int kTableAddress = 0x8100;
constexpr int kTrackStart = 0x1000;

// Decodes the track placed at kTrackStart and assembles the text at the same place.
void ExpectRoundTrip(const Bytes& track, std::set<std::string>& firstWords) {
  // The filler differs from the zeros in the assembled buffer, so surrounding bytes cannot match
  // by accident.
  Bytes sound(kSoundWindowSize, 0x5A);
  // The table address is stored high byte first. The offset counts from the file start, hence the
  // header size is subtracted.
  sound[kModDefAddressOffset - kNsfHeaderSize] = kTableAddress >> 8;
  sound[kModDefAddressOffset - kNsfHeaderSize + 1] = kTableAddress & 0xFF;
  std::copy(track.begin(), track.end(), sound.begin() + kTrackStart);
  Lines lines = DecodeTrackLines(kTrackStart, sound).lines;
  for (const std::string& line : lines)
    firstWords.insert(line.substr(0, line.find_first_of(" \t")));
  Bytes assembled(kSoundWindowSize, 0);
  // A fatal assertion leaves only this helper; the caller's loop goes on with the next track.
  ASSERT_EQ(EncodeTrackLines(std::move(lines), "t.txt", kTrackStart, assembled),
            static_cast<int>(track.size()));
  ASSERT_EQ(Bytes(assembled.begin() + kTrackStart, assembled.begin() + kTrackStart + track.size()),
            track);
}

TEST(RoundTrip, GeneratedTracksDecodeAndAssembleToTheSameBytes) {
  // The fixed seed repeats the same tracks on every run, which keeps the coverage check below
  // stable.
  std::mt19937 random(20261216);
  std::set<std::string> musicWords, effectWords;
  for (int n = 0; n < 400; ++n) {
    std::vector<std::uint8_t> choices(300);
    for (auto& c : choices) c = static_cast<std::uint8_t>(random());
    SCOPED_TRACE(n);
    ExpectRoundTrip(
        test::GenerateTrack(GeneratedKind::Music, choices.data(), choices.size(), kTrackStart),
        musicWords);
    ExpectRoundTrip(test::GenerateTrack(GeneratedKind::SoundEffect, choices.data(), choices.size(),
                                        kTrackStart),
                    effectWords);
  }
  // Every music command and every output opcode was among them.
  for (int opcode = 0; opcode < 0x20; ++opcode) {
    // Two hex digits and the terminating null.
    char word[3];
    std::snprintf(word, sizeof word, "%02X", opcode);
    if (opcode <= 0x18) {
      EXPECT_TRUE(musicWords.count(word)) << word;
    }
    EXPECT_TRUE(effectWords.count(word)) << word;
  }
}

}  // namespace
}  // namespace veltrano
