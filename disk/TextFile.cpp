#include "disk/TextFile.h"

#include "disk/Cp932.h"
#include "disk/WholeFile.h"
#include "sound/Errors.h"

namespace veltrano {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

Lines SplitTextLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

Lines ReadTextLines(const std::string& path) {
  const Bytes bytes = ReadBinaryFile(path, InputKind::Text);
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  raw = raw.substr(0, raw.find('\0'));
  // An editor that marks its file as UTF-8 said how it wrote it; any other file is CP932.
  if (raw.starts_with(kUtf8Mark)) return SplitTextLines(raw.substr(kUtf8Mark.size()));
  return SplitTextLines(Cp932ToUtf8(raw));
}

std::string TextFileBytes(const Lines& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return Utf8ToCp932(text);
}

void WriteTextLines(const std::string& path, const Lines& lines) {
  std::string bytes;
  try {
    bytes = TextFileBytes(lines);
  } catch (const FileException& error) {
    // Only the file's own words can be refused; the line is looked for once that happens.
    int line = 0;
    while (line < static_cast<int>(lines.size()) &&
           FindUnwritableCharacter(lines[static_cast<size_t>(line)]).empty())
      ++line;
    throw FileException(AtFileLine(path, line + 1, error.message().text));
  }
  WriteFileReplacing(path, bytes);
}

}  // namespace veltrano
