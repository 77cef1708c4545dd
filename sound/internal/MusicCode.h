#pragma once
// The music byte-code: one row per opcode, shared by the decoder and the assembler.

#include <array>
#include <cstdint>

namespace veltrano {

// What follows a music opcode in the byte-code and in its text line.
enum class MusicOperands : std::uint8_t {
  None,       // 00-03, 17
  Toggles,    // 04: toggle flags
  TwoBytes,   // 05: two bytes
  Byte,       // 06, 07, 09-0D, 18: one byte
  ModDef,     // 08: modulation definition number
  LoopJump,   // 0E-11: count, address
  CondJump,   // 12-15: toggle flags, address
  Jump,       // 16: address
  Undefined,  // 19-1F: no command; the assembler skips it with one operand word
};

struct MusicOpcode {
  std::uint8_t length;  // bytes in the byte-code, opcode included; 0 when undefined
  MusicOperands operands;
  // Where the big-endian jump address sits, counted from the opcode; 0 for no jump.
  std::uint8_t targetPlace;
};

inline constexpr int kMusicOpcodes = 0x20;  // 0x20 and above are note or rest bytes
inline constexpr std::uint8_t kMusicEnd = 0x17;
// A track's header: the kind byte 00, then the big-endian address of each channel stream.
inline constexpr int kMusicChannels = 4;
inline constexpr int kMusicHeaderSize = 1 + 2 * kMusicChannels;

extern const std::array<MusicOpcode, kMusicOpcodes> MusicOpcodeTable;

// The comment of each control command's line, "// ..." (empty for 0E-16).
extern const std::array<const char*, 0x19> MusicCommentTable;

// The three toggles: their bit in the flags byte, the command that flips them, the text
// the decoder writes when the bit is set. In the order the texts are written.
struct ToggleFlag {
  std::uint8_t bit;
  std::uint8_t opcode;
  const char* text;
};
extern const std::array<ToggleFlag, 3> ToggleFlagTable;
inline constexpr const char* kTogglesOff = " トグル命令無効";

constexpr bool IsMusicJump(const MusicOpcode& command) { return command.targetPlace != 0; }

// A note or rest byte whose low five bits are zero is a rest.
constexpr bool IsMusicRest(std::uint8_t value) { return (value & 0x1F) == 0; }
constexpr bool IsMusicNoteOrRest(std::uint32_t value) { return value >= kMusicOpcodes; }

}  // namespace veltrano
