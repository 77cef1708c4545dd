#pragma once
// Every error class of the system, and one helper per message shape.

#include <stdexcept>
#include <string>

namespace veltrano {

// Base of all errors that reach the user: carries the message text only.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A decoder met a byte that is no command.
class NSFUnDefinedInstructionException : public Exception {
  using Exception::Exception;
};
class DuplicationLabelDefineException : public Exception {
  using Exception::Exception;
};
class UndeclaredLabelException : public Exception {
  using Exception::Exception;
};
class NoEndInstructionException : public Exception {
  using Exception::Exception;
};
// A word that is no hexadecimal number.
class ConvertException : public Exception {
  using Exception::Exception;
};
// A loaded file that is not an NSF of the Rockman 3-6 layout.
class InvalidNsfException : public Exception {
  using Exception::Exception;
};
// A file that cannot be opened, read, created or written.
class FileException : public Exception {
  using Exception::Exception;
};

// "name", CR LF, "text".
std::string WithFileName(const std::string& fileName, const std::string& text);
// "name", CR LF, line, "行目", CR LF, "text".
std::string WithFileLine(const std::string& fileName, int line, const std::string& text);
// "prefix", at least four hex digits of the file offset, "middle", the byte in two hex digits.
std::string AtFilePlace(const std::string& prefix, int fileOffset, const std::string& middle,
                        int byte);
// "prefix", at least four hex digits of the file offset, "suffix": a place without a byte.
std::string AtFileOffset(const std::string& prefix, int fileOffset, const std::string& suffix);
// "ラベル" "name" "text": the label messages of both assemblers.
std::string QuotedLabel(const std::string& name, const std::string& text);

}  // namespace veltrano
