#pragma once
// The single-track write into the loaded NsfImage.

#include <string>

#include "sound/TrackExtents.h"

namespace veltrano {

// The write address as the main window's edit box holds it (hex digits without "$").
// False when it is no number, or lies below $8000, past the end of NsfImage or above $FFFF
// (the front end then shows "アドレスが不正です"); otherwise sets address.
bool ReadWriteAddress(const std::string& text, int& address);
// "アドレスが不正です" and a line with the range ReadWriteAddress takes for NsfImage.
std::string InvalidAddressText();

// Assembles fileName at offset (address - 0x8000) into the sound data of NsfImage.
// False when its first line is no header. The bytes reach NsfImage only when the whole
// track assembled: on false or on any error NsfImage is unchanged. A track that would run
// past the end of NsfImage or past $FFFF is refused with the size message.
bool WriteTrackAt(const std::string& fileName, int offset);

// What WriteTrackAt(fileName, offset) would do, assembled into a scratch copy only:
// NsfImage stays unchanged. ownTrack is the track the text stands for (its old bytes are
// no damage when it is listed at that address), -1 for none. Throws as WriteTrackAt does.
struct TrackWriteCheck {
  bool hasHeader = false;
  int length = 0;
  OverwriteWarning warning;
};
TrackWriteCheck CheckTrackWrite(const std::string& fileName, int offset, int ownTrack);

}  // namespace veltrano
