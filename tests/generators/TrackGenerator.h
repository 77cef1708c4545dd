#pragma once
// Tracks made from a stream of choice bytes, in the form the assembler lays out, with
// jump targets only where the text can name them: music with its four channel streams
// back to back behind the header, each ending at its first end command, jumping to
// command starts; sound effects jumping to control commands or the end command.

#include <cstddef>
#include <cstdint>

#include "sound/RockmanNsfConst.h"

namespace veltrano::test {

enum class GeneratedKind { Music, SoundEffect };

// The track's bytes for a track that starts at sound-data offset startOffset.
Bytes GenerateTrack(GeneratedKind kind, const std::uint8_t* choices, size_t size, int startOffset);

}  // namespace veltrano::test
