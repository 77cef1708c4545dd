#include "sound/NsfHeader.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace veltrano {

namespace {

// In file order; together they fill the header without gap or overlap.
constexpr std::array kNsfHeaderFields = {
    kNsfSignature,   kNsfVersion, kNsfSongCount,  kNsfFirstSong, kNsfLoadAddress, kNsfInitAddress,
    kNsfPlayAddress, kNsfTitle,   kNsfArtist,     kNsfCopyright, kNsfNtscTick,    kNsfBankInit,
    kNsfPalTick,     kNsfRegion,  kNsfSoundChips, kNsfReserved,
};

constexpr bool FieldsFillTheHeader() {
  int next = 0;
  for (const NsfHeaderField& field : kNsfHeaderFields) {
    if (field.offset != next) return false;
    next += field.size;
  }
  return next == kNsfHeaderSize;
}
static_assert(FieldsFillTheHeader());
static_assert(kNsfSignature.size == static_cast<int>(kNsfSignatureText.size()));

std::span<std::uint8_t> FieldOf(std::span<std::uint8_t> image, NsfHeaderField field) {
  assert(image.size() >= static_cast<size_t>(kNsfHeaderSize));
  return image.subspan(static_cast<size_t>(field.offset), static_cast<size_t>(field.size));
}

}  // namespace

void PutNsfSignature(std::span<std::uint8_t> image) {
  std::copy(kNsfSignatureText.begin(), kNsfSignatureText.end(),
            FieldOf(image, kNsfSignature).begin());
}

void PutNsfWord(std::span<std::uint8_t> image, NsfHeaderField field, int value) {
  assert(field.size == 2);
  const std::span<std::uint8_t> word = FieldOf(image, field);
  word[0] = static_cast<std::uint8_t>(value & 0xFF);
  word[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutNsfText(std::span<std::uint8_t> image, NsfHeaderField field, std::string_view text) {
  // The last byte stays for the NUL that ends the text.
  assert(text.size() < static_cast<size_t>(field.size));
  std::copy(text.begin(), text.end(), FieldOf(image, field).begin());
}

}  // namespace veltrano
