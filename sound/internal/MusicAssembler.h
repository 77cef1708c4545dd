#pragma once
// Music track text back to byte-code: the header, the four channel streams, the jumps.

#include <string>

#include "sound/RockmanNsfConst.h"
#include "sound/internal/ParsedCommand.h"
#include "sound/internal/TrackText.h"

namespace veltrano {

// Parses the first command or label definition of line and returns it, and in rest what
// follows it (empty when the line is used up). A label definition uses up its
// line. Undefined opcodes 19-1F parse as nothing, together with their one operand word.
// A word that is no number (also a missing one) throws ConvertException.
ParsedCommandRecord ParseMusicCommand(const std::string& line, std::string& rest);

// Assembles prepared lines (line 0 is the "#music" header and is not read) into buffer from
// startOffset on; returns the bytes written. Expects the label tables of `tables` empty.
int AssembleMusic(Lines& lines, AssemblyTables& tables, int startOffset, ByteSpan buffer);

}  // namespace veltrano
