#include "sound/MusicCode.h"

namespace veltrano {

using enum MusicOperands;

const std::array<MusicOpcode, kMusicOpcodes> MusicOpcodeTable = {{
    {1, None},       // 00 shorten notes (toggle)
    {1, None},       // 01 tie (toggle)
    {1, None},       // 02 next note 1.5 times as long
    {1, None},       // 03 two octaves up (toggle)
    {2, Toggles},    // 04 set the three toggles
    {3, TwoBytes},   // 05 tempo
    {2, Byte},       // 06 crispness
    {2, Byte},       // 07 channel volume
    {2, ModDef},     // 08 load modulation definition
    {2, Byte},       // 09 octave
    {2, Byte},       // 0A base key of the track
    {2, Byte},       // 0B base key of the channel
    {2, Byte},       // 0C channel pitch
    {2, Byte},       // 0D pitch bend
    {4, LoopJump},   // 0E loop, counter 0
    {4, LoopJump},   // 0F loop, counter 1
    {4, LoopJump},   // 10 loop, counter 2
    {4, LoopJump},   // 11 loop, counter 3
    {4, CondJump},   // 12 jump if the counter of 0E is 1
    {4, CondJump},   // 13 jump if the counter of 0F is 1
    {4, CondJump},   // 14 jump if the counter of 10 is 1
    {4, CondJump},   // 15 jump if the counter of 11 is 1
    {3, Jump},       // 16 endless jump
    {1, None},       // 17 end of the channel stream
    {2, Byte},       // 18 tone
    {0, Undefined},  // 19
    {0, Undefined},  // 1A
    {0, Undefined},  // 1B
    {0, Undefined},  // 1C
    {0, Undefined},  // 1D
    {0, Undefined},  // 1E
    {0, Undefined},  // 1F
}};
static_assert(MusicOpcodeTable.size() == 0x20);

const std::array<const char*, 0x19> MusicCommentTable = {{
    "// 音の長さを少し短くする",                // 00
    "// タイ",                                  // 01
    "// 次の音の長さを1.5倍する",               // 02
    "// 2オクターブ上げる",                     // 03
    "//",                                       // 04
    "// 全体のテンポ",                          // 05
    "// 歯切れの良さ",                          // 06
    "// このチャンネルの音量",                  // 07
    "// モジュレーション定義呼び出し",          // 08
    "// オクターブ指定",                        // 09
    "// 全体の基本となるキーの高さ",            // 0A
    "// このチャンネルの基本となるキーの高さ",  // 0B
    "// このチャンネルのピッチ？",              // 0C
    "// ピッチベンド？",                        // 0D
    "",                                         // 0E
    "",                                         // 0F
    "",                                         // 10
    "",                                         // 11
    "",                                         // 12
    "",                                         // 13
    "",                                         // 14
    "",                                         // 15
    "",                                         // 16
    "// 終了命令",                              // 17
    "// 音色指定",                              // 18
}};
static_assert(MusicCommentTable.size() == 0x19);

const std::array<ToggleFlag, 3> ToggleFlagTable = {{
    {0x08, 0x03, " +08:命令03(2オクターブ上げる)開始・継続"},
    {0x20, 0x00, " +20:命令00(音を少し短くする)開始・継続"},
    {0x40, 0x01, " +40:命令01(タイ)開始・継続"},
}};

}  // namespace veltrano
