#include "sound/Patch.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "sound/Errors.h"
#include "sound/Messages.h"

namespace veltrano {

namespace {

constexpr std::string_view kIpsMagic = "PATCH";
constexpr std::string_view kBpsMagic = "BPS1";
constexpr std::string_view kIpsEnd = "EOF";
// A record may not start where its offset would read as the end marker.
constexpr size_t kIpsEofOffset = 0x454F46;
constexpr size_t kIpsMaxRecordSize = 0xFFFF;
constexpr size_t kIpsRecordHeaderSize = 5;
// A run of one byte inside a record is worth its own RLE record (8 bytes) only when it is
// longer than that record and the header of the plain record that resumes after it.
constexpr size_t kIpsMinRleRun = 14;
// A SourceRead of one byte costs as much as the byte it saves, plus the action after it.
constexpr size_t kBpsMinSourceRead = 2;
constexpr size_t kBpsFooterSize = 12;
// Relative moves past this are no file's: refused before they can overflow anything.
constexpr std::uint64_t kBpsMaxMove = std::uint64_t{1} << 40;

enum BpsAction : std::uint64_t {
  kSourceRead = 0,
  kTargetRead = 1,
  kSourceCopy = 2,
  kTargetCopy = 3
};

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

bool StartsWith(ConstByteSpan bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void Append(Bytes& out, ConstByteSpan bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void PutBigEndian(Bytes& out, size_t value, int size) {
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutLittleEndian32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t LittleEndian32(ConstByteSpan bytes, size_t at) {
  assert(at + 4 <= bytes.size());
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[at + i]} << (8 * i);
  return value;
}

// The BPS number: seven bits a byte, low first, the last byte marked by its top bit; each
// further byte counts from one past what the shorter numbers reach, so every number has
// one spelling.
void PutNumber(Bytes& out, std::uint64_t value) {
  while (true) {
    const auto low = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    if (value == 0) {
      out.push_back(0x80 | low);
      return;
    }
    out.push_back(low);
    --value;
  }
}

// A patch read front to back; reading past its end is a patch cut short.
class PatchReader {
 public:
  PatchReader(ConstByteSpan bytes, size_t position) : bytes_(bytes), position_(position) {}

  bool AtEnd() const { return position_ == bytes_.size(); }
  size_t Left() const { return bytes_.size() - position_; }

  ConstByteSpan Take(std::uint64_t size) {
    if (size > Left()) throw Exception(kMsgPatchCutShort);
    const ConstByteSpan taken = bytes_.subspan(position_, static_cast<size_t>(size));
    position_ += static_cast<size_t>(size);
    return taken;
  }
  std::uint8_t Byte() { return Take(1)[0]; }
  size_t BigEndian(int size) {
    size_t value = 0;
    for (const std::uint8_t byte : Take(static_cast<std::uint64_t>(size)))
      value = value << 8 | byte;
    return value;
  }
  std::uint64_t Number() {
    std::uint64_t value = 0;
    std::uint64_t shift = 1;
    while (true) {
      const std::uint8_t byte = Byte();
      value += (byte & 0x7Fu) * shift;
      if (byte & 0x80) return value;
      shift <<= 7;
      if (shift > kBpsMaxMove) throw Exception(kMsgPatchOutOfRange);
      value += shift;
    }
  }

 private:
  ConstByteSpan bytes_;
  size_t position_;
};

bool Differs(ConstByteSpan original, ConstByteSpan modified, size_t at) {
  return at >= original.size() || original[at] != modified[at];
}

// Records that write bytes of modified, as few and as small as the format allows.
class IpsWriter {
 public:
  explicit IpsWriter(ConstByteSpan modified) : modified_(modified) { Append(out_, kIpsMagic); }

  // Writes modified's bytes from start to end: plain records, RLE records for long runs.
  void Changed(size_t start, size_t end) {
    while (start < end) {
      const size_t run = RunLength(start, end);
      if (run >= kIpsMinRleRun) {
        Rle(start, run);
        start += run;
        continue;
      }
      size_t stop = start + run;
      while (stop < end) {
        const size_t next = RunLength(stop, end);
        if (next >= kIpsMinRleRun) break;
        stop += next;
      }
      Plain(start, stop);
      start = stop;
    }
  }

  Bytes Finish(size_t originalSize) {
    Append(out_, kIpsEnd);
    if (modified_.size() < originalSize) PutBigEndian(out_, modified_.size(), 3);
    return std::move(out_);
  }

 private:
  size_t RunLength(size_t start, size_t end) const {
    size_t stop = start + 1;
    while (stop < end && modified_[stop] == modified_[start]) ++stop;
    return stop - start;
  }

  void Header(size_t offset, size_t size) {
    assert(offset < kIpsMaxFileSize && offset != kIpsEofOffset && size <= kIpsMaxRecordSize);
    PutBigEndian(out_, offset, 3);
    PutBigEndian(out_, size, 2);
  }

  void Plain(size_t start, size_t end) {
    while (start < end) {
      // The byte before is written again, as it already is in modified.
      if (start == kIpsEofOffset) --start;
      const size_t size = std::min(end - start, kIpsMaxRecordSize);
      Header(start, size);
      Append(out_, modified_.subspan(start, size));
      start += size;
    }
  }

  void Rle(size_t start, size_t count) {
    while (count > 0) {
      if (start == kIpsEofOffset) {
        Plain(start, start + 1);
        ++start;
        --count;
        continue;
      }
      const size_t size = std::min(count, kIpsMaxRecordSize);
      Header(start, 0);
      PutBigEndian(out_, size, 2);
      out_.push_back(modified_[start]);
      start += size;
      count -= size;
    }
  }

  ConstByteSpan modified_;
  Bytes out_;
};

Bytes ApplyIps(ConstByteSpan patch, ConstByteSpan rom) {
  Bytes out(rom.begin(), rom.end());
  PatchReader reader(patch, kIpsMagic.size());
  while (true) {
    const size_t offset = reader.BigEndian(3);
    if (offset == kIpsEofOffset) break;
    const size_t size = reader.BigEndian(2);
    const size_t count = size != 0 ? size : reader.BigEndian(2);
    if (out.size() < offset + count) out.resize(offset + count);
    if (size != 0) {
      const ConstByteSpan data = reader.Take(size);
      std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    } else {
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(offset), count, reader.Byte());
    }
  }
  if (reader.AtEnd()) return out;
  if (reader.Left() != 3) throw Exception(kMsgPatchExtraBytes);
  const size_t truncated = reader.BigEndian(3);
  if (truncated > out.size()) throw Exception(kMsgPatchOutOfRange);
  out.resize(truncated);
  return out;
}

size_t SameRun(ConstByteSpan original, ConstByteSpan modified, size_t start) {
  const size_t limit = std::min(original.size(), modified.size());
  size_t stop = start;
  while (stop < limit && original[stop] == modified[stop]) ++stop;
  return stop - start;
}

void PutAction(Bytes& out, BpsAction action, size_t length) {
  assert(length > 0);
  PutNumber(out, (std::uint64_t{length} - 1) << 2 | action);
}

// A relative BPS offset applied to position: the low bit is the sign.
std::uint64_t Moved(std::uint64_t position, std::uint64_t number) {
  const std::uint64_t distance = number >> 1;
  if (distance > kBpsMaxMove) throw Exception(kMsgPatchOutOfRange);
  if ((number & 1) == 0) return position + distance;
  if (distance > position) throw Exception(kMsgPatchOutOfRange);
  return position - distance;
}

// Appends length bytes of out starting at from; they may run into the bytes appended.
void CopyWithin(Bytes& out, std::uint64_t from, std::uint64_t length) {
  if (from >= out.size()) throw Exception(kMsgPatchOutOfRange);
  for (std::uint64_t i = 0; i < length; ++i) {
    const std::uint8_t byte = out[static_cast<size_t>(from + i)];
    out.push_back(byte);
  }
}

ConstByteSpan SourceBytes(ConstByteSpan rom, std::uint64_t from, std::uint64_t length) {
  if (from > rom.size() || length > rom.size() - from) throw Exception(kMsgPatchOutOfRange);
  return rom.subspan(static_cast<size_t>(from), static_cast<size_t>(length));
}

Bytes ApplyBps(ConstByteSpan patch, ConstByteSpan rom) {
  if (patch.size() < kBpsMagic.size() + kBpsFooterSize) throw Exception(kMsgPatchCutShort);
  const size_t footer = patch.size() - kBpsFooterSize;
  if (Crc32(patch.first(patch.size() - 4)) != LittleEndian32(patch, patch.size() - 4))
    throw Exception(kMsgPatchBroken);
  PatchReader reader(patch.first(footer), kBpsMagic.size());
  const std::uint64_t sourceSize = reader.Number();
  const std::uint64_t targetSize = reader.Number();
  reader.Take(reader.Number());  // metadata: nothing of ours
  if (sourceSize != rom.size() || Crc32(rom) != LittleEndian32(patch, footer))
    throw Exception(kMsgPatchOtherRom);
  if (targetSize > kBpsMaxTargetSize) throw Exception(kMsgPatchTooLarge);
  Bytes out;
  out.reserve(static_cast<size_t>(targetSize));
  std::uint64_t sourceOffset = 0;
  std::uint64_t targetOffset = 0;
  while (!reader.AtEnd()) {
    const std::uint64_t command = reader.Number();
    const std::uint64_t length = (command >> 2) + 1;
    if (length > targetSize - out.size()) throw Exception(kMsgPatchOutOfRange);
    switch (command & 3) {
      case kSourceRead: Append(out, SourceBytes(rom, out.size(), length)); break;
      case kTargetRead: Append(out, reader.Take(length)); break;
      case kSourceCopy:
        sourceOffset = Moved(sourceOffset, reader.Number());
        Append(out, SourceBytes(rom, sourceOffset, length));
        sourceOffset += length;
        break;
      default:
        targetOffset = Moved(targetOffset, reader.Number());
        CopyWithin(out, targetOffset, length);
        targetOffset += length;
        break;
    }
  }
  if (out.size() != targetSize) throw Exception(kMsgPatchCutShort);
  if (Crc32(out) != LittleEndian32(patch, footer + 4)) throw Exception(kMsgPatchWrongResult);
  return out;
}

}  // namespace

std::optional<PatchFormat> PatchFormatOfName(std::string_view name) {
  constexpr size_t kExtensionSize = 4;
  if (name.size() < kExtensionSize) return std::nullopt;
  std::string extension(name.substr(name.size() - kExtensionSize));
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (extension == ".ips") return PatchFormat::Ips;
  if (extension == ".bps") return PatchFormat::Bps;
  return std::nullopt;
}

std::uint32_t Crc32(ConstByteSpan bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

Bytes MakeIpsPatch(ConstByteSpan original, ConstByteSpan modified) {
  if (original.size() > kIpsMaxFileSize || modified.size() > kIpsMaxFileSize)
    throw Exception(kMsgIpsFileTooLarge);
  IpsWriter writer(modified);
  size_t at = 0;
  while (at < modified.size()) {
    if (!Differs(original, modified, at)) {
      ++at;
      continue;
    }
    // A record goes on over unchanged bytes fewer than a new record's header would cost.
    size_t end = at + 1;
    for (size_t next = end; next < modified.size() && next - end < kIpsRecordHeaderSize; ++next)
      if (Differs(original, modified, next)) end = next + 1;
    writer.Changed(at, end);
    at = end;
  }
  return writer.Finish(original.size());
}

Bytes MakeBpsPatch(ConstByteSpan original, ConstByteSpan modified) {
  Bytes out;
  Append(out, kBpsMagic);
  PutNumber(out, original.size());
  PutNumber(out, modified.size());
  PutNumber(out, 0);
  size_t at = 0;
  while (at < modified.size()) {
    const size_t same = SameRun(original, modified, at);
    if (same >= kBpsMinSourceRead) {
      PutAction(out, kSourceRead, same);
      at += same;
      continue;
    }
    size_t end = at + std::max<size_t>(same, 1);
    while (end < modified.size()) {
      const size_t next = SameRun(original, modified, end);
      if (next >= kBpsMinSourceRead) break;
      end += std::max<size_t>(next, 1);
    }
    PutAction(out, kTargetRead, end - at);
    Append(out, modified.subspan(at, end - at));
    at = end;
  }
  PutLittleEndian32(out, Crc32(original));
  PutLittleEndian32(out, Crc32(modified));
  PutLittleEndian32(out, Crc32(out));
  return out;
}

Bytes MakePatchBytes(PatchFormat format, ConstByteSpan original, ConstByteSpan modified) {
  return format == PatchFormat::Ips ? MakeIpsPatch(original, modified)
                                    : MakeBpsPatch(original, modified);
}

Bytes ApplyPatch(ConstByteSpan patch, ConstByteSpan rom) {
  if (StartsWith(patch, kIpsMagic)) return ApplyIps(patch, rom);
  if (StartsWith(patch, kBpsMagic)) return ApplyBps(patch, rom);
  throw Exception(kMsgPatchUnknownFormat);
}

}  // namespace veltrano
