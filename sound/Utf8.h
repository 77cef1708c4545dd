#pragma once
// UTF-8 as the text of every line in memory is held.

#include <cstddef>

namespace veltrano {

// Bytes of the UTF-8 sequence that starts with `lead`; 1 for a stray byte, so that a walk
// over any text always moves on.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace veltrano
