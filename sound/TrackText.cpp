#include "sound/TrackText.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cassert>
#include <unordered_map>

#include "sound/Errors.h"
#include "sound/Numbers.h"
#include "sound/Utf8.h"

namespace veltrano {

namespace {

// Keyed by the name with A-Z upper-cased; a later definition replaces an earlier one.
std::unordered_map<std::string, std::string> definitionTable;
// The (upper-cased first character, length) of every defined name: most words of a line are
// byte values that no definition names (in most files none is defined), and these bits tell
// so without a key to make or a look into a large table.
constexpr size_t kShapeLengths = 32;
std::bitset<256 * kShapeLengths> definedShapes;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

size_t ShapeOf(std::string_view name) {
  assert(!name.empty());
  return static_cast<unsigned char>(UpperAscii(name.front())) * kShapeLengths +
         std::min(name.size(), kShapeLengths - 1);
}

std::array<THashtable, kTableSlots> labelTable;
int labelCount = 0;
std::array<std::int32_t, kTableSlots> labelFixupTable{};
int labelFixupCount = 0;
std::string currentTrackFileName;

void UpperAsciiInPlace(std::string& text) {
  for (char& c : text) c = UpperAscii(c);
}

// How much the expansion of definitions may add to one file's text: far above any real file,
// and what keeps a few lines that each double the one before from making gigabytes.
constexpr size_t kMaxExpansionGrowth = size_t{64} << 20;

// How much longer a text made from `read` bytes has become.
size_t Growth(size_t made, size_t read) { return made > read ? made - read : 0; }

Exception ExpansionTooLarge() {
  return Exception("定義の展開でテキストが" + std::to_string(kMaxExpansionGrowth >> 20) +
                   "MiBを超えて増えます");
}

}  // namespace

void StripLine(std::string_view& text) {
  text = text.substr(0, text.find("//"));
  TrimRightBlanks(text);
  TrimLeftBlanks(text);
}

size_t FindBlank(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && !IsBlank(text[at])) ++at;
  return at;
}

void TrimLeftBlanks(std::string_view& text) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  if (first < text.size()) text.remove_prefix(first);
}

void TrimRightBlanks(std::string_view& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  if (end > 0) text = text.substr(0, end);
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

std::string_view NextToken(std::string_view& text) {
  const size_t blank = FindBlank(text);
  const std::string_view word = text.substr(0, blank);
  text.remove_prefix(blank);
  TrimLeftBlanks(text);
  return word;
}

std::string_view TakeByteField(std::string_view& text) {
  SkipBlanks(text);
  size_t length = 0;
  for (int chars = 0; chars < 2 && length < text.size(); ++chars)
    length += Utf8SequenceLength(static_cast<unsigned char>(text[length]));
  length = std::min(length, text.size());
  const std::string_view field = text.substr(0, length);
  text.remove_prefix(length);
  return field;
}

std::uint8_t ReadByteField(std::string_view& text) {
  return static_cast<std::uint8_t>(ParseHex(TakeByteField(text)) & 0xFF);
}

// The string forms keep the string equal to what the view form leaves.
namespace {

// Result is what the view form returns, or std::string to copy a view before the erase.
template <typename Result, typename ViewResult>
Result ReadFront(std::string& text, ViewResult (*read)(std::string_view&)) {
  std::string_view view = text;
  Result result(read(view));
  text.erase(0, text.size() - view.size());
  return result;
}

}  // namespace

void StripLine(std::string& text) {
  std::string_view view = text;
  StripLine(view);
  text = std::string(view);
}

void TrimLeftBlanks(std::string& text) {
  std::string_view view = text;
  TrimLeftBlanks(view);
  text.erase(0, text.size() - view.size());
}

void TrimRightBlanks(std::string& text) {
  std::string_view view = text;
  TrimRightBlanks(view);
  text.erase(view.size());
}

void SkipBlanks(std::string& text) {
  std::string_view view = text;
  SkipBlanks(view);
  text.erase(0, text.size() - view.size());
}

std::string NextToken(std::string& text) {
  return ReadFront<std::string, std::string_view>(text, NextToken);
}

std::string TakeByteField(std::string& text) {
  return ReadFront<std::string, std::string_view>(text, TakeByteField);
}

std::uint8_t ReadByteField(std::string& text) {
  return ReadFront<std::uint8_t, std::uint8_t>(text, ReadByteField);
}

std::string ExpandDefinitions(std::string_view text, size_t& room) {
  const size_t size = text.size();
  std::string result;
  result.reserve(size + 1);
  std::string key;
  for (;;) {
    const std::string_view word = NextToken(text);
    if (word.empty()) break;
    result += ' ';
    if (!definedShapes[ShapeOf(word)]) {
      result += word;
      continue;
    }
    key.assign(word);
    UpperAsciiInPlace(key);
    const auto found = definitionTable.find(key);
    if (found == definitionTable.end()) {
      result += word;
      continue;
    }
    // Checked before the value is added, which may be large; the space before the first
    // word, which the trim below removes, is no growth.
    if (Growth(result.size() - 1 + found->second.size(), size - text.size()) > room)
      throw ExpansionTooLarge();
    result += found->second;
  }
  TrimLeftBlanks(result);
  room -= std::min(room, Growth(result.size(), size));
  return result;
}

void PreprocessTrackText(Lines& lines) {
  // Room for every line that may define a word, made at once: growing a large table step by
  // step moves every entry again at each step, and long files of definitions exist.
  size_t definitions = 0;
  for (const std::string& line : lines) definitions += line.find('=') != std::string::npos;
  definitionTable.reserve(definitionTable.size() + definitions);
  size_t room = kMaxExpansionGrowth;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string& line = lines[n];
    ReadingLine(currentTrackFileName, static_cast<int>(n) + 1, [&] {
      std::string_view text = line;
      StripLine(text);
      const size_t equals = text.find('=');
      if (equals != std::string_view::npos && equals >= 1) {
        std::string value = ExpandDefinitions(text.substr(equals + 1), room);
        std::string name(text.substr(0, equals));
        UpperAsciiInPlace(name);
        definedShapes.set(ShapeOf(name));
        definitionTable[std::move(name)] = std::move(value);
        line.clear();
        return;
      }
      line = ExpandDefinitions(text, room);
    });
  }
}

void ClearDefinitionTable() {
  definitionTable.clear();
  definedShapes.reset();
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
    throw Exception(AtFile(currentTrackFileName, "ラベルが128個を越えています"));
  labelTable[labelCount] = THashtable{name, 0};
  return labelCount++;
}

void DefineLabel(const std::string& name, std::int32_t address, int fileLine) {
  THashtable& entry = labelTable[FindOrAddLabel(name)];
  if (entry.address != 0)
    throw DuplicationLabelDefineException(
        AtFileLine(currentTrackFileName, fileLine, QuotedLabel(name, "が多重定義されています")));
  entry.address = address;
}

const THashtable& LabelEntry(int index) { return labelTable.at(static_cast<size_t>(index)); }

void AddLabelFixup(std::int32_t offset) {
  if (labelFixupCount == kTableSlots)
    throw Exception(AtFile(currentTrackFileName, "ジャンプ命令が128個を越えています"));
  labelFixupTable[labelFixupCount++] = offset;
}

int LabelFixupCount() { return labelFixupCount; }

std::int32_t LabelFixup(int slot) { return labelFixupTable.at(static_cast<size_t>(slot)); }

void SetCurrentTrackFileName(const std::string& fileName) { currentTrackFileName = fileName; }

const std::string& CurrentTrackFileName() { return currentTrackFileName; }

}  // namespace veltrano
