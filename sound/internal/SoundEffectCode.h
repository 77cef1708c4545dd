#pragma once
// The sound-effect byte-code: control commands, channel masks, output command lengths.
// Shared by the decoder and the assembler.

#include <array>
#include <cstdint>
#include <string>

namespace veltrano {

struct SoundEffectControl {
  std::uint8_t length;  // bytes, code included; 0 for a code that is no control command
  bool hasTarget;       // 01 and 03: a jump target at kSoundEffectTargetPlace
};

// Where a jump's big-endian target sits, counted from the control code: behind the first
// parameter.
inline constexpr int kSoundEffectTargetPlace = 2;

// Codes 00-07; FF is the end command, and every other code is unknown.
inline constexpr int kSoundEffectControlCodes = 8;
inline constexpr std::uint8_t kSoundEffectEnd = 0xFF;
extern const std::array<SoundEffectControl, kSoundEffectControlCodes> SoundEffectControlTable;

// The control command for a code, or nullptr when the code is none (FF included).
const SoundEffectControl* FindSoundEffectControl(std::uint8_t code);

// Parameter bytes of a control command: all bytes but code, target and mask.
constexpr int ParameterCount(const SoundEffectControl& control) {
  return control.length - 2 - (control.hasTarget ? 2 : 0);
}

// Output opcodes are 00-1F; 2 + (set bits of the opcode) bytes long.
inline constexpr int kOutputOpcodes = 0x20;
extern const std::array<std::uint8_t, kOutputOpcodes> OutputCommandLength;
// Bit 0 of an output opcode: its first operand names a modulation definition.
constexpr bool LoadsModDef(std::uint8_t opcode) { return (opcode & 0x01) != 0; }

// Number of channels (bits 0-3) a mask selects.
int ChannelCount(std::uint8_t mask);
// "SQ1 SQ2 TRI NOI" for the set bits 0-3, "なし" for none.
std::string ChannelNames(std::uint8_t mask);

}  // namespace veltrano
