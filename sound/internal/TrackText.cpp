#include "sound/internal/TrackText.h"

#include <algorithm>
#include <cassert>

#include "sound/Errors.h"
#include "sound/Numbers.h"
#include "sound/Utf8.h"

namespace veltrano {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

size_t AssemblyTables::ShapeOf(std::string_view name) {
  assert(!name.empty());
  return static_cast<unsigned char>(UpperAscii(name.front())) * kShapeLengths +
         std::min(name.size(), kShapeLengths - 1);
}

void AssemblyTables::Reset() {
  warnings_.clear();
  definitions_.clear();
  definedShapes_.reset();
  labels_.fill(THashtable{});
  labelCount_ = 0;
  fixups_.fill(0);
  fixupCount_ = 0;
}

void AssemblyTables::Define(std::string name, std::string value) {
  UpperAsciiInPlace(name);
  definedShapes_.set(ShapeOf(name));
  definitions_[std::move(name)] = std::move(value);
}

void AssemblyTables::ReserveDefinitions(size_t count) {
  definitions_.reserve(definitions_.size() + count);
}

std::string AssemblyTables::ExpandDefinitions(std::string_view text, size_t& room) const {
  const size_t size = text.size();
  std::string result;
  result.reserve(size + 1);
  std::string key;
  for (;;) {
    const std::string_view word = NextToken(text);
    if (word.empty()) break;
    result += ' ';
    if (!definedShapes_[ShapeOf(word)]) {
      result += word;
      continue;
    }
    key.assign(word);
    UpperAsciiInPlace(key);
    const auto found = definitions_.find(key);
    if (found == definitions_.end()) {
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

void PreprocessTrackText(Lines& lines, AssemblyTables& tables) {
  // Room for every line that may define a word, made at once: growing a large table step by
  // step moves every entry again at each step, and long files of definitions exist.
  size_t definitions = 0;
  for (const std::string& line : lines) definitions += line.find('=') != std::string::npos;
  tables.ReserveDefinitions(definitions);
  size_t room = kMaxExpansionGrowth;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string& line = lines[n];
    ReadingLine(tables.fileName(), static_cast<int>(n) + 1, [&] {
      std::string_view text = line;
      StripLine(text);
      const size_t equals = text.find('=');
      if (equals != std::string_view::npos && equals >= 1) {
        std::string value = tables.ExpandDefinitions(text.substr(equals + 1), room);
        tables.Define(std::string(text.substr(0, equals)), std::move(value));
        line.clear();
        return;
      }
      line = tables.ExpandDefinitions(text, room);
    });
  }
}

int AssemblyTables::FindOrAddLabel(const std::string& name, int fileLine) {
  for (int i = 0; i < labelCount_; ++i)
    if (labels_[i].name == name) return i;
  if (labelCount_ == kTableSlots) throw Exception(AtFile(fileName_, "ラベルが128個を越えています"));
  labels_[labelCount_] = THashtable{name, 0, fileLine};
  return labelCount_++;
}

void AssemblyTables::DefineLabel(const std::string& name, std::int32_t address, int fileLine) {
  THashtable& entry = labels_[FindOrAddLabel(name, fileLine)];
  if (entry.address != 0)
    throw DuplicationLabelDefineException(
        AtFileLine(fileName_, fileLine, QuotedLabel(name, "が多重定義されています")));
  entry.address = address;
}

void AssemblyTables::Warn(int fileLine, std::string text) {
  warnings_.push_back(AtFileLine(fileName_, fileLine, std::move(text)));
}

void AssemblyTables::AddLabelFixup(std::int32_t offset) {
  if (fixupCount_ == kTableSlots)
    throw Exception(AtFile(fileName_, "ジャンプ命令が128個を越えています"));
  fixups_[fixupCount_++] = offset;
}

}  // namespace veltrano
