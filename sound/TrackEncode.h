#pragma once
// Text to byte-code: the entry point that picks the assembler by the file's header.

#include <string>

#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Assembles the lines of a track text file into buffer (index 0 = $8000) from startOffset
// on; fileName only heads the messages. Returns the bytes written, 0 for "#null", -1 when
// the first line is no header (also for a file without lines). Errors in the text are
// thrown; no byte is ever written outside buffer (the size message, after the file name,
// when it would be). What the text asks that is written but may not be meant (a word
// above a byte) is added to warnings, where the caller shows them.
int EncodeTrackLines(Lines lines, const std::string& fileName, int startOffset, ByteSpan buffer,
                     Warnings* warnings = nullptr);

}  // namespace veltrano
