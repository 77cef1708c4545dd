#pragma once
// Fixed texts of the user actions that the front ends show in message boxes (and
// veltrano-cli prints).

#include <string>

namespace veltrano {

inline constexpr const char* kMsgDone = "完了";
inline constexpr const char* kMsgInvalidAddress = "アドレスが不正です";
inline constexpr const char* kMsgTooManyTracks = "トラック数が255を越えています";
// Around the name of the NAME~ copy that keeps a text file's earlier content.
inline constexpr const char* kMsgKeptEarlierText = "書き換える前の内容を";
inline constexpr const char* kMsgKeptEarlierTextEnd = "に残しました";
inline constexpr const char* kMsgNoTrackList = "正しいリストファイルが読み込まれていません";
// About one line of a list file: skipped, a name left empty, a name found nowhere (the
// name and the places tried follow).
inline constexpr const char* kMsgSkippedListLine =
    "moddef=でもtrackXX=でもない行のため読み飛ばしました";
inline constexpr const char* kMsgEmptyListedName = "ファイル名が空です";
inline constexpr const char* kMsgListedFileMissing = "ファイルが見つかりません: ";
inline constexpr const char* kMsgInvalidTrackFile = "不正なトラックファイルです";
// A track text file whose first line names no kind; shown after the file name.
inline constexpr const char* kMsgNoTrackHeader = "1行目が#music・#se・#nullのいずれでもありません";
inline constexpr const char* kMsgInvalidRomSize = "ROMのファイルサイズが不正です";
// veltrano-cli's words where the window offers no choice that could be wrong.
inline constexpr const char* kMsgInvalidTrackNumber = "トラック番号が不正です";
inline constexpr const char* kMsgNoTracks = "出力するトラックがありません";

// A patch file named with another extension than .ips or .bps.
inline constexpr const char* kMsgPatchExtension =
    "パッチのファイル名は.ipsか.bpsで終わる必要があります";

// Playing, rendering or tracing a song the header does not count.
inline constexpr const char* kMsgNoSongs = "このNSFには曲がありません";
// A MIDI file of a song whose music reads no note: a sound effect, a null track, or music of
// rests alone (the driver model follows only the music's notes).
inline constexpr const char* kMsgNoNotes = "この曲には音楽の音符がないため、MIDIファイルは空です";

// "曲5: TEXT": a message about one song of several, which it names.
inline std::string AboutSong(int song, const std::string& text) {
  return "曲" + std::to_string(song) + ": " + text;
}

// "曲番号は1からNまでです": a song outside the header's count.
inline std::string SongOutOfRangeMessage(int songCount) {
  if (songCount <= 0) return kMsgNoSongs;
  return "曲番号は1から" + std::to_string(songCount) + "までです";
}

}  // namespace veltrano
