#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "files/internal/Export.h"
#include "files/internal/NsfBuild.h"
#include "files/internal/NsfFile.h"
#include "generators/TestNsf.h"
#include "generators/TrackGenerator.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::GeneratedKind;
using test::TempDir;
using test::TestNsf;

// An image as the build lays it out: definitions right behind the track table, the
// tracks back to back behind them in table order (nullopt: a null track).
TestNsf LaidOutNsf(size_t size, int definitions,
                   const std::vector<std::optional<GeneratedKind>>& kinds, unsigned seed) {
  TestNsf nsf(size);
  for (size_t i = 0x80; i < size; ++i) nsf.image()[i] = static_cast<std::uint8_t>(i * 13 + 7);
  const int count = static_cast<int>(kinds.size());
  const int table = 0x8A43 + 2 * count;
  std::vector<int> addresses;
  int pos = table - 0x8000 + 8 * definitions;
  std::mt19937 random(seed);
  for (const auto& kind : kinds) {
    if (!kind) {
      addresses.push_back(0);
      continue;
    }
    std::vector<std::uint8_t> choices(40);
    for (auto& c : choices) c = static_cast<std::uint8_t>(random());
    const Bytes track = test::GenerateTrack(*kind, choices.data(), choices.size(), pos);
    nsf.At(pos + 0x8000, track);
    addresses.push_back(pos + 0x8000);
    pos += static_cast<int>(track.size());
  }
  nsf.Table(table, addresses);
  nsf.image()[kNsfSongCount.offset] = static_cast<std::uint8_t>(count);
  return nsf;
}

// Export, then build from the exported list.
void ExportAndBuild(const TempDir& dir, const TestNsf& nsf) {
  nsf.Save(dir / "x.nsf");
  LoadNsf(dir / "x.nsf");
  ASSERT_TRUE(ExportAllTracks(dir.path()));
  BuildNsf(ReadTrackList(ExportListFileName(dir.path())));
}

TEST(BuildNsf, ReproducesAnExportedImageLaidOutAsTheBuildLaysItOut) {
  using K = GeneratedKind;
  const std::vector<std::vector<std::optional<K>>> layouts = {
      {K::Music},
      {K::SoundEffect, std::nullopt, K::Music, K::SoundEffect, std::nullopt},
      {K::Music, K::Music, K::SoundEffect, std::nullopt},
  };
  unsigned seed = 1;
  for (const auto& kinds : layouts) {
    for (int definitions : {0, 3}) {
      TempDir dir;
      const TestNsf nsf = LaidOutNsf(0x3000, definitions, kinds, seed++);
      ExportAndBuild(dir, nsf);
      EXPECT_EQ(TheLoadedNsf().buildImage, nsf.image())
          << "layout of " << kinds.size() << " tracks";
    }
  }
}

TEST(BuildNsf, ReproducesAnImageOf255Tracks) {
  std::vector<std::optional<GeneratedKind>> kinds;
  for (int i = 0; i < 255; ++i)
    kinds.push_back(i % 7 == 3
                        ? std::nullopt
                        : std::optional(i % 2 ? GeneratedKind::SoundEffect : GeneratedKind::Music));
  TempDir dir;
  const TestNsf nsf = LaidOutNsf(0x8000, 16, kinds, 99);
  ExportAndBuild(dir, nsf);
  EXPECT_EQ(TheLoadedNsf().buildImage, nsf.image());
}

}  // namespace
}  // namespace veltrano
