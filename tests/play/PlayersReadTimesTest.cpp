#include <gme/gme.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/Operations.h"
#include "generators/DriverSong.h"
#include "generators/TestNsf.h"
#include "model/SongLength.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::TempDir;

// Song 1 loops: at one tick a frame, a whole note of intro, then four whole notes over and
// over (intro 193 frames, loop 768). Song 2 holds one whole note and ends.
Bytes TwoSongs() {
  const test::Stream definition{0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00};
  constexpr int kLoop = test::kSongStreams[0] + 8;
  const test::Stream looping{0x05, 0x01, 0x00, 0x08, 0x00, 0x07,       0x0F,        0xE1,
                             0xE5, 0xE8, 0xEA, 0xE5, 0x16, kLoop >> 8, kLoop & 0xFF};
  constexpr int kSecond = 0x8C00;
  Bytes image = test::DriverSongImage({looping, {}, {}, {}}, definition, {kSecond},
                                      {{kSecond, {0x00, 0x8C, 0x10, 0, 0, 0, 0, 0, 0}},
                                       {0x8C10, {0x05, 0x01, 0x00, 0x08, 0x00, 0xE1, 0x17}}});
  image[6] = 2;  // the header's song count
  return image;
}

struct GmeClose {
  void operator()(Music_Emu* emu) const { gme_delete(emu); }
};
using Emu = std::unique_ptr<Music_Emu, GmeClose>;

Emu Open(const std::string& path) {
  Music_Emu* emu = nullptr;
  const gme_err_t error = gme_open_file(path.c_str(), &emu, 44100);
  EXPECT_EQ(error, nullptr) << error;
  return Emu(emu);
}

struct PlayerInfo {
  int length = 0;
  int loop = 0;
  std::string title;
};

PlayerInfo InfoOf(const Emu& emu, int track) {
  gme_info_t* info = nullptr;
  EXPECT_EQ(gme_track_info(emu.get(), &info, track), nullptr);
  PlayerInfo read{info->length, info->loop_length, info->song};
  gme_free_info(info);
  return read;
}

int WholeSecondsUp(int ms) { return (ms + 999) / 1000 * 1000; }

// An NSF player reads the times and titles Veltrano writes: the NSFe to the millisecond, the
// playlist beside the NSF in whole seconds, never shorter than the song.
TEST(PlayersReadTimes, NsfeAndPlaylistGiveEachSongItsLengthLoopAndTitle) {
  TempDir dir;
  const Bytes image = TwoSongs();
  test::TestNsf file;
  file.image() = image;
  file.Save(dir / "x.nsf");
  test::WriteFileText(dir / "titles.txt", "Theme\r\nJingle\r\n");
  const SongTiming theme = TimingOf(MeasureSound(image, Game::Rockman3, 0), "Theme");
  const SongTiming jingle = TimingOf(MeasureSound(image, Game::Rockman3, 1), "Jingle");
  ASSERT_EQ(theme.lengthMs, 28769);  // 193 + 2 * 768 frames
  ASSERT_EQ(theme.loopMs, 12779);
  ASSERT_EQ(jingle.loopMs, -1);

  ASSERT_FALSE(SaveNsfeWithLengths(dir / "x.nsf", dir / "titles.txt", dir / "x.nsfe", std::nullopt)
                   .Refused());
  const Emu nsfe = Open(dir / "x.nsfe");
  ASSERT_EQ(gme_track_count(nsfe.get()), 2);
  EXPECT_EQ(InfoOf(nsfe, 0).length, theme.lengthMs);
  EXPECT_EQ(InfoOf(nsfe, 0).title, "Theme");
  EXPECT_EQ(InfoOf(nsfe, 1).length, jingle.lengthMs);
  EXPECT_EQ(InfoOf(nsfe, 1).title, "Jingle");

  ASSERT_FALSE(
      SavePlaylistWithLengths(dir / "x.nsf", dir / "titles.txt", dir / "x.m3u", std::nullopt)
          .Refused());
  const Emu nsf = Open(dir / "x.nsf");
  ASSERT_EQ(gme_load_m3u(nsf.get(), (dir / "x.m3u").c_str()), nullptr);
  const PlayerInfo first = InfoOf(nsf, 0);
  EXPECT_EQ(first.length, WholeSecondsUp(theme.lengthMs));
  EXPECT_EQ(first.loop, WholeSecondsUp(theme.loopMs));
  EXPECT_EQ(first.title, "Theme");
  const PlayerInfo second = InfoOf(nsf, 1);
  EXPECT_EQ(second.length, WholeSecondsUp(jingle.lengthMs));
  EXPECT_EQ(second.loop, -1);
  EXPECT_EQ(second.title, "Jingle");
}

}  // namespace
}  // namespace veltrano
