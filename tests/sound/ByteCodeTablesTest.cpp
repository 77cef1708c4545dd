#include <gtest/gtest.h>

#include <bit>

#include "sound/internal/MusicCode.h"
#include "sound/internal/SoundEffectCode.h"

namespace veltrano {
namespace {

TEST(MusicCode, RestsAreTheSevenValuesWithLowFiveBitsClear) {
  int rests = 0;
  for (int v = 0x20; v <= 0xFF; ++v) rests += IsMusicRest(static_cast<std::uint8_t>(v));
  EXPECT_EQ(rests, 7);
  EXPECT_TRUE(IsMusicRest(0xE0));
  EXPECT_FALSE(IsMusicRest(0x21));
  EXPECT_FALSE(IsMusicRest(0xFF));
}

TEST(SoundEffectCode, OutputLengthIsTwoPlusTheSetBitsOfTheOpcode) {
  for (int o = 0; o < kOutputOpcodes; ++o)
    EXPECT_EQ(OutputCommandLength[o], 2 + std::popcount(static_cast<unsigned>(o))) << o;
}

TEST(SoundEffectCode, ChannelNamesAndCounts) {
  EXPECT_EQ(ChannelNames(0x0F), "SQ1 SQ2 TRI NOI");
  EXPECT_EQ(ChannelNames(0x01), "SQ1 ");
  EXPECT_EQ(ChannelNames(0x03), "SQ1 SQ2 ");
  EXPECT_EQ(ChannelNames(0x00), "なし");
  EXPECT_EQ(ChannelNames(0xF0), "なし");
  EXPECT_EQ(ChannelCount(0xF0), 0);
  EXPECT_EQ(ChannelCount(0x1F), 4);
}

TEST(SoundEffectCode, OnlySixCodesAreControlCommands) {
  int known = 0;
  for (int code = 0; code < 0x100; ++code)
    known += FindSoundEffectControl(static_cast<std::uint8_t>(code)) != nullptr;
  EXPECT_EQ(known, 5);  // and FF, the end
  EXPECT_EQ(ParameterCount(*FindSoundEffectControl(0x03)), 3);
  EXPECT_EQ(ParameterCount(*FindSoundEffectControl(0x06)), 3);
  EXPECT_EQ(ParameterCount(*FindSoundEffectControl(0x01)), 2);
}

}  // namespace
}  // namespace veltrano
