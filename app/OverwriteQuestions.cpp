#include "app/OverwriteQuestions.h"

#include "sound/SoundAreaMap.h"

namespace veltrano {

bool ConfirmTrackWrite(QWidget* parent, OverwriteQuestions& questions,
                       const OverwriteWarning& warning) {
  return ConfirmTrackWrite(parent, questions, OverwriteWarningText(warning));
}

bool ConfirmTrackWrite(QWidget* parent, OverwriteQuestions& questions,
                       const std::string& warningText) {
  if (warningText.empty()) return true;
  const QString text = QString::fromStdString(warningText) + QStringLiteral("\r\n") +
                       QString::fromUtf8(kContinueQuestion);
  return questions.AskToContinue(parent, text);
}

}  // namespace veltrano
