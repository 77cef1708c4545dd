#include "sound/internal/SoundEffectCode.h"

namespace veltrano {

const std::array<SoundEffectControl, kSoundEffectControlCodes> SoundEffectControlTable = {{
    {3, false},  // 00 P1 M
    {6, true},   // 01 P1 T T P2 M
    {4, false},  // 02 P1 P2 M
    {7, true},   // 03 P1 T T P2 P3 M
    {0, false},  // 04 unknown
    {0, false},  // 05 unknown
    {5, false},  // 06 P1 P2 P3 M
    {0, false},  // 07 unknown
}};
static_assert(SoundEffectControlTable.size() == 8);

const std::array<std::uint8_t, kOutputOpcodes> OutputCommandLength = {{
    2, 3, 3, 4, 3, 4, 4, 5,  // 00-07
    3, 4, 4, 5, 4, 5, 5, 6,  // 08-0F
    3, 4, 4, 5, 4, 5, 5, 6,  // 10-17
    4, 5, 5, 6, 5, 6, 6, 7,  // 18-1F
}};
static_assert(OutputCommandLength.size() == 0x20);

const SoundEffectControl* FindSoundEffectControl(std::uint8_t code) {
  if (code >= kSoundEffectControlCodes) return nullptr;
  const SoundEffectControl& control = SoundEffectControlTable[code];
  return control.length == 0 ? nullptr : &control;
}

int ChannelCount(std::uint8_t mask) {
  int count = 0;
  for (int bit = 0; bit < 4; ++bit) count += (mask >> bit) & 1;
  return count;
}

std::string ChannelNames(std::uint8_t mask) {
  static const char* const names[] = {"SQ1 ", "SQ2 ", "TRI ", "NOI"};
  std::string text;
  for (int bit = 0; bit < 4; ++bit)
    if (mask & (1 << bit)) text += names[bit];
  return text.empty() ? "なし" : text;
}

}  // namespace veltrano
