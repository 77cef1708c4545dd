#pragma once
// What all track text files share: line preparation (comments, blanks, text
// definitions), and the tables that the assembly of one file keeps.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Cuts the comment from the first "//" and trims blanks at both ends.
void StripLine(std::string& text);
// Removes every blank at the front, also from a text of blanks alone.
void SkipBlanks(std::string& text);
// Removes the blanks before the first non-blank; a text of blanks alone stays as it is.
void TrimLeftBlanks(std::string& text);
void TrimRightBlanks(std::string& text);
// Returns the next word and removes it, and the blanks after it, from the front.
std::string NextToken(std::string& text);
// Two characters (code points) after any blanks, removed from the front of text: the
// field that the sound-effect and definition formats read as one byte.
std::string TakeByteField(std::string& text);
// TakeByteField read as a hexadecimal number, low eight bits.
std::uint8_t ReadByteField(std::string& text);

// The two characters that separate words.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The position of the first blank, or the size of text when it has none.
size_t FindBlank(std::string_view text);

// The same readers over a view of a line: they move the view's front instead of erasing
// from a string, so reading a line word by word takes time in proportion to its length.
void StripLine(std::string_view& text);
void SkipBlanks(std::string_view& text);
void TrimLeftBlanks(std::string_view& text);
void TrimRightBlanks(std::string_view& text);
std::string_view NextToken(std::string_view& text);
std::string_view TakeByteField(std::string_view& text);
std::uint8_t ReadByteField(std::string_view& text);

// One entry of the label table: name (empty = free), address (0 = not yet defined) and the
// line that named it first, which a message about a label never defined points to.
struct THashtable {
  std::string name;
  std::int32_t address = 0;
  int firstLine = 0;
};

// What the assembly of one track file keeps from line to line: its text definitions, its
// labels, the jumps that wait for their labels' addresses, and the file name that heads
// the messages about them. Each file's assembly has its own.
class AssemblyTables {
 public:
  explicit AssemblyTables(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& fileName() const { return fileName_; }
  // Empties every table; the file name stays.
  void Reset();

  // Records a definition (the name in either case); a later one replaces an earlier one.
  void Define(std::string name, std::string value);
  // Room for `count` more definitions, made at once.
  void ReserveDefinitions(size_t count);
  // Replaces every defined word by its value; stops at the first empty word. room is what
  // the file's text may still grow by, and shrinks by this text's growth; more is refused.
  std::string ExpandDefinitions(std::string_view text, size_t& room) const;

  // Index of the label's entry; a name met for the first time, on fileLine, takes the next
  // free entry with address 0. Throws when all entries are taken.
  int FindOrAddLabel(const std::string& name, int fileLine);
  // Defines the label at address; throws DuplicationLabelDefineException (with the file
  // line) when it is already defined.
  void DefineLabel(const std::string& name, std::int32_t address, int fileLine);
  const THashtable& LabelEntry(int index) const { return labels_.at(static_cast<size_t>(index)); }
  // Records a jump command's buffer offset; throws when all slots are taken.
  void AddLabelFixup(std::int32_t offset);
  int LabelFixupCount() const { return fixupCount_; }
  std::int32_t LabelFixup(int slot) const { return fixups_.at(static_cast<size_t>(slot)); }

  // A warning about line fileLine of the file; the assembly goes on.
  void Warn(int fileLine, std::string text);
  const Warnings& warnings() const { return warnings_; }

 private:
  static constexpr size_t kShapeLengths = 32;

  std::string fileName_;
  // Keyed by the name with A-Z upper-cased.
  std::unordered_map<std::string, std::string> definitions_;
  // The (upper-cased first character, length) of every defined name: most words of a line
  // are byte values that no definition names (in most files none is defined), and these
  // bits tell so without a key to make or a look into a large table.
  std::bitset<256 * kShapeLengths> definedShapes_;
  std::array<THashtable, kTableSlots> labels_;
  int labelCount_ = 0;
  std::array<std::int32_t, kTableSlots> fixups_{};
  int fixupCount_ = 0;
  Warnings warnings_;

  static size_t ShapeOf(std::string_view name);
};

// Prepares every line in place: strips it, turns a definition line into an empty line
// (recording the definition in tables), expands all others.
void PreprocessTrackText(Lines& lines, AssemblyTables& tables);

}  // namespace veltrano
