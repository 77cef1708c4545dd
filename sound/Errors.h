#pragma once
// Every error class of the system, and one helper per message shape.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrano {

// A message to the user: the system's words, and the place in a user's file they are about.
struct Message {
  std::string file;  // empty when the message is about no file of the user's
  int line = 0;      // 1-based line in that file; 0 where none is known
  std::string text;  // the system's words; further lines joined by CR LF

  // As a message box shows it: the file, CR LF, the line and "行目", CR LF, then the text;
  // the parts that are not known left out.
  std::string Composed() const;
  // As one line of a list: "FILE:LINE: TEXT", the parts not known left out, the text's
  // lines joined by ": ".
  std::string OneLine() const;
  bool empty() const { return text.empty(); }
};

// What an action did as asked but the user should know: each warning as a message.
using Warnings = std::vector<Message>;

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

  // Throws an error of this one's own class that carries message instead, so that a place
  // can be added to an error without changing what catches it.
  [[noreturn]] virtual void ThrowWith(Message message) const {
    throw Exception(std::move(message));
  }

 private:
  Message message_;
};

// An error class that ThrowWith throws again as itself.
template <typename Self>
class ErrorOf : public Exception {
 public:
  using Exception::Exception;
  [[noreturn]] void ThrowWith(Message message) const override { throw Self(std::move(message)); }
};

// Runs read, the reading of line `line` (1-based) of file. An error it throws that names no
// file is thrown again, of the same class, with the file and the line before its words; one
// that names a file already stays as it is.
template <typename Read>
decltype(auto) ReadingLine(const std::string& file, int line, Read&& read) {
  try {
    return read();
  } catch (const Exception& error) {
    if (error.message().file.empty()) error.ThrowWith(AtFileLine(file, line, error.message().text));
    throw;
  }
}

// A decoder met a byte that is no command.
class NSFUnDefinedInstructionException : public ErrorOf<NSFUnDefinedInstructionException> {
  using ErrorOf::ErrorOf;
};
class DuplicationLabelDefineException : public ErrorOf<DuplicationLabelDefineException> {
  using ErrorOf::ErrorOf;
};
class UndeclaredLabelException : public ErrorOf<UndeclaredLabelException> {
  using ErrorOf::ErrorOf;
};
class NoEndInstructionException : public ErrorOf<NoEndInstructionException> {
  using ErrorOf::ErrorOf;
};
// A word that is no hexadecimal number.
class ConvertException : public ErrorOf<ConvertException> {
  using ErrorOf::ErrorOf;
};
// A loaded file that is not an NSF of the Rockman 3-6 layout.
class InvalidNsfException : public ErrorOf<InvalidNsfException> {
  using ErrorOf::ErrorOf;
};
// A file that cannot be opened, read, created or written.
class FileException : public ErrorOf<FileException> {
  using ErrorOf::ErrorOf;
};

// "prefix", at least four hex digits of the file offset, "middle", the byte in two hex digits.
std::string AtFilePlace(const std::string& prefix, int fileOffset, const std::string& middle,
                        int byte);
// "prefix", at least four hex digits of the file offset, "suffix": a place without a byte.
std::string AtFileOffset(const std::string& prefix, int fileOffset, const std::string& suffix);
// "ラベル" "name" "text": the label messages of both assemblers.
std::string QuotedLabel(const std::string& name, const std::string& text);
// A word of the user's text as a message quotes it: the first 64 characters, and "…" when
// there were more (a line of hex digits without blanks is one word, however long).
std::string QuotedWord(std::string_view word);

}  // namespace veltrano
