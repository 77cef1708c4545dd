#include "sound/ModDefs.h"

#include <utility>

#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/Numbers.h"
#include "sound/TrackTable.h"
#include "sound/internal/TrackText.h"

namespace veltrano {

namespace {

// Sound-data offset of definition n, for a table at tableAddress.
long RecordOffset(int tableAddress, int n) {
  return static_cast<long>(tableAddress) - kSoundBase + static_cast<long>(kModDefSize) * n;
}

std::string RecordText(ConstByteSpan data, long offset, int n) {
  if (offset < 0 || offset + kModDefSize > static_cast<long>(data.size()))
    throw Exception("モジュレーション定義" + Hex2(n) + "がNSFファイルの範囲外にあります");
  std::string text;
  text.reserve(3 * kModDefSize + 8);  // room for the index comment ModDefLines adds
  for (int i = 0; i < kModDefSize; ++i) {
    if (i > 0) text += ' ';
    AppendHex(text, data[static_cast<size_t>(offset + i)], 2);
  }
  return text;
}

int TableAddressOf(ConstByteSpan data) {
  const int at = kModDefAddressOffset - kNsfHeaderSize;
  if (data.size() < static_cast<size_t>(at + 2)) RefuseNsf(kMsgTableTooShort);
  return data[at] * 256 + data[at + 1];
}

}  // namespace

std::string ModDefText(int n, ConstByteSpan data) {
  return RecordText(data, RecordOffset(TableAddressOf(data), n), n);
}

bool ModDefLines(ConstByteSpan image, Lines& lines) {
  const int count = ModDefCount(image);
  if (count < 0 || count > 255) return false;
  const ConstByteSpan data = SoundData(image);
  lines.clear();
  lines.reserve(static_cast<size_t>(count) + 1);  // and the line of unused numbers
  for (int n = 0; n < count; ++n) {
    std::string line = ModDefText(n, data);
    line += "\t\t// ";
    AppendHex(line, static_cast<std::uint32_t>(n), 2);
    lines.push_back(std::move(line));
  }
  return true;
}

int EncodeModDefLines(const Lines& lines, const std::string& fileName, int startOffset,
                      ByteSpan buffer) {
  long position = startOffset;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string_view text = lines[n];
    StripLine(text);
    if (text.empty()) continue;
    if (position < 0 || position + kModDefSize > static_cast<long>(buffer.size()))
      throw Exception(AtFile(fileName, kMsgSizeOver));
    ReadingLine(fileName, static_cast<int>(n) + 1, [&] {
      for (int i = 0; i < kModDefSize; ++i)
        buffer[static_cast<size_t>(position + i)] = ReadByteField(text);
    });
    position += kModDefSize;
  }
  return static_cast<int>(position - startOffset);
}

void AppendModDefLoad(std::string& line, std::uint8_t number, ConstByteSpan data, ModDefUse& used) {
  line += "// モジュレーション定義";
  AppendHex(line, number, 2);
  line += "読み込み(";
  line += ModDefText(number, data);
  line += ')';
  used.set(number);
}

}  // namespace veltrano
