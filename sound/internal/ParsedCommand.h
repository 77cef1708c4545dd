#pragma once
// The parse record of one command: what both assemblers make of a line, and then act on.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrano {

enum class ParsedKind : std::uint8_t {
  Nothing,          // an empty line, or a form that writes nothing
  LabelDefinition,  // labelName
  NoteOrRest,       // music: the byte in operands[0]
  Command,          // code and operandCount operands
};

struct ParsedCommandRecord {
  ParsedKind kind = ParsedKind::Nothing;
  // Music: the opcode 00-1F. Sound effect: the priority, control code or output opcode.
  std::uint8_t code = 0;
  // In the order the text holds them (a sound-effect jump's label comes between the first
  // two); the sound-effect channel mask is always the last one.
  std::array<std::uint8_t, 6> operands{};
  int operandCount = 0;
  std::string labelName;  // of a definition or a jump
  // Music: the words of larger values than a byte, of which only the low byte was taken.
  std::vector<std::string> wideWords;
};

}  // namespace veltrano
