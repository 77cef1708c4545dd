// Writes the seed corpora of the fuzz targets into the folder given, one sub-folder per
// target, from the same kind of small fixtures the tests use.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "disk/TextFile.h"
#include "generators/TestNsf.h"

namespace {

using veltrano::Bytes;
using veltrano::Lines;
using veltrano::test::TestNsf;

void Write(const std::string& folder, const std::string& name, const std::string& bytes) {
  ::mkdir(folder.c_str(), 0755);
  std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

// The bytes of an NSF that are no sound data of the layout, before the tables (the
// driver's code in a real file) and behind the last track, as varied bytes rather than
// zeros: a jump into a run of zeros walks a 1-byte command per byte, and an input that
// walks thousands of them is what the fuzzer would spend its time on.
Bytes WithVariedFiller(TestNsf nsf, int dataEnd) {
  Bytes& image = nsf.image();
  std::uint32_t state = 0x9E3779B9u;
  const auto fill = [&](size_t from, size_t to) {
    for (size_t i = from; i < std::min(to, image.size()); ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      image[i] = static_cast<std::uint8_t>(state);
    }
  };
  fill(veltrano::kNsfHeaderSize, veltrano::kModDefAddressOffset);
  fill(static_cast<size_t>(veltrano::FileOffsetOfAddress(dataEnd)), image.size());
  return image;
}

std::string Text(const Lines& lines) { return veltrano::TextFileBytes(lines); }
std::string Raw(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
// Two bytes of start offset in front of a track text.
std::string AtOffset(int offset, const Lines& lines) {
  return std::string{static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8)} +
         Text(lines);
}

const Lines kMusic = {"#music",       "",          "// SQ1",   "07 0F",
                      "08 01",        "Label0:",   "00",       "8A",
                      "01",           "04 68",     "05 01 80", "0E 02 Label0",
                      "12 00 Label1", "16 Label0", "17",       "Label1:",
                      "18 02 20 17",  "C0 17",     "17"};
const Lines kSoundEffect = {
    "#se",      "",      "0A\t\t\t// priority", "",      "Label0:", "00 05 03",
    "01 2C 10", "00 80", "01 07 Label0 02 01",  "00 40", "FF"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  ::mkdir(out.c_str(), 0755);
  Write(out + "/Nsf", "sample", Raw(WithVariedFiller(veltrano::test::LoopsAndJumpsNsf(), 0x8A92)));
  TestNsf empty(0xAC5);
  empty.Table(0x8A43, {});
  Write(out + "/Nsf", "empty", Raw(WithVariedFiller(empty, 0x8A43)));

  Write(out + "/TrackText", "music", AtOffset(0x1000, kMusic));
  Write(out + "/TrackText", "se", AtOffset(0x7FF0, kSoundEffect));
  Write(out + "/TrackText", "null", AtOffset(0, {"#null"}));
  Write(out + "/TrackText", "defs",
        AtOffset(0x200, {"#music", "V=07", "L=Loop", "L:", "V 0F 0E 01 L", "17 17 17 17"}));

  Write(out + "/ModDefText", "table",
        AtOffset(0xA45, {"00 01 02 03 04 05 06 07\t\t// 00", "1011121314151617",
                         "// 未使用のモジュレーション定義番号: 01"}));

  Write(out + "/ListFile", "list",
        Text({"moddef=m.txt", "track00=a_music.txt", "track01=b_se.txt", "track02=c_null.txt"}));
  Write(out + "/ListFile", "errors",
        Text({"moddef=m.txt", "track00=d_bad.txt", "track01=e_error.txt"}));

  Write(out + "/RomCopy", "rm4x", std::string("\x04\x00\x00\x80\x10\x00\x08\x55", 8));
  Write(out + "/RomCopy", "rm3", std::string("\x00\x00\x40\x20\x10\x00\x06\xAA", 8));

  Write(out + "/RoundTrip", "music",
        std::string("\x00\x05\x00\x0E\x02\x01\x8A\x16\x03\x04\x00", 11));
  Write(
      out + "/RoundTrip", "se",
      std::string(
          "\x01\x0A\x04\x00\x03\x01\x2C\x10\x05\x07\x02\x01\x01\x1F\x01\x02\x03\x04\x05\x06", 20));

  // Generated from choice bytes: a few bytes already make whole images and tracks; the
  // rest are the choices of the text rewrites.
  Write(out + "/Pipeline", "three", std::string("\x02\x00\x03\x00\x11\x00\x00\x00\x05\x00", 10));
  Write(out + "/Pipeline", "dense", std::string(64, '\x01'));
  Write(out + "/TextRoundTrip", "music",
        std::string("\x00\x00\x00\x01\x00\x04\x00\x0E\x02", 9) + std::string(32, '\xFF'));
  Write(out + "/TextRoundTrip", "se",
        std::string("\x01\x01\x00\x00\x00\x0A\x00\x05\x00", 9) + std::string(32, '\x5A'));
  // Sound 0 (the music) and 2 (the effect) of the sample, as Rockman 3 and 6.
  const Bytes sample = veltrano::test::LoopsAndJumpsNsf().image();
  Write(out + "/DriverModel", "music", std::string(1, '\0') + Raw(sample));
  Write(out + "/DriverModel", "effect", "\xC2" + Raw(sample));
  // The same, the music over two passes.
  Write(out + "/SongNotes", "music", "\x20" + Raw(sample));
  Write(out + "/SongNotes", "effect", "\xC2" + Raw(sample));
  Write(out + "/Cli", "tracks", "tracks\na.nsf");
  Write(out + "/Cli", "trace", "trace\na.nsf\n1\n600");
  Write(out + "/Cli", "info", "info\na.nsf\n--game\n6");
  Write(out + "/Cli", "notes", "notes\na.nsf\n1");
  Write(out + "/Cli", "midi", "midi\na.nsf\n1\no.mid\n--passes\n3");
  Write(out + "/Cli", "nsfe", "nsfe\na.nsf\no.nsfe\n--titles\nt.txt");
  Write(out + "/Cli", "m3u", "m3u\na.nsf\no.m3u");
  Write(out + "/Cli", "decode", "decode\na.nsf\n0\n.");
  Write(out + "/Cli", "write", "write\na.nsf\n8A59\nt.txt\no.nsf");
  Write(out + "/Cli", "build", "build\na.nsf\nl.txt\no.nsf");
  Write(out + "/Cli", "export", "export\na.nsf\n.");
  Write(out + "/Cli", "rom", "rom\na.nsf\n3\nr.nes\no.nes");
  // CP932 with the NEC and IBM rows, a lead byte before ASCII, and the same text as UTF-8.
  Write(out + "/Cp932", "cp932", std::string("\x87\x40\x87\x90\xED\x40\xFA\x5C\x81\x41 \x81", 13));
  Write(out + "/Cp932", "utf8", "// ①≒纊 音符 \xEF\x9C\x81 é");
  return 0;
}
