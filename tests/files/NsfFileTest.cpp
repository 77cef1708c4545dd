/*
 * Loads small NSF files and checks the shared state behind TheLoadedNsf(). A good load fills image
 * and buildImage with separate copies of the file and records its path. A failed load, whether the
 * file is missing or has another layout, must leave that state as it was, unsaved edits included.
 * The path helpers tested at the end work on text alone.
 */
#include <gtest/gtest.h>

#include "files/internal/NsfFile.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;

TestNsf TwoTracks() {
  TestNsf nsf;
  // A table of two entries ends at $8A43 + 4 = $8A47. The address 0 lists a null track, which
  // still counts, so ListedCount() is 2.
  nsf.Table(0x8A47, {0x8A47, 0}).At(0x8A47, {0x0A, 0xFF});
  return nsf;
}

TEST(LoadNsf, FillsBothImagesAndSaveNsfWritesTheSameFile) {
  TempDir dir;
  TwoTracks().Save(dir / "a.nsf");
  LoadNsf(dir / "a.nsf");
  EXPECT_EQ(TheLoadedNsf().image, TwoTracks().image());
  EXPECT_EQ(TheLoadedNsf().buildImage, TwoTracks().image());
  EXPECT_EQ(TheLoadedNsf().ListedCount(), 2);
  EXPECT_EQ(TheLoadedNsf().path, dir / "a.nsf");
  SaveNsf(dir / "b.nsf");
  EXPECT_EQ(test::ReadFileBytes(dir / "b.nsf"), TwoTracks().image());
}

TEST(LoadNsf, ImagesAreIndependentCopies) {
  TempDir dir;
  TwoTracks().Save(dir / "a.nsf");
  LoadNsf(dir / "a.nsf");
  TheLoadedNsf().image[0x100] = 0x55;
  EXPECT_EQ(TheLoadedNsf().buildImage[0x100], 0);
}

TEST(LoadNsf, AFileThatCannotBeReadLeavesTheLoadedImage) {
  TempDir dir;
  TwoTracks().Save(dir / "a.nsf");
  LoadNsf(dir / "a.nsf");
  EXPECT_THROW(LoadNsf(dir / "missing.nsf"), FileException);
  EXPECT_EQ(TheLoadedNsf().image, TwoTracks().image());
  EXPECT_EQ(TheLoadedNsf().ListedCount(), 2);
}

TEST(LoadNsf, AFileOfAnotherLayoutIsRefusedAndLeavesTheLoadedImage) {
  TempDir dir;
  TwoTracks().Save(dir / "a.nsf");
  LoadNsf(dir / "a.nsf");
  // This makes image differ from buildImage, so a refused load that refilled either one, or copied
  // one over the other, would show in the checks below.
  TheLoadedNsf().image[0x100] = 0x55;  // a track written, not saved
  const Bytes written = TheLoadedNsf().image;
  test::WriteFileText(dir / "text.nsf", "not an nsf");
  EXPECT_THROW(LoadNsf(dir / "text.nsf"), InvalidNsfException);
  EXPECT_EQ(TheLoadedNsf().image, written);
  EXPECT_EQ(TheLoadedNsf().buildImage, TwoTracks().image());
  EXPECT_EQ(TheLoadedNsf().ListedCount(), 2);
  EXPECT_EQ(TheLoadedNsf().path, dir / "a.nsf");
}

TEST(FileNames, DropOnlyTheLastExtensionOfTheFileName) {
  EXPECT_EQ(BaseNameOf("/F/a.b.nsf"), "a.b");
  EXPECT_EQ(BaseNameOf("mysound.old.nsf"), "mysound.old");
  EXPECT_EQ(BaseNameOf("/F/plain"), "plain");
  EXPECT_EQ(PathWithoutExtension("/F/a.b.nsf"), "/F/a.b");
  // The dot belongs to the folder, so the search for an extension must stop at the last slash.
  EXPECT_EQ(PathWithoutExtension("/F.d/plain"), "/F.d/plain");
  EXPECT_EQ(JoinPath("/F", "x.txt"), "/F/x.txt");
  EXPECT_EQ(JoinPath("/", "x.txt"), "/x.txt");
}

}  // namespace
}  // namespace veltrano
