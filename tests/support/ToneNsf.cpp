#include "support/ToneNsf.h"

#include <cassert>

#include "sound/NsfHeader.h"

namespace veltrano::test {

namespace {

constexpr double kNtscCpuHz = 1789773.0;
constexpr int kPlayAddress = 0x8000;
constexpr int kInitAddress = 0x8001;
constexpr int kToneDefinitions = 0x8A00;  // the programs end below the definitions

// Play is a bare RTS; init enables square 1 at full constant volume, sweep off.
const std::vector<int> kPlayAndInitStart = {
    0x60,              // play: RTS
    0xA8,              // init: TAY            song index
    0xA9, 0x01,        // LDA #$01
    0x8D, 0x15, 0x40,  // STA $4015            square 1 on
    0xA9, 0xBF,        // LDA #$BF
    0x8D, 0x00, 0x40,  // STA $4000            duty 50%, no decay, volume 15
    0xA9, 0x08,        // LDA #$08
    0x8D, 0x01, 0x40,  // STA $4001            sweep off
};

TestNsf WithProgram(const std::vector<int>& program, int songCount,
                    int playAddress = kPlayAddress) {
  TestNsf nsf;
  Bytes& image = nsf.image();
  image[kNsfVersion.offset] = 1;
  image[kNsfSongCount.offset] = static_cast<std::uint8_t>(songCount);
  image[kNsfFirstSong.offset] = 1;
  PutNsfWord(image, kNsfLoadAddress, kSoundBase);
  PutNsfWord(image, kNsfInitAddress, kInitAddress);
  PutNsfWord(image, kNsfPlayAddress, playAddress);
  PutNsfWord(image, kNsfNtscTick, 16666);  // a 60 Hz play rate in microseconds
  Bytes code;
  for (int b : program) code.push_back(static_cast<std::uint8_t>(b));
  nsf.At(kPlayAddress, code);
  nsf.Table(kToneDefinitions, {kToneEffectAddress}).At(kToneDefinitions, {1, 2, 3, 4, 5, 6, 7, 8});
  nsf.At(kToneEffectAddress, {0x40, 0xFF});
  return nsf;
}

std::vector<int> Joined(std::vector<int> head, const std::vector<int>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::vector<int> ToneBySongProgram(const std::vector<int>& periods) {
  constexpr int kLookupSize = 12;  // the bytes from LDA table,Y to RTS
  const int table = kPlayAddress + static_cast<int>(kPlayAndInitStart.size()) + kLookupSize;
  std::vector<int> program =
      Joined(kPlayAndInitStart,
             {
                 0xB9, table & 0xFF, table >> 8,  // LDA table,Y          period of the song
                 0x8D, 0x02, 0x40,                // STA $4002
                 0xA9, 0x00,                      // LDA #$00
                 0x8D, 0x03, 0x40,                // STA $4003            high bits 0, start
                 0x60,                            // RTS
             });
  return Joined(program, periods);
}

}  // namespace

double SquareHz(int period) { return kNtscCpuHz / (16.0 * (period + 1)); }
double TriangleHz(int period) { return kNtscCpuHz / (32.0 * (period + 1)); }

TestNsf ToneBySong(const std::vector<int>& periods) {
  return WithProgram(ToneBySongProgram(periods), static_cast<int>(periods.size()));
}

TestNsf SquareAndTriangle(int squarePeriod, int trianglePeriod) {
  return WithProgram(
      Joined(kPlayAndInitStart,
             {
                 0xA9, 0x05,                  // LDA #$05
                 0x8D, 0x15,           0x40,  // STA $4015    square 1 and triangle on
                 0xA9, 0xFF,                  // LDA #$FF
                 0x8D, 0x08,           0x40,  // STA $4008    counters held
                 0xA9, trianglePeriod,        // LDA #period
                 0x8D, 0x0A,           0x40,  // STA $400A
                 0xA9, 0x00,                  // LDA #$00
                 0x8D, 0x0B,           0x40,  // STA $400B    high bits 0, start
                 0xA9, squarePeriod,          // LDA #period
                 0x8D, 0x02,           0x40,  // STA $4002
                 0xA9, 0x00,                  // LDA #$00
                 0x8D, 0x03,           0x40,  // STA $4003
                 0x60,                        // RTS
             }),
      1);
}

TestNsf ToneChangingAfter(int before, int after, int frames) {
  const std::vector<int> init = ToneBySongProgram({before});
  // Counts play calls in $00-$01 (cleared before init) and sets the new period at `frames`.
  const std::vector<int> play = {
      0xE6, 0x00,                 // INC $00
      0xD0, 0x02,                 // BNE +2
      0xE6, 0x01,                 // INC $01
      0xA5, 0x01,                 // LDA $01
      0xC9, frames >> 8,          // CMP #high
      0xD0, 0x0B,                 // BNE done
      0xA5, 0x00,                 // LDA $00
      0xC9, frames & 0xFF,        // CMP #low
      0xD0, 0x05,                 // BNE done
      0xA9, after,                // LDA #after
      0x8D, 0x02,          0x40,  // STA $4002
      0x60,                       // done: RTS
  };
  return WithProgram(Joined(init, play), 1, kPlayAddress + static_cast<int>(init.size()));
}

TestNsf ToneByDataByte(int address) {
  return WithProgram(Joined(kPlayAndInitStart,
                            {
                                0xAD, address & 0xFF, address >> 8,  // LDA address
                                0x8D, 0x02, 0x40,                    // STA $4002
                                0xA9, 0x01,                          // LDA #$01
                                0x8D, 0x03, 0x40,                    // STA $4003  high bits 1
                                0x60,                                // RTS
                            }),
                     1);
}

TestNsf WritingAtInit(const RegisterWrites& writes) {
  std::vector<int> program = {0x60};  // play: RTS
  for (const RegisterWrite& write : writes) {
    program.insert(program.end(),
                   {
                       0xA9, write.value,                               // LDA #value
                       0x8D, write.address & 0xFF, write.address >> 8,  // STA address
                   });
  }
  program.push_back(0x60);  // RTS
  assert(kPlayAddress + static_cast<int>(program.size()) <= kToneDefinitions);
  return WithProgram(program, 1);
}

namespace {

constexpr int kDefinitions = 0x8A50;
constexpr int kMusic = 0x8B00;
constexpr int kSq1 = 0x8B10;
constexpr int kTri = 0x8B50;

}  // namespace

TestNsf HeldNotesForTheModel() {
  TestNsf nsf;
  nsf.Table(kDefinitions, {kMusic});
  nsf.At(kDefinitions, {0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00});
  nsf.At(kMusic, {0x00, kSq1 >> 8, kSq1 & 0xFF, 0x00, 0x00, kTri >> 8, kTri & 0xFF, 0x00, 0x00});
  const int sq1Note = kSq1 + 11;
  nsf.At(kSq1, {0x05, 0x00, 0xA0, 0x07, 0x0F, 0x08, 0x00, 0x09, 0x03, 0x18, 0x02, 0x8A, 0x16,
                sq1Note >> 8, sq1Note & 0xFF});
  // The triangle has no envelope: crispness FF keeps it on to about the note's last frame.
  const int triNote = kTri + 11;
  nsf.At(kTri, {0x05, 0x00, 0xA0, 0x07, 0x0F, 0x08, 0x00, 0x06, 0xFF, 0x09, 0x02, 0xE5, 0x16,
                triNote >> 8, triNote & 0xFF});
  nsf.image()[0x06] = 1;
  return nsf;
}

}  // namespace veltrano::test
