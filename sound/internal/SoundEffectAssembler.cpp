#include "sound/internal/SoundEffectAssembler.h"

#include <algorithm>

#include "sound/Errors.h"
#include "sound/Numbers.h"
#include "sound/internal/ByteCodeWriter.h"
#include "sound/internal/ParsedCommand.h"
#include "sound/internal/SoundEffectCode.h"

namespace veltrano {

namespace {

constexpr const char* kMsgNoEnd = "終了命令(FF)が無いままトラックが終了しています";

void AddOperand(ParsedCommandRecord& parsed, std::string_view& text) {
  parsed.operands[parsed.operandCount++] = ReadByteField(text);
}

std::string LabelNameOf(std::string_view line) {
  return std::string(line.substr(0, line.find(':')));
}

// The name of a jump: the text up to the next blank, after any blanks.
std::string TakeLabelWord(std::string_view& text) {
  SkipBlanks(text);
  const size_t blank = FindBlank(text);
  std::string name(text.substr(0, blank));
  text.remove_prefix(blank);
  return name;
}

void ParseControl(ParsedCommandRecord& parsed, std::string_view& text) {
  if (text.back() == ':') {
    if (text.front() == ':') return;
    parsed.kind = ParsedKind::LabelDefinition;
    parsed.labelName = LabelNameOf(text);
    return;
  }
  parsed.kind = ParsedKind::Command;
  parsed.code = ReadByteField(text);
  if (parsed.code == kSoundEffectEnd) return;
  // The first parameter is read before the code is checked, so a lone unknown code fails
  // as a number that is missing.
  AddOperand(parsed, text);
  const SoundEffectControl* control = FindSoundEffectControl(parsed.code);
  if (control == nullptr) throw Exception("不正な制御命令を検出しました:" + Hex2(parsed.code));
  if (control->hasTarget) parsed.labelName = TakeLabelWord(text);
  for (int i = 1; i < ParameterCount(*control); ++i) AddOperand(parsed, text);
  AddOperand(parsed, text);  // the channel mask
}

void ParseOutput(ParsedCommandRecord& parsed, std::string_view& text) {
  if (text.back() == ':')
    throw Exception("ラベルの位置が不正です:" + QuotedWord(LabelNameOf(text)));
  parsed.kind = ParsedKind::Command;
  parsed.code = ReadByteField(text);
  if (parsed.code >= kOutputOpcodes)
    throw Exception("不正な出力命令を検出しました:" + Hex2(parsed.code));
  for (int i = 1; i < OutputCommandLength[parsed.code]; ++i) AddOperand(parsed, text);
}

// One track's assembly: the write position and the output commands still due.
class SoundEffectTrack {
 public:
  SoundEffectTrack(AssemblyTables& tables, int startOffset, ByteSpan buffer)
      : tables_(tables), out_(buffer, startOffset, tables.fileName()) {}

  void PutPriority(std::uint8_t priority) { out_.Put(priority); }

  SoundEffectMode Mode() const {
    return pending_ > 0 ? SoundEffectMode::Output : SoundEffectMode::Control;
  }

  // Acts on a parsed command; false once the end command is written.
  bool Emit(const ParsedCommandRecord& parsed, int fileLine) {
    if (parsed.kind == ParsedKind::Nothing) return true;
    if (parsed.kind == ParsedKind::LabelDefinition) {
      tables_.DefineLabel(parsed.labelName, out_.address(), fileLine);
      return true;
    }
    if (pending_ > 0) {
      PutCommand(parsed);
      --pending_;
      return true;
    }
    if (parsed.code == kSoundEffectEnd) {
      out_.Put(kSoundEffectEnd);
      ended_ = true;
      return false;
    }
    EmitControl(parsed, fileLine);
    return true;
  }

  void Finish() {
    if (!ended_) throw NoEndInstructionException(AtFile(tables_.fileName(), kMsgNoEnd));
    for (int slot = 0; slot < tables_.LabelFixupCount(); ++slot)
      ResolveJump(tables_.LabelFixup(slot));
  }

  int Written() const { return out_.Written(); }

 private:
  void PutCommand(const ParsedCommandRecord& parsed) {
    out_.Put(parsed.code);
    for (int i = 0; i < parsed.operandCount; ++i) out_.Put(parsed.operands[i]);
  }

  // A jump's label index and a 0 hold the place of its target until Finish resolves it.
  void EmitControl(const ParsedCommandRecord& parsed, int fileLine) {
    pending_ = ChannelCount(parsed.operands[parsed.operandCount - 1]);
    if (!FindSoundEffectControl(parsed.code)->hasTarget) {
      PutCommand(parsed);
      return;
    }
    const int label = tables_.FindOrAddLabel(parsed.labelName, fileLine);
    tables_.AddLabelFixup(static_cast<std::int32_t>(out_.position()));
    out_.Put(parsed.code);
    out_.Put(parsed.operands[0]);
    out_.Put(static_cast<std::uint8_t>(label));
    out_.Put(0x00);
    for (int i = 1; i < parsed.operandCount; ++i) out_.Put(parsed.operands[i]);
  }

  void ResolveJump(std::int32_t offset) {
    const THashtable& label = tables_.LabelEntry(out_.ByteAt(offset + kSoundEffectTargetPlace));
    if (label.address == 0)
      throw UndeclaredLabelException(AtFileLine(tables_.fileName(), label.firstLine,
                                                QuotedLabel(label.name, "は宣言されていません")));
    out_.PutAddressAt(offset + kSoundEffectTargetPlace, label.address);
  }

  AssemblyTables& tables_;
  ByteCodeWriter out_;
  int pending_ = 0;
  bool ended_ = false;
};

}  // namespace

ParsedCommandRecord ParseSoundEffectLine(SoundEffectMode mode, const std::string& line) {
  ParsedCommandRecord parsed;
  if (line.empty()) return parsed;
  std::string_view text = line;
  switch (mode) {
    case SoundEffectMode::Priority:
      parsed.kind = ParsedKind::Command;
      parsed.code = ReadByteField(text);
      break;
    case SoundEffectMode::Control: ParseControl(parsed, text); break;
    case SoundEffectMode::Output: ParseOutput(parsed, text); break;
  }
  return parsed;
}

int EncodeSoundEffect(Lines& lines, AssemblyTables& tables, int startOffset, ByteSpan buffer) {
  SoundEffectTrack track(tables, startOffset, buffer);
  const size_t count = lines.size();
  const std::string& fileName = tables.fileName();
  // Preparation keeps one entry per line of the file, so entry i is line i + 1.
  const auto fileLine = [](size_t i) { return static_cast<int>(i) + 1; };
  size_t i = 1;
  for (; i < count; ++i) {
    const ParsedCommandRecord priority = ReadingLine(fileName, fileLine(i), [&] {
      return ParseSoundEffectLine(SoundEffectMode::Priority, lines[i]);
    });
    if (priority.kind == ParsedKind::Nothing) continue;
    track.PutPriority(priority.code);
    break;
  }
  for (++i; i < count; ++i) {
    const bool more = ReadingLine(fileName, fileLine(i), [&] {
      return track.Emit(ParseSoundEffectLine(track.Mode(), lines[i]), fileLine(i));
    });
    if (!more) break;
  }
  track.Finish();
  return track.Written();
}

}  // namespace veltrano
