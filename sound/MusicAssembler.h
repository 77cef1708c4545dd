#pragma once
// Music track text back to byte-code: the header, the four channel streams, the jumps.

#include <string>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Parses the first command or label definition of line into ParsedCommand() and returns
// in rest what follows it (empty when the line is used up). A label definition uses up its
// line. Undefined opcodes 19-1F parse as nothing, together with their one operand word.
// A word that is no number (also a missing one) throws ConvertException.
void ParseMusicCommand(const std::string& line, std::string& rest);

// Assembles prepared lines (line 0 is the "#music" header and is not read) into buffer from
// startOffset on; returns the bytes written.
// Expects LabelTable and LabelFixupTable emptied and CurrentTrackFileName set.
int AssembleMusic(Lines& lines, int startOffset, ByteSpan buffer);

}  // namespace veltrano
