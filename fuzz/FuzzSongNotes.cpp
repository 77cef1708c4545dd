// Arbitrary bytes as an NSF whose song is measured, listed as notes and written as MIDI, as
// info, notes, midi and the player's note view do: the first byte picks the sound, the game
// and the passes, the rest is the image. Every run ends, within the song frames' bound, with
// an answer or an Exception; every note lies inside the frames run, every glide inside its
// note and the MIDI range, and the MIDI file is whole.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "model/SongLength.h"
#include "model/SongNotes.h"
#include "sound/Errors.h"

namespace {

bool Plausible(const veltrano::SongNote& note) {
  using namespace veltrano;
  if (note.frame < 1 || note.frames < 0 || note.frame + note.frames > kMaxSongFrames + 1)
    return false;
  if (note.tick < 0 || note.ticks <= 0 || note.channel < 0 || note.channel >= kDriverChannels)
    return false;
  for (const NoteBend& bend : note.bends)
    if (bend.tick < note.tick || bend.tick > note.tick + note.ticks ||
        !std::isfinite(bend.semitones))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace veltrano;
  if (size < 2) return -1;
  const ConstByteSpan image(data + 1, size - 1);
  const Game game = static_cast<Game>(data[0] >> 6);
  const int sound = data[0] & 0x1F;
  const int passes = 1 + (data[0] >> 5 & 1);
  try {
    const SongLength length = MeasureSound(image, game, sound);
    if (length.intro < 0 || length.loop < 0 || length.end < 0) __builtin_trap();
    const SongNotes song = CollectSongNotes(image, game, sound, passes);
    for (const SongNote& note : song.notes)
      if (!Plausible(note)) __builtin_trap();
    const Bytes midi = SongMidiBytes(song);
    if (midi.size() < 14 ||
        std::string_view(reinterpret_cast<const char*>(midi.data()), 4) != "MThd")
      __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
