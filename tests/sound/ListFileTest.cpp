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
  const ListFile cases[] = {
      {"/out/x_moddef.txt", {}},
      {"", {""}},
      {"m=1.txt", {"a=b.txt", " spaced .txt ", "track00=t.txt", "moddef=d.txt"}},
      {"/曲/x_moddef.txt", {"/曲/x_Track00_music.txt", "/曲/x_Track01_null.txt"}},
      {"/out/x_moddef.txt", Names(kMaxTracks)},
  };
  for (const ListFile& list : cases) {
    SCOPED_TRACE(list.modDefFile + " with " + std::to_string(list.trackFiles.size()));
    EXPECT_EQ(ParseListFile(ListFileLines(list)), list);
  }
}

}  // namespace
}  // namespace veltrano
