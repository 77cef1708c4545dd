#pragma once
// Sound-effect track text back to byte-code: the priority, the steps, the end, the jumps.

#include <string>

#include "sound/RockmanNsfConst.h"
#include "sound/internal/ParsedCommand.h"
#include "sound/internal/TrackText.h"

namespace veltrano {

// What the next line must be: the priority line, a control command (or label), or one
// of the output commands that the last control command's mask still asks for.
enum class SoundEffectMode { Priority, Control, Output };

// Parses one prepared line and returns its command. Bytes are two characters each after any
// blanks; a line is read only as far as its command needs. Throws ConvertException for a
// byte that is no number, Exception for an unknown control or output command and for a
// label where an output command is due.
ParsedCommandRecord ParseSoundEffectLine(SoundEffectMode mode, const std::string& line);

// Assembles prepared lines (line 0 is the "#se" header and is not read) into buffer from
// startOffset on; returns the bytes written, priority through FF. Expects the label tables
// of `tables` empty.
int EncodeSoundEffect(Lines& lines, AssemblyTables& tables, int startOffset, ByteSpan buffer);

}  // namespace veltrano
