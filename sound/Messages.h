#pragma once
// Fixed texts of the format layer that the front ends show in message boxes (and
// veltrano-cli prints).

namespace veltrano {

inline constexpr const char* kMsgInvalidFile = "正常なファイルではありません";
// The reason given under kMsgInvalidFile for a file that ends inside the track table.
inline constexpr const char* kMsgTableTooShort = "トラック表に対してファイルが短すぎます";
// The reason given under kMsgInvalidFile for a file without "NESM" and 1A in front, before
// what it starts with instead.
inline constexpr const char* kMsgNoNsfSignature = "NSFの識別子(NESM 1A)がありません。";
inline constexpr const char* kMsgInvalidData = "不正なデータです";
inline constexpr const char* kMsgSizeOver = "書き込み中にNSFファイルのサイズをオーバーしました";

// Patches, as sound/Patch.h makes and applies them.
inline constexpr const char* kMsgPatchUnknownFormat = "IPSでもBPSでもないパッチです";
inline constexpr const char* kMsgPatchCutShort = "パッチが途中で切れています";
inline constexpr const char* kMsgPatchOutOfRange = "パッチがファイルの範囲外を指しています";
inline constexpr const char* kMsgPatchBroken = "パッチが壊れています(パッチのCRC32が一致しません)";
inline constexpr const char* kMsgPatchOtherRom =
    "このパッチは別のROM用です(元のROMのCRC32が一致しません)";
inline constexpr const char* kMsgPatchWrongResult =
    "パッチを当てた結果が正しくありません(結果のCRC32が一致しません)";
inline constexpr const char* kMsgPatchExtraBytes =
    "パッチの終わり(EOF)の後に余分なデータがあります";
inline constexpr const char* kMsgPatchTooLarge = "パッチの作るファイルが大きすぎます";
inline constexpr const char* kMsgIpsFileTooLarge = "IPSパッチは16MiBを超えるファイルには作れません";

}  // namespace veltrano
