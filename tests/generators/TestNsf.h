#pragma once
// Small NSF images of the Rockman 3-6 layout, built in code.

#include <initializer_list>
#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano::test {

class TestNsf {
 public:
  // A zero-filled image of `size` bytes with an NSF header.
  explicit TestNsf(size_t size = 0x1000);

  // Track count, definition table address and track addresses.
  TestNsf& Table(int modDefAddress, const std::vector<int>& trackAddresses);
  // Bytes placed at a sound-data address.
  TestNsf& At(int address, std::initializer_list<int> bytes);
  TestNsf& At(int address, const Bytes& bytes);

  const Bytes& image() const { return image_; }
  Bytes& image() { return image_; }
  void Save(const std::string& path) const;

 private:
  Bytes image_;
};

// Track 00 music (SQ1: a note, a loop back to it, the end), 01 null, 02 a sound effect
// loading definition 00; one definition, 01 02 ... 08.
TestNsf ThreeTrackNsf();
// Track 0 music without channels at $8B00, a sound effect jumping to itself at $8B10,
// a music track whose SQ1 loops at $8B20.
TestNsf ThreeKindsAt8B00();

// Laid out as the build lays it out: track table $8A43-$8A48, two definitions
// $8A49-$8A58, a music track $8A59-$8A66, a sound effect $8A67-$8A70, a null track.
TestNsf BackToBackNsf();
// The definition table at $8A45 (behind one track address) with `records` definitions,
// record n holding n0 n1 ... n7, and track 0 (a short sound effect) `extraBytes` behind it.
TestNsf WithDefinitionsNsf(int records, int extraBytes = 0);

// Track 00 music whose SQ1 loads a definition, loops and jumps, 01 null, 02 a sound effect
// jumping back into itself; two definitions. A seed that reaches every kind of command.
TestNsf LoopsAndJumpsNsf();

// An image of the full sound window as the build lays it out: definitions behind the track
// table, then `count` generated tracks back to back (music and sound effects in turn, or
// sound effects only), filling most of the window.
TestNsf LaidOutImage(int count, bool soundEffectsOnly);

// Bytes of a file, and writing bytes or text to a file.
Bytes ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);

}  // namespace veltrano::test
