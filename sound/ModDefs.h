#pragma once
// The modulation definition table: 8-byte records named by a one-byte number.

#include <bitset>
#include <cstdint>
#include <string>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// What the definition file's name adds to the NSF's path or base name.
inline constexpr const char* kModDefFileSuffix = "_moddef.txt";

// The eight bytes of definition n as upper-case hex joined by single blanks.
// data is the sound data (index 0 = $8000); throws when the record lies outside it.
std::string ModDefText(int n, ConstByteSpan data);

// The lines of the definition file of a whole image, or false (nothing made) when
// ModDefCount is outside 0-255.
bool ModDefLines(ConstByteSpan image, Lines& lines);

// Reads definition lines into buffer from startOffset on; returns the bytes written.
// Throws when a byte is no number, or when a record would not fit into the buffer
// (fileName heads that message).
int EncodeModDefLines(const Lines& lines, const std::string& fileName, int startOffset,
                      ByteSpan buffer);

// The definitions that a decoded track loads, one bit per number.
using ModDefUse = std::bitset<kModDefNumbers>;

// Appends a decoded line's comment on a load of definition `number` (its bytes as
// ModDefText writes them) and records the use.
void AppendModDefLoad(std::string& line, std::uint8_t number, ConstByteSpan data, ModDefUse& used);

}  // namespace veltrano
