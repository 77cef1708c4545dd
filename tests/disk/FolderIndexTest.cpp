#include <gtest/gtest.h>

#include "disk/FolderIndex.h"
#include "generators/TestNsf.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::TempDir;

TEST(FolderIndex, ChoosesTheFirstCaseInsensitiveMatchInByteOrder) {
  TempDir dir;
  for (const char* name : {"X.Txt", "X.TXT", "x.tXt", "a_SE.txt", "b.txt"})
    test::WriteFileText(dir / name, "");
  const struct {
    std::string listed;
    std::string found;
  } cases[] = {
      {"x.txt", "X.TXT"}, {"X.tXT", "X.TXT"}, {"x.tXt", "x.tXt"}, {"A_se.TXT", "a_SE.txt"},
      {"b.txt", "b.txt"}, {"c.txt", "c.txt"}, {"X.TX", "X.TX"},   {"ü.txt", "ü.txt"},
  };
  FolderIndex index;
  for (const auto& c : cases) EXPECT_EQ(index.Find(dir / c.listed), dir / c.found) << c.listed;
}

TEST(FolderIndex, ReadsEachFolderOnce) {
  TempDir dir;
  test::WriteFileText(dir / "a_SE.txt", "");
  FolderIndex index;
  EXPECT_EQ(index.Find(dir / "a_se.txt"), dir / "a_SE.txt");
  // Written after the folder was read: the exact name is still found, the folded one not.
  test::WriteFileText(dir / "b_SE.txt", "");
  EXPECT_EQ(index.Find(dir / "b_SE.txt"), dir / "b_SE.txt");
  EXPECT_EQ(index.Find(dir / "b_se.txt"), dir / "b_se.txt");
  EXPECT_EQ(FolderIndex().Find(dir / "b_se.txt"), dir / "b_SE.txt");
}

}  // namespace
}  // namespace veltrano
