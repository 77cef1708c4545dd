#include <gtest/gtest.h>

#include "sound/MidiFile.h"
#include "support/MidiReader.h"

namespace veltrano {
namespace {

using test::ReadMidi;

TEST(MidiFileBytes, ReadsBackWithTicksNamesAndEndsOfTrack) {
  MidiTrack conductor{"", {Tempo(0, 500000), Marker(96, "loop"), Tempo(96, 250000)}};
  // Out of tick order on purpose: the file sorts, keeping the order within one tick.
  MidiTrack square{"Square 1",
                   {NoteOff(48, 0, 60), NoteOn(0, 0, 60, 100), NoteOn(48, 0, 62, 90),
                    PitchBend(60, 0, -8192), NoteOff(200000, 0, 62)}};
  const test::ReadMidiFile midi = ReadMidi(MidiFileBytes({conductor, square}, 48));
  EXPECT_EQ(midi.format, 1);
  EXPECT_EQ(midi.ticksPerQuarter, 48);
  ASSERT_EQ(midi.tracks.size(), 2u);

  const auto& tempo = midi.tracks[0];
  ASSERT_EQ(tempo.size(), 4u);
  EXPECT_EQ(tempo[0].metaType, 0x51);
  EXPECT_EQ(tempo[0].data, (Bytes{0x07, 0xA1, 0x20}));
  EXPECT_EQ(tempo[1].tick, 96);
  EXPECT_EQ(tempo[1].data, (Bytes{'l', 'o', 'o', 'p'}));
  EXPECT_EQ(tempo[3].metaType, 0x2F);

  const auto& notes = midi.tracks[1];
  ASSERT_EQ(notes.size(), 7u);
  EXPECT_EQ(notes[0].metaType, 0x03);
  EXPECT_EQ(std::string(notes[0].data.begin(), notes[0].data.end()), "Square 1");
  EXPECT_EQ(notes[1].status, 0x90);
  EXPECT_EQ(notes[1].data, (Bytes{60, 100}));
  EXPECT_EQ(notes[2].tick, 48);
  EXPECT_EQ(notes[2].status, 0x80);  // the off before the next on, as given
  EXPECT_EQ(notes[3].status, 0x90);
  EXPECT_EQ(notes[4].status, 0xE0);
  EXPECT_EQ(notes[4].data, (Bytes{0, 0}));  // the lowest bend
  EXPECT_EQ(notes[5].tick, 200000);         // a delta of three bytes
  EXPECT_EQ(notes[6].metaType, 0x2F);
}

TEST(MidiEvents, ChannelsAndDataStayInTheirRanges) {
  EXPECT_EQ(NoteOn(0, 9, 200, 0).bytes, (Bytes{0x99, 127, 1}));  // velocity 0 would be an off
  EXPECT_EQ(PitchBend(0, 3, 0).bytes, (Bytes{0xE3, 0x00, 0x40}));
  EXPECT_EQ(PitchBend(0, 3, 9000).bytes, (Bytes{0xE3, 0x7F, 0x7F}));
  EXPECT_EQ(ProgramChange(0, 1, 80).bytes, (Bytes{0xC1, 80}));
  EXPECT_EQ(ControlChange(0, 2, 101, 0).bytes, (Bytes{0xB2, 101, 0}));
  EXPECT_EQ(ControlChange(0, 2, 6, 300).bytes, (Bytes{0xB2, 6, 127}));
}

}  // namespace
}  // namespace veltrano
