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

}  // namespace veltrano
