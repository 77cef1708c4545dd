#pragma once
// Reading what the driver model did in a run of frames: the value a register got, the
// writes as trace lines, the notes one channel read.

#include <string>
#include <vector>

#include "model/DriverModel.h"

namespace veltrano::test {

// The value written to reg in frame, -1 when none was.
inline int WriteIn(const std::vector<DriverFrame>& frames, int frame, int reg) {
  int value = -1;
  for (const RegisterWrite& write : frames.at(static_cast<size_t>(frame)).writes)
    if (write.address == reg) value = write.value;
  return value;
}

inline std::vector<std::string> Lines(const std::vector<DriverFrame>& frames, int from, int to) {
  std::vector<std::string> lines;
  for (int f = from; f <= to; ++f)
    for (const RegisterWrite& write : frames.at(static_cast<size_t>(f)).writes)
      lines.push_back(TraceLine(write));
  return lines;
}

inline std::vector<NoteRead> Notes(const std::vector<DriverFrame>& frames, int channel) {
  std::vector<NoteRead> notes;
  for (const DriverFrame& frame : frames)
    for (const NoteRead& note : frame.notes)
      if (note.channel == channel) notes.push_back(note);
  return notes;
}

}  // namespace veltrano::test
