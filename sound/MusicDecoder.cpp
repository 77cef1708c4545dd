#include "sound/MusicDecoder.h"

#include <array>
#include <cassert>

#include "sound/Errors.h"
#include "sound/JumpTargets.h"
#include "sound/ModDefs.h"
#include "sound/MusicCode.h"
#include "sound/Numbers.h"
#include "sound/TrackKinds.h"

namespace veltrano {

namespace {

using enum MusicOperands;

constexpr const char* kRuleLine = "// ---------------------";
constexpr std::array<const char*, kMusicChannels> kChannelTitles = {
    "//      SQ1 Channel", "//      SQ2 Channel", "//      TRI Channel", "//      NOI Channel"};
constexpr const char* kInvalidChannelLine = "17\t\t\t// 終曲命令(不正なアドレス)";

const ToggleFlag* FindToggle(std::uint8_t opcode) {
  for (const ToggleFlag& toggle : ToggleFlagTable)
    if (toggle.opcode == opcode) return &toggle;
  return nullptr;
}

void SetToggles(ToggleState& toggles, int flags) {
  toggles.bits = 0;
  for (const ToggleFlag& toggle : ToggleFlagTable) toggles.bits |= flags & toggle.bit;
}

// "(開始)" or "(終了)" for a toggle command, which flips its state; empty for others.
std::string ToggleWord(std::uint8_t opcode, ToggleState& toggles) {
  const ToggleFlag* toggle = FindToggle(opcode);
  if (toggle == nullptr) return "";
  toggles.bits ^= toggle->bit;
  return (toggles.bits & toggle->bit) != 0 ? "(開始)" : "(終了)";
}

std::string ToggleFlagsText(int flags) {
  if (flags == 0) return kTogglesOff;
  std::string text;
  for (const ToggleFlag& toggle : ToggleFlagTable)
    if ((flags & toggle.bit) != 0) text += toggle.text;
  return text;
}

// Length of the command at `at`, all of whose bytes lie inside data.
int CommandLength(ConstByteSpan data, int at) {
  const std::uint8_t opcode = WalkByte(data, at);
  if (IsMusicNoteOrRest(opcode)) return 1;
  const MusicOpcode& command = MusicOpcodeTable[opcode];
  if (command.operands == Undefined)
    throw NSFUnDefinedInstructionException(AtFilePlace(kLabelScanPrefix, FileOffsetOfDataOffset(at),
                                                       "で未定義命令を検出しました:", opcode));
  RequireWalkBytes(data, at, command.length);
  return command.length;
}

void RecordTarget(ConstByteSpan data, int at) {
  const MusicOpcode& command = MusicOpcodeTable[data[at]];
  if (!IsMusicJump(command)) return;
  const int slot = AddJumpTarget(AddressOffsetAt(data, at + command.targetPlace), at);
  if (command.operands == CondJump) SetJumpTargetFlags(slot, data[at + 1]);
}

std::string LabelName(ConstByteSpan data, int at) {
  const int slot =
      FindJumpTarget(AddressOffsetAt(data, at + MusicOpcodeTable[data[at]].targetPlace));
  // The writing walk follows the label scan, which registered every target.
  assert(slot >= 0);
  return "Label" + std::to_string(slot);
}

std::string LabelDefinition(int slot, ToggleState& toggles) {
  const std::string name = "Label" + std::to_string(slot) + ":";
  const int flags = JumpTargetFlags(slot);
  if (flags < 0) return name;
  SetToggles(toggles, flags);
  return name + (slot <= 9 ? "\t\t\t" : "\t\t") + "// 命令12～15からジャンプ " +
         ToggleFlagsText(flags);
}

std::string NoteLine(std::uint8_t value) {
  return Hex2(value) + " \t\t\t" + (IsMusicRest(value) ? "// 休符" : "// 音符");
}

std::string ModDefLine(ConstByteSpan data, int at) {
  const std::uint8_t number = data[at + 1];
  const std::string x = Hex2(number);
  const std::string line = Hex2(data[at]) + " " + x + "\t\t\t// モジュレーション定義" + x +
                           "読み込み(" + ModDefText(number, data) + ")";
  MarkModDefUsed(number);
  return line;
}

std::string JumpLine(ConstByteSpan data, int at, MusicOperands operands) {
  const std::uint8_t opcode = data[at];
  const std::string label = LabelName(data, at);
  const std::string operand = operands == Jump ? "" : Hex2(data[at + 1]) + " ";
  const std::string head = Hex2(opcode) + " " + operand + label + "\t\t// ";
  switch (operands) {
    case LoopJump: return head + label + "にジャンプ(" + std::to_string(data[at + 1]) + "回)";
    case CondJump:
      return head + "命令" + Hex2(opcode - 4) + "のループカウンタが1ならば" + label + "にジャンプ";
    case Jump: return head + label + "にジャンプ(無限ループ)";
    case None:
    case Toggles:
    case TwoBytes:
    case Byte:
    case ModDef:
    case Undefined: break;
  }
  assert(false && "JumpLine called for a command without a jump");
  return head;
}

std::string CommandLine(ConstByteSpan data, int at, ToggleState& toggles) {
  const std::uint8_t opcode = data[at];
  if (IsMusicNoteOrRest(opcode)) return NoteLine(opcode);
  const std::string op = Hex2(opcode);
  const std::string comment = MusicCommentTable[opcode];
  const MusicOperands operands = MusicOpcodeTable[opcode].operands;
  switch (operands) {
    case None: return op + "\t\t\t" + comment + ToggleWord(opcode, toggles);
    case Toggles:
      SetToggles(toggles, data[at + 1]);
      return op + " " + Hex2(data[at + 1]) + "\t\t\t" + comment + ToggleFlagsText(data[at + 1]);
    case TwoBytes:
      return op + " " + Hex2(data[at + 1]) + " " + Hex2(data[at + 2]) + "\t\t" + comment;
    case Byte: return op + " " + Hex2(data[at + 1]) + "\t\t\t" + comment;
    case ModDef: return ModDefLine(data, at);
    case LoopJump:
    case CondJump:
    case Jump: return JumpLine(data, at, operands);
    case Undefined: break;
  }
  assert(false && "undefined music opcode past the label scan");
  return op;
}

}  // namespace

void ScanMusicLabels(int offset, ConstByteSpan data) {
  for (int at = offset;;) {
    const int length = CommandLength(data, at);
    if (data[at] == kMusicEnd) return;
    if (!IsMusicNoteOrRest(data[at])) RecordTarget(data, at);
    at += length;
  }
}

void DecodeMusicChannel(int offset, Lines& lines, ConstByteSpan data) {
  ToggleState toggles;
  for (int at = offset;;) {
    const int slot = FindJumpTarget(at);
    if (slot >= 0) {
      lines.emplace_back();
      lines.push_back(LabelDefinition(slot, toggles));
    }
    const int length = CommandLength(data, at);
    lines.push_back(CommandLine(data, at, toggles));
    if (data[at] == kMusicEnd) return;
    at += length;
  }
}

Lines DecodeMusicTrack(int offset, ConstByteSpan data) {
  RequireWalkBytes(data, offset, kMusicHeaderSize);
  std::array<int, kMusicChannels> channels{};
  for (int ch = 0; ch < kMusicChannels; ++ch)
    channels[ch] = AddressOffsetAt(data, offset + 1 + 2 * ch);
  for (const int channel : channels)
    if (channel > 0) ScanMusicLabels(channel, data);
  Lines lines = {InfoOf(TrackKind::Music).header, ""};
  for (int ch = 0; ch < kMusicChannels; ++ch) {
    if (ch > 0) lines.insert(lines.end(), 3, "");
    lines.insert(lines.end(), {kRuleLine, kChannelTitles[ch], kRuleLine, ""});
    if (channels[ch] > 0)
      DecodeMusicChannel(channels[ch], lines, data);
    else
      lines.push_back(kInvalidChannelLine);
  }
  return lines;
}

}  // namespace veltrano
