#pragma once
// Fixed texts of the format layer that the front ends show in message boxes (and
// veltrano-cli prints).

namespace veltrano {

inline constexpr const char* kMsgInvalidFile = "正常なファイルではありません";
// The reason given under kMsgInvalidFile for a file that ends inside the track table.
inline constexpr const char* kMsgTableTooShort = "トラック表に対してファイルが短すぎます";
inline constexpr const char* kMsgInvalidData = "不正なデータです";
inline constexpr const char* kMsgSizeOver = "書き込み中にNSFファイルのサイズをオーバーしました";

}  // namespace veltrano
