#include "generators/TestNsf.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "generators/TrackGenerator.h"
#include "sound/NsfHeader.h"
#include "sound/TrackTable.h"

namespace veltrano::test {

TestNsf::TestNsf(size_t size) : image_(size, 0) {
  const char magic[] = {'N', 'E', 'S', 'M', 0x1A};
  for (size_t i = 0; i < sizeof magic && i < size; ++i)
    image_[i] = static_cast<std::uint8_t>(magic[i]);
}

TestNsf& TestNsf::Table(int modDefAddress, const std::vector<int>& trackAddresses) {
  WriteTrackCount(image_, static_cast<int>(trackAddresses.size()));
  WriteModDefTableAddress(image_, modDefAddress);
  for (size_t i = 0; i < trackAddresses.size(); ++i)
    WriteTrackAddress(image_, static_cast<int>(i), trackAddresses[i]);
  return *this;
}

TestNsf& TestNsf::At(int address, std::initializer_list<int> bytes) {
  Bytes converted;
  for (int b : bytes) converted.push_back(static_cast<std::uint8_t>(b));
  return At(address, converted);
}

TestNsf& TestNsf::At(int address, const Bytes& bytes) {
  const size_t offset = static_cast<size_t>(FileOffsetOfAddress(address));
  for (size_t i = 0; i < bytes.size(); ++i) image_.at(offset + i) = bytes[i];
  return *this;
}

void TestNsf::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image_.data()),
            static_cast<std::streamsize>(image_.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

TestNsf ThreeTrackNsf() {
  TestNsf nsf;
  nsf.Table(0x8A49, {0x8A51, 0, 0x8A60}).At(0x8A49, {1, 2, 3, 4, 5, 6, 7, 8});
  nsf.At(0x8A51, {0x00, 0x8A, 0x70, 0, 0, 0, 0, 0, 0});
  nsf.At(0x8A70, {0x8A, 0x0E, 0x03, 0x8A, 0x70, 0x17});
  nsf.At(0x8A60, {0x0A, 0x00, 0x00, 0x01, 0x01, 0x00, 0x10, 0xFF});
  return nsf;
}

TestNsf ThreeKindsAt8B00() {
  TestNsf nsf;
  nsf.Table(0x8A45, {0x8B00, 0x8B10, 0x8B20});
  nsf.At(0x8B10, {0x0A, 0x01, 0x00, 0x8B, 0x11, 0x00, 0x00, 0xFF});
  nsf.At(0x8B20, {0x00, 0x8B, 0x30, 0, 0, 0, 0, 0, 0}).At(0x8B30, {0x8A, 0x16, 0x8B, 0x30, 0x17});
  return nsf;
}

TestNsf BackToBackNsf() {
  TestNsf nsf;
  nsf.Table(0x8A49, {0x8A59, 0x8A67, 0})
      .At(0x8A59,
          {0x00, 0x8A, 0x62, 0x8A, 0x64, 0x8A, 0x65, 0x8A, 0x66, 0x20, 0x17, 0x17, 0x17, 0x17})
      .At(0x8A67, {0x0A, 0x00, 0x05, 0x03, 0x00, 0x80, 0x01, 0x2C, 0x10, 0xFF});
  return nsf;
}

TestNsf WithDefinitionsNsf(int records, int extraBytes) {
  TestNsf nsf;
  const int track0 = 0x8A45 + 8 * records + extraBytes;
  nsf.Table(0x8A45, {track0}).At(track0, {0x0A, 0xFF});
  for (int n = 0; n < records; ++n)
    for (int i = 0; i < 8; ++i) nsf.At(0x8A45 + 8 * n + i, {n * 16 + i});
  return nsf;
}

TestNsf LoopsAndJumpsNsf() {
  TestNsf nsf(0x1400);
  nsf.Table(0x8A49, {0x8A59, 0, 0x8A80});
  nsf.At(0x8A49, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  nsf.At(0x8A59, {0x00, 0x8A, 0x62, 0x8A, 0x68, 0x8A, 0x69, 0x8A, 0x6A, 0x08, 0x01, 0x0E, 0x02,
                  0x8A, 0x62, 0x12, 0x20, 0x8A, 0x62, 0x8A, 0x16, 0x8A, 0x62, 0x17, 0x17, 0x17});
  nsf.At(0x8A80, {0x0A, 0x00, 0x05, 0x03, 0x01, 0x2C, 0x10, 0x00, 0x80, 0x01, 0x07, 0x8A, 0x81,
                  0x02, 0x01, 0x00, 0x40, 0xFF});
  return nsf;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Sizes of tracks drawn until one fits its share of the window; the random stream is fixed,
// so the image is the same on every run.
TestNsf LaidOutImage(int count, bool soundEffectsOnly) {
  constexpr size_t kSize = kNsfHeaderSize + kSoundWindowSize;
  constexpr int kDefinitions = 32;
  TestNsf nsf(kSize);
  for (size_t i = kNsfHeaderSize; i < kSize; ++i)
    nsf.image()[i] = static_cast<std::uint8_t>(i * 13 + 7);
  const int table = TrackTableEndAddress(count);
  int pos = table - kSoundBase + kModDefSize * kDefinitions;
  std::mt19937 random(1);
  std::vector<int> addresses;
  for (int i = 0; i < count; ++i) {
    const auto kind = soundEffectsOnly || i % 2 ? GeneratedKind::SoundEffect : GeneratedKind::Music;
    const int share = (kSoundWindowSize - 0x400 - pos) / (count - i);
    Bytes track;
    for (size_t choices = 400; choices > 0; choices /= 2) {
      std::vector<std::uint8_t> bytes(choices);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      track = GenerateTrack(kind, bytes.data(), bytes.size(), pos);
      if (static_cast<int>(track.size()) <= share) break;
    }
    nsf.At(pos + kSoundBase, track);
    addresses.push_back(pos + kSoundBase);
    pos += static_cast<int>(track.size());
  }
  nsf.Table(table, addresses);
  nsf.image()[kNsfSongCount.offset] = static_cast<std::uint8_t>(count);
  return nsf;
}

}  // namespace veltrano::test
