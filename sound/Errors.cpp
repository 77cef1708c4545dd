#include "sound/Errors.h"

#include "sound/Numbers.h"
#include "sound/Utf8.h"

namespace veltrano {

std::string Message::Composed() const {
  std::string composed;
  if (!file.empty()) composed += file + "\r\n";
  if (line > 0) composed += std::to_string(line) + "行目\r\n";
  return composed + text;
}

std::string Message::OneLine() const {
  std::string one;
  if (!file.empty()) one += file + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
  for (size_t start = 0;;) {
    const size_t end = text.find("\r\n", start);
    one += text.substr(start, end == std::string::npos ? end : end - start);
    if (end == std::string::npos) return one;
    one += ": ";
    start = end + 2;
  }
}

Message Plain(std::string text) { return {"", 0, std::move(text)}; }

Message AtFile(std::string file, std::string text) { return {std::move(file), 0, std::move(text)}; }

Message AtFileLine(std::string file, int line, std::string text) {
  return {std::move(file), line, std::move(text)};
}

std::string AtFilePlace(const std::string& prefix, int fileOffset, const std::string& middle,
                        int byte) {
  return prefix + HexMin(static_cast<unsigned>(fileOffset), 4) + middle + Hex2(byte);
}

std::string AtFileOffset(const std::string& prefix, int fileOffset, const std::string& suffix) {
  return prefix + HexMin(static_cast<unsigned>(fileOffset), 4) + suffix;
}

std::string QuotedLabel(const std::string& name, const std::string& text) {
  return "ラベル\"" + QuotedWord(name) + "\"" + text;
}

std::string QuotedWord(std::string_view word) {
  constexpr int kQuotedCharacters = 64;
  size_t end = 0;
  for (int n = 0; n < kQuotedCharacters && end < word.size(); ++n)
    end += Utf8SequenceLength(static_cast<unsigned char>(word[end]));
  if (end >= word.size()) return std::string(word);
  return std::string(word.substr(0, end)) + "…";
}

}  // namespace veltrano
