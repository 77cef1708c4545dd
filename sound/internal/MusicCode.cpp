#include "sound/internal/MusicCode.h"

namespace veltrano {

using enum MusicOperands;

const std::array<MusicOpcode, kMusicOpcodes> MusicOpcodeTable = {{
    {1, None, 0},       // 00 shorten notes (toggle)
    {1, None, 0},       // 01 tie (toggle)
    {1, None, 0},       // 02 next note 1.5 times as long
    {1, None, 0},       // 03 two octaves up (toggle)
    {2, Toggles, 0},    // 04 set the three toggles
    {3, TwoBytes, 0},   // 05 tempo
    {2, Byte, 0},       // 06 crispness
    {2, Byte, 0},       // 07 channel volume
    {2, ModDef, 0},     // 08 load modulation definition
    {2, Byte, 0},       // 09 octave
    {2, Byte, 0},       // 0A base key of the track
    {2, Byte, 0},       // 0B base key of the channel
    {2, Byte, 0},       // 0C channel pitch
    {2, Byte, 0},       // 0D pitch bend
    {4, LoopJump, 2},   // 0E loop, counter 0
    {4, LoopJump, 2},   // 0F loop, counter 1
    {4, LoopJump, 2},   // 10 loop, counter 2
    {4, LoopJump, 2},   // 11 loop, counter 3
    {4, CondJump, 2},   // 12 jump if the counter of 0E is 1
    {4, CondJump, 2},   // 13 jump if the counter of 0F is 1
    {4, CondJump, 2},   // 14 jump if the counter of 10 is 1
    {4, CondJump, 2},   // 15 jump if the counter of 11 is 1
    {3, Jump, 1},       // 16 endless jump
    {1, None, 0},       // 17 end of the channel stream
    {2, Byte, 0},       // 18 tone
    {0, Undefined, 0},  // 19
    {0, Undefined, 0},  // 1A
    {0, Undefined, 0},  // 1B
    {0, Undefined, 0},  // 1C
    {0, Undefined, 0},  // 1D
    {0, Undefined, 0},  // 1E
    {0, Undefined, 0},  // 1F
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
