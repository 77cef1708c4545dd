#pragma once
// The image that the sound-area map window and the overwrite question are tested on.

#include "generators/TestNsf.h"

namespace veltrano::test {

// Definitions $8A4B-$8A52, track 0 music $8A53-$8A60, a gap, tracks 1 and 2 one sound
// effect $8A70-$8A76, track 3 that does not walk.
inline TestNsf SmallImage() {
  TestNsf nsf;
  nsf.Table(0x8A4B, {0x8A53, 0x8A70, 0x8A70, 0x8A80})
      .At(0x8A53,
          {0x00, 0x8A, 0x5C, 0x8A, 0x5E, 0x8A, 0x5F, 0x8A, 0x60, 0x20, 0x17, 0x17, 0x17, 0x17})
      .At(0x8A70, {0x0A, 0x00, 0x05, 0x01, 0x00, 0x80, 0xFF})
      .At(0x8A80, {0x0A, 0x04});
  return nsf;
}

}  // namespace veltrano::test
