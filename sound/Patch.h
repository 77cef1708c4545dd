#pragma once
// Patches as users share a music hack: IPS and BPS, made from two images and applied to one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

enum class PatchFormat { Ips, Bps };

// IPS offsets and its truncation size are three bytes: no file beyond 16 MiB can be patched.
inline constexpr size_t kIpsMaxFileSize = size_t{1} << 24;
// The largest file a BPS patch may make: a few bytes of TargetCopy could otherwise ask for
// gigabytes. Far above any NES image.
inline constexpr size_t kBpsMaxTargetSize = size_t{16} << 20;

// The format a patch file's name asks for by its extension (.ips, .bps in either case).
std::optional<PatchFormat> PatchFormatOfName(std::string_view name);

// CRC-32 as zlib computes it (reflected, polynomial EDB88320, inverted in and out).
std::uint32_t Crc32(ConstByteSpan bytes);

// An IPS patch that turns original into modified. Throws Exception for a file over
// kIpsMaxFileSize.
Bytes MakeIpsPatch(ConstByteSpan original, ConstByteSpan modified);
// A BPS patch that turns original into modified, without metadata.
Bytes MakeBpsPatch(ConstByteSpan original, ConstByteSpan modified);
Bytes MakePatchBytes(PatchFormat format, ConstByteSpan original, ConstByteSpan modified);

// rom with patch applied, the format told by the patch's first bytes. Throws Exception for
// a patch of neither format, one cut short or reaching outside its files, and a BPS patch
// whose checksums disagree with itself, with rom or with the result.
Bytes ApplyPatch(ConstByteSpan patch, ConstByteSpan rom);

}  // namespace veltrano
