#include "sound/Errors.h"

#include "sound/Numbers.h"

namespace veltrano {

std::string WithFileName(const std::string& fileName, const std::string& text) {
  return fileName + "\r\n" + text;
}

std::string WithFileLine(const std::string& fileName, int line, const std::string& text) {
  return WithFileName(fileName, std::to_string(line) + "行目\r\n" + text);
}

std::string AtFilePlace(const std::string& prefix, int fileOffset, const std::string& middle,
                        int byte) {
  return prefix + HexMin(static_cast<unsigned>(fileOffset), 4) + middle + Hex2(byte);
}

std::string AtFileOffset(const std::string& prefix, int fileOffset, const std::string& suffix) {
  return prefix + HexMin(static_cast<unsigned>(fileOffset), 4) + suffix;
}

std::string QuotedLabel(const std::string& name, const std::string& text) {
  return "ラベル\"" + name + "\"" + text;
}

}  // namespace veltrano
