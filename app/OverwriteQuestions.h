#pragma once
// The question before a single-track write that would overwrite another track, the
// definitions or run past the end of the data. The main window asks it only through this
// interface, so that the tests can answer in place of a user.

#include <QString>
#include <string>

class QWidget;

namespace veltrano {

struct OverwriteWarning;

class OverwriteQuestions {
 public:
  virtual ~OverwriteQuestions() = default;
  // True for "続行".
  virtual bool AskToContinue(QWidget* parent, const QString& text) = 0;
};

inline constexpr const char* kContinueQuestion = "続行しますか？";

// True when the write may go on: it overwrites nothing, or the user chose "続行". The
// question is the warning's lines, then "続行しますか？".
bool ConfirmTrackWrite(QWidget* parent, OverwriteQuestions& questions,
                       const OverwriteWarning& warning);
// The same for the warning's text as the file operations give it (empty for none).
bool ConfirmTrackWrite(QWidget* parent, OverwriteQuestions& questions,
                       const std::string& warningText);

}  // namespace veltrano
