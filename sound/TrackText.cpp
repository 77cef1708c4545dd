#include "sound/TrackText.h"

#include <array>
#include <unordered_map>

#include "sound/Errors.h"
#include "sound/Numbers.h"
#include "sound/Utf8.h"

namespace veltrano {

namespace {

// Keyed by the name with A-Z upper-cased; a later definition replaces an earlier one.
std::unordered_map<std::string, std::string> definitionTable;

std::array<THashtable, kTableSlots> labelTable;
int labelCount = 0;
std::array<std::int32_t, kTableSlots> labelFixupTable{};
int labelFixupCount = 0;
std::string currentTrackFileName;

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

void StripLine(std::string& text) {
  const size_t comment = text.find("//");
  if (comment != std::string::npos) text.erase(comment);
  TrimRightBlanks(text);
  TrimLeftBlanks(text);
}

void TrimLeftBlanks(std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first != std::string::npos) text.erase(0, first);
}

void TrimRightBlanks(std::string& text) {
  const size_t last = text.find_last_not_of(" \t");
  if (last != std::string::npos) text.erase(last + 1);
}

std::string NextToken(std::string& text) {
  std::string word;
  size_t blank = text.find_first_of(" \t");
  if (blank == std::string::npos) blank = text.size();
  if (blank != 0) {
    word = text.substr(0, blank);
    text.erase(0, blank);
  }
  TrimLeftBlanks(text);
  return word;
}

std::string ExpandDefinitions(std::string text) {
  std::string result;
  for (;;) {
    const std::string word = NextToken(text);
    if (word.empty()) break;
    const auto found = definitionTable.find(UpperAscii(word));
    result += ' ';
    result += found == definitionTable.end() ? word : found->second;
  }
  TrimLeftBlanks(result);
  return result;
}

void PreprocessTrackText(Lines& lines) {
  for (std::string& line : lines) {
    StripLine(line);
    const size_t equals = line.find('=');
    if (equals != std::string::npos && equals >= 1) {
      std::string value = ExpandDefinitions(line.substr(equals + 1));
      definitionTable[UpperAscii(line.substr(0, equals))] = std::move(value);
      line.clear();
      continue;
    }
    line = ExpandDefinitions(line);
  }
}

void ClearDefinitionTable() { definitionTable.clear(); }

void SkipBlanks(std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  text.erase(0, first == std::string::npos ? text.size() : first);
}

std::string TakeByteField(std::string& text) {
  SkipBlanks(text);
  size_t length = 0;
  for (int chars = 0; chars < 2 && length < text.size(); ++chars)
    length += Utf8SequenceLength(static_cast<unsigned char>(text[length]));
  length = std::min(length, text.size());
  std::string field = text.substr(0, length);
  text.erase(0, length);
  return field;
}

std::uint8_t ReadByteField(std::string& text) {
  return static_cast<std::uint8_t>(ParseHex(TakeByteField(text)) & 0xFF);
}

void ResetLabelTables() {
  labelTable.fill(THashtable{});
  labelCount = 0;
  labelFixupTable.fill(0);
  labelFixupCount = 0;
}

int FindOrAddLabel(const std::string& name) {
  for (int i = 0; i < labelCount; ++i)
    if (labelTable[i].name == name) return i;
  if (labelCount == kTableSlots)
    throw Exception(WithFileName(currentTrackFileName, "ラベルが128個を越えています"));
  labelTable[labelCount] = THashtable{name, 0};
  return labelCount++;
}

void DefineLabel(const std::string& name, std::int32_t address, int fileLine) {
  THashtable& entry = labelTable[FindOrAddLabel(name)];
  if (entry.address != 0)
    throw DuplicationLabelDefineException(
        WithFileLine(currentTrackFileName, fileLine, QuotedLabel(name, "が多重定義されています")));
  entry.address = address;
}

const THashtable& LabelEntry(int index) { return labelTable.at(static_cast<size_t>(index)); }

void AddLabelFixup(std::int32_t offset) {
  if (labelFixupCount == kTableSlots)
    throw Exception(WithFileName(currentTrackFileName, "ジャンプ命令が128個を越えています"));
  labelFixupTable[labelFixupCount++] = offset;
}

int LabelFixupCount() { return labelFixupCount; }

std::int32_t LabelFixup(int slot) { return labelFixupTable.at(static_cast<size_t>(slot)); }

void SetCurrentTrackFileName(const std::string& fileName) { currentTrackFileName = fileName; }

const std::string& CurrentTrackFileName() { return currentTrackFileName; }

}  // namespace veltrano
