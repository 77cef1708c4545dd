#pragma once
// The single-track write into the loaded image.

#include <string>

#include "files/Operations.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// The write address as the main window's edit box holds it (hex digits without "$").
// False when it is no number, or lies below $8000, past the end of the loaded image or
// above $FFFF (the front end then shows "アドレスが不正です"); otherwise sets address.
bool ReadWriteAddress(const std::string& text, int& address);
// "アドレスが不正です" and a line with the range ReadWriteAddress takes for the loaded image.
std::string InvalidAddressText();

// Assembles fileName at offset into a scratch copy of the sound data: the loaded image stays
// unchanged. A track that would run past the end of the image or past $FFFF is refused
// with the size message; any error of the text throws.
AssembledTrack AssembleTrack(const std::string& fileName, int offset);
// Puts the assembled bytes into the loaded image at their offset.
void PlaceTrack(const AssembledTrack& track);

// AssembleTrack and PlaceTrack at once: false when the first line is no header. The bytes
// reach the image only when the whole track assembled: on false or on any error it is
// unchanged.
bool WriteTrackAt(const std::string& fileName, int offset);

}  // namespace veltrano
