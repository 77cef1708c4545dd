#include "sound/internal/MusicAssembler.h"

#include <array>

#include "sound/Errors.h"
#include "sound/Numbers.h"
#include "sound/internal/ByteCodeWriter.h"
#include "sound/internal/MusicCode.h"
#include "sound/internal/ParsedCommand.h"

namespace veltrano {

namespace {

constexpr const char* kMsgNoEnd = "終了命令(17)が無いままトラックが終了しています";
// An empty name would match whatever label the table holds next, so a jump without one
// is refused rather than resolved to an unrelated label.
constexpr const char* kMsgNoJumpLabel = "ジャンプ先のラベルがありません";

// A word's value; a word above a byte is noted in parsed, since only its low byte is used.
std::uint32_t ReadWord(std::string_view& rest, ParsedCommandRecord& parsed) {
  const std::string_view word = NextToken(rest);
  const std::uint32_t value = ParseHex(word);
  if (value > 0xFF) parsed.wideWords.emplace_back(word);
  return value;
}

std::uint8_t ReadOperand(std::string_view& rest, ParsedCommandRecord& parsed) {
  return static_cast<std::uint8_t>(ReadWord(rest, parsed) & 0xFF);
}

// "8A8C8F" (blanks forgotten) keeps its low byte as the format has always read it; the
// user hears the difference, so the word is named.
std::string WideWordWarning(const std::string& word) {
  return "'$" + QuotedWord(word) + "' は1バイトに収まらないため、下位の" +
         Hex2(static_cast<int>(ParseHex(word) & 0xFF)) + "を書き込みました";
}

void ReadOperands(ParsedCommandRecord& parsed, std::string_view& rest) {
  auto operand = [&]() { parsed.operands[parsed.operandCount++] = ReadOperand(rest, parsed); };
  switch (MusicOpcodeTable[parsed.code].operands) {
    case MusicOperands::None: return;
    case MusicOperands::Jump: parsed.labelName = NextToken(rest); return;
    case MusicOperands::Toggles:
    case MusicOperands::Byte:
    case MusicOperands::ModDef: operand(); return;
    case MusicOperands::TwoBytes:
      operand();
      operand();
      return;
    case MusicOperands::LoopJump:
    case MusicOperands::CondJump:
      operand();
      parsed.labelName = NextToken(rest);
      return;
    case MusicOperands::Undefined:
      // Read only to be checked: nothing is written, so no width matters.
      ParseHex(NextToken(rest));
      parsed.kind = ParsedKind::Nothing;
      return;
  }
}

// One track's assembly: the write position and the channel addresses of the header.
class MusicTrack {
 public:
  MusicTrack(AssemblyTables& tables, int startOffset, ByteSpan buffer)
      : tables_(tables), out_(buffer, startOffset, tables.fileName()), start_(startOffset) {
    out_.Put(0x00);
    out_.Skip(kMusicHeaderSize - 1);
    channels_[0] = out_.address();
  }

  // Acts on a parsed command; false once the fourth end command is written.
  bool Emit(const ParsedCommandRecord& parsed, int fileLine) {
    switch (parsed.kind) {
      case ParsedKind::Nothing: return true;
      case ParsedKind::LabelDefinition:
        tables_.DefineLabel(parsed.labelName, out_.address(), fileLine);
        return true;
      case ParsedKind::NoteOrRest: out_.Put(parsed.operands[0]); return true;
      case ParsedKind::Command: return EmitCommand(parsed, fileLine);
    }
    return true;
  }

  void Finish() {
    if (ends_ < kMusicChannels)
      throw NoEndInstructionException(AtFile(tables_.fileName(), kMsgNoEnd));
    for (int channel = 0; channel < kMusicChannels; ++channel)
      out_.PutAddressAt(start_ + 1 + 2 * channel, channels_[channel]);
    for (int slot = 0; slot < tables_.LabelFixupCount(); ++slot)
      ResolveJump(tables_.LabelFixup(slot));
  }

  int Written() const { return out_.Written(); }

 private:
  bool EmitCommand(const ParsedCommandRecord& parsed, int fileLine) {
    if (IsMusicJump(MusicOpcodeTable[parsed.code])) {
      EmitJump(parsed, fileLine);
      return true;
    }
    out_.Put(parsed.code);
    for (int i = 0; i < parsed.operandCount; ++i) out_.Put(parsed.operands[i]);
    if (parsed.code != kMusicEnd) return true;
    if (++ends_ < kMusicChannels) channels_[ends_] = out_.address();
    return ends_ < kMusicChannels;
  }

  // The label's index and a 0 hold the place of the address until Finish resolves it.
  void EmitJump(const ParsedCommandRecord& parsed, int fileLine) {
    if (parsed.labelName.empty())
      throw Exception(AtFileLine(tables_.fileName(), fileLine, kMsgNoJumpLabel));
    const int label = tables_.FindOrAddLabel(parsed.labelName, fileLine);
    tables_.AddLabelFixup(static_cast<std::int32_t>(out_.position()));
    out_.Put(parsed.code);
    // The operands that stand before the address: the count or the toggle flags.
    for (int i = 1; i < MusicOpcodeTable[parsed.code].targetPlace; ++i)
      out_.Put(parsed.operands[i - 1]);
    out_.Put(static_cast<std::uint8_t>(label));
    out_.Put(0x00);
  }

  void ResolveJump(std::int32_t offset) {
    const std::int64_t at = offset + MusicOpcodeTable[out_.ByteAt(offset)].targetPlace;
    const THashtable& label = tables_.LabelEntry(out_.ByteAt(at));
    if (label.address == 0)
      throw UndeclaredLabelException(AtFileLine(tables_.fileName(), label.firstLine,
                                                QuotedLabel(label.name, "は宣言されていません")));
    out_.PutAddressAt(at, label.address);
  }

  AssemblyTables& tables_;
  ByteCodeWriter out_;
  int start_;
  std::array<std::int32_t, kMusicChannels> channels_{};
  int ends_ = 0;
};

// The first command or label definition of a stripped text; text is left at what follows
// it (empty when the text is used up). What follows a command starts and ends with a
// non-blank and holds no comment, so it needs no stripping again.
ParsedCommandRecord ParseStrippedCommand(std::string_view& text) {
  ParsedCommandRecord parsed;
  if (text.empty()) return parsed;
  if (text.back() == ':') {
    const size_t colon = text.find(':');
    if (colon != 0) {
      parsed.kind = ParsedKind::LabelDefinition;
      parsed.labelName = text.substr(0, colon);
    }
    text = {};
    return parsed;
  }
  const std::uint32_t value = ReadWord(text, parsed);
  if (IsMusicNoteOrRest(value)) {
    parsed.kind = ParsedKind::NoteOrRest;
    parsed.operands[0] = static_cast<std::uint8_t>(value & 0xFF);
    parsed.operandCount = 1;
  } else {
    parsed.kind = ParsedKind::Command;
    parsed.code = static_cast<std::uint8_t>(value);
    ReadOperands(parsed, text);
  }
  return parsed;
}

}  // namespace

ParsedCommandRecord ParseMusicCommand(const std::string& line, std::string& rest) {
  rest.clear();
  std::string_view text = line;
  StripLine(text);
  ParsedCommandRecord parsed = ParseStrippedCommand(text);
  rest.assign(text);
  return parsed;
}

// Each line is stripped once and then read command by command through a view, so a long
// line of commands assembles in time in proportion to its length.
int AssembleMusic(Lines& lines, AssemblyTables& tables, int startOffset, ByteSpan buffer) {
  MusicTrack track(tables, startOffset, buffer);
  const size_t count = lines.size();
  for (size_t i = 1; i < count; ++i) {
    // Preparation keeps one entry per line of the file, so entry i is line i + 1.
    const int fileLine = static_cast<int>(i) + 1;
    const bool ended = ReadingLine(tables.fileName(), fileLine, [&] {
      std::string_view text = lines[i];
      StripLine(text);
      do {
        const ParsedCommandRecord parsed = ParseStrippedCommand(text);
        for (const std::string& word : parsed.wideWords)
          tables.Warn(fileLine, WideWordWarning(word));
        if (!track.Emit(parsed, fileLine)) return true;
      } while (!text.empty());
      return false;
    });
    if (ended) break;
  }
  track.Finish();
  return track.Written();
}

}  // namespace veltrano
