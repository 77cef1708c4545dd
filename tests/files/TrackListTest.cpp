/*
 * Parses track lists from text and checks which lines count, which lists are usable and how listed
 * names are matched to files on disk. ReadTrackList keeps the line number of each entry and of
 * each line it skips, and TrackListWarnings turns the skipped ones into messages. Parsing does not
 * judge the list; IsUsableTrackList does that afterwards.
 */
#include <gtest/gtest.h>

#include "files/TrackList.h"
#include "generators/TestNsf.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::TempDir;

TrackList ListOf(const std::string& text) {
  TempDir dir;
  test::WriteFileText(dir / "list.txt", text);
  return ReadTrackList(dir / "list.txt");
}

TEST(ReadTrackList, TakesTrackLinesByOrderAndTheLastModdefLine) {
  // A line counts by its first letters, in lower case and without indentation, and its value is
  // what follows the first equals sign: trackx=a=b gives a=b. The digits after track are ignored,
  // so order alone numbers the tracks. Trailing spaces stay in the path.
  const TrackList list = ListOf(
      "moddef=/a/old_moddef.txt\r\n"
      "track01=/a/one_music.txt\r\n"
      "trackFF=/a/two_se.txt \r\n"
      "// comment=ignored\r\n"
      "moddef=/a/x_moddef.txt\r\n"
      "track=/a/three_null.txt\r\n"
      "Track00=/a/upper.txt\r\n"
      "trac=/a/short.txt\r\n"
      "track\r\n"
      " track00=/a/indented.txt\r\n"
      "trackx=a=b\n"
      "moddefs=/a/also_moddef.txt");
  EXPECT_EQ(list.modDefFile, "/a/also_moddef.txt");
  EXPECT_EQ(list.trackFiles, (std::vector<std::string>{"/a/one_music.txt", "/a/two_se.txt ",
                                                       "/a/three_null.txt", "a=b"}));
  EXPECT_EQ(list.trackLines, (std::vector<int>{2, 3, 6, 11}));
  EXPECT_EQ(list.modDefLine, 12);
  // Skipped as always, but no longer in silence: the comment alone is no entry.
  EXPECT_EQ(list.unknownLines, (std::vector<int>{7, 8, 9, 10}));
  const Warnings warnings = TrackListWarnings(list);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0].line, 7);
  EXPECT_EQ(warnings[0].file, list.path);
  EXPECT_EQ(warnings[0].text, "moddef=でもtrackXX=でもない行のため読み飛ばしました");
}

TEST(ReadTrackList, CountsUsableListsOf1To255Tracks) {
  std::string text = "moddef=m.txt\r\n";
  for (int i = 0; i < 255; ++i) text += "track00=t.txt\r\n";
  EXPECT_TRUE(IsUsableTrackList(ListOf(text)));
  // The 256th track is still read; only the usability check refuses it.
  EXPECT_EQ(ListOf(text + "track00=t.txt\r\n").trackFiles.size(), 256u);
  EXPECT_FALSE(IsUsableTrackList(ListOf(text + "track00=t.txt\r\n")));
  EXPECT_FALSE(IsUsableTrackList(ListOf("moddef=m.txt\r\n")));
  EXPECT_FALSE(IsUsableTrackList(ListOf("track00=t.txt\r\n")));
  // A moddef line without a path counts as no moddef at all.
  EXPECT_FALSE(IsUsableTrackList(ListOf("moddef=\r\ntrack00=t.txt\r\n")));
}

TEST(FindFileIgnoringCase, FindsTheExportedNameForTheListedOne) {
  TempDir dir;
  test::WriteFileText(dir / "x_Track01_SE.txt", "#se");
  test::WriteFileText(dir / "exact_se.txt", "#se");
  // Two names differing only in case need a file system that tells them apart. An exact match
  // wins; Exact_Se.txt fits both, and the one in capitals is expected, which also sorts first by
  // byte value.
  test::WriteFileText(dir / "EXACT_SE.txt", "#se");
  EXPECT_EQ(FindFileIgnoringCase(dir / "x_Track01_se.txt"), dir / "x_Track01_SE.txt");
  EXPECT_EQ(FindFileIgnoringCase(dir / "exact_se.txt"), dir / "exact_se.txt");
  EXPECT_EQ(FindFileIgnoringCase(dir / "Exact_Se.txt"), dir / "EXACT_SE.txt");
  // Without a match, or without the folder, the name comes back unchanged, so a later error can
  // still show what was listed.
  EXPECT_EQ(FindFileIgnoringCase(dir / "none.txt"), dir / "none.txt");
  EXPECT_EQ(FindFileIgnoringCase(dir / "nofolder/x.txt"), dir / "nofolder/x.txt");
}

}  // namespace
}  // namespace veltrano
