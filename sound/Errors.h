#pragma once
// Every error class of the system, and one helper per message shape.

#include <stdexcept>
#include <string>
#include <utility>

namespace veltrano {

// A message to the user: the system's words, and the place in a user's file they are about.
struct Message {
  std::string file;  // empty when the message is about no file of the user's
  int line = 0;      // 1-based line in that file; 0 where none is known
  std::string text;  // the system's words; further lines joined by CR LF

  // As a message box shows it: the file, CR LF, the line and "行目", CR LF, then the text;
  // the parts that are not known left out.
  std::string Composed() const;
  bool empty() const { return text.empty(); }
};

// The message shapes: about no file, about a file, about one line of a file.
Message Plain(std::string text);
Message AtFile(std::string file, std::string text);
Message AtFileLine(std::string file, int line, std::string text);

// Base of all errors that reach the user: carries the message only.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& text) : Exception(Plain(text)) {}
  explicit Exception(const char* text) : Exception(Plain(text)) {}
  explicit Exception(Message message)
      : std::runtime_error(message.Composed()), message_(std::move(message)) {}

  const Message& message() const { return message_; }

 private:
  Message message_;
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

// "prefix", at least four hex digits of the file offset, "middle", the byte in two hex digits.
std::string AtFilePlace(const std::string& prefix, int fileOffset, const std::string& middle,
                        int byte);
// "prefix", at least four hex digits of the file offset, "suffix": a place without a byte.
std::string AtFileOffset(const std::string& prefix, int fileOffset, const std::string& suffix);
// "ラベル" "name" "text": the label messages of both assemblers.
std::string QuotedLabel(const std::string& name, const std::string& text);

}  // namespace veltrano
