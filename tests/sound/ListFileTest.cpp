#include <gtest/gtest.h>

#include "sound/ListFile.h"

namespace veltrano {
namespace {

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("/out/x_Track" + std::to_string(i) + "_se.txt");
  return names;
}

// Whatever the export writes, the build must read back as the same list.
TEST(ListFileLines, ParseBackToTheSameList) {
  struct Case {
    std::string modDefFile;
    std::vector<std::string> trackFiles;
  };
  const Case cases[] = {
      {"/out/x_moddef.txt", {}},
      {"", {""}},
      {"m=1.txt", {"a=b.txt", " spaced .txt ", "track00=t.txt", "moddef=d.txt"}},
      {"/曲/x_moddef.txt", {"/曲/x_Track00_music.txt", "/曲/x_Track01_null.txt"}},
      {"/out/x_moddef.txt", Names(kMaxTracks)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modDefFile + " with " + std::to_string(c.trackFiles.size()));
    ListFile list;
    list.modDefFile = c.modDefFile;
    list.trackFiles = c.trackFiles;
    const ListFile read = ParseListFile(ListFileLines(list));
    EXPECT_EQ(read.modDefFile, list.modDefFile);
    EXPECT_EQ(read.trackFiles, list.trackFiles);
    EXPECT_EQ(read.unknownLines, std::vector<int>{});
  }
}

}  // namespace
}  // namespace veltrano
