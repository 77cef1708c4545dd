#include "cli/Terminal.h"

#include <vector>

namespace veltrano::cli {

namespace {

// The lines of a window text, broken at CR LF (or a lone CR or LF).
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      lines.back() += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.emplace_back();
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* separator) {
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i == 0 ? "" : separator) + lines[i];
  return joined;
}

}  // namespace

std::string TerminalText(const Message& message) {
  const std::vector<std::string> lines = LinesOf(message.text);
  if (message.file.empty()) return std::string(kProgramName) + ": " + Joined(lines, "\n") + "\n";
  if (message.line > 0)
    return message.file + ":" + std::to_string(message.line) + ": " + lines.back() + "\n";
  return message.file + ": " + Joined(lines, ": ") + "\n";
}

}  // namespace veltrano::cli
