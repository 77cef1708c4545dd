#include "disk/TextFile.h"

#include <sys/stat.h>

#include <optional>

#include "disk/Cp932.h"
#include "disk/WholeFile.h"
#include "sound/Errors.h"

namespace veltrano {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// What the user reads about a text file with a NUL byte, after the file and the line.
constexpr const char* kNulInText = "NUL文字(バイト00)が含まれています";

// The line (from 1) of text[offset]: one more than the breaks before it, CR LF being one.
int LineOfOffset(std::string_view text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
  }
  return line;
}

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
  // A NUL would end the text early and make the rest of the file vanish without a word (a
  // list one track short, a definition table cut), so the file is refused at its place.
  if (const size_t nul = raw.find('\0'); nul != std::string_view::npos)
    throw Exception(AtFileLine(path, LineOfOffset(raw, nul), kNulInText));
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

namespace {

// The bytes of the text file, or the refusal naming the file and the first line CP932
// cannot hold.
std::string TextFileBytesFor(const std::string& path, const Lines& lines) {
  try {
    return TextFileBytes(lines);
  } catch (const FileException& error) {
    // Only the file's own words can be refused; the line is looked for once that happens.
    int line = 0;
    while (line < static_cast<int>(lines.size()) &&
           FindUnwritableCharacter(lines[static_cast<size_t>(line)]).empty())
      ++line;
    throw FileException(AtFileLine(path, line + 1, error.message().text));
  }
}

// The bytes of the regular file at path; nothing where there is none.
std::optional<std::string> RegularFileBytes(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const Bytes bytes = ReadBinaryFile(path, InputKind::Text);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void WriteTextLines(const std::string& path, const Lines& lines) {
  WriteFileReplacing(path, TextFileBytesFor(path, lines));
}

bool TextFileDiffers(const std::string& path, const Lines& lines) {
  const std::optional<std::string> old = RegularFileBytes(path);
  return old && *old != TextFileBytesFor(path, lines);
}

void KeptTextFiles::Write(const std::string& path, const Lines& lines) {
  const std::string bytes = TextFileBytesFor(path, lines);
  const std::optional<std::string> old = RegularFileBytes(path);
  if (old && *old == bytes) return;
  if (old && written_.insert(path).second) {
    WriteFileReplacing(path + kBackupSuffix, *old);
    backups_.push_back(path + kBackupSuffix);
  }
  written_.insert(path);
  WriteFileReplacing(path, bytes);
}

}  // namespace veltrano
