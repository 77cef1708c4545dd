#include "widgets/OverwriteQuestions.h"

#include <algorithm>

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

WriteAnswer ConfirmTrackWriteOrMove(QWidget* parent, OverwriteQuestions& questions,
                                    const std::string& warningText, bool canMove) {
  if (!canMove)
    return ConfirmTrackWrite(parent, questions, warningText) ? WriteAnswer::Continue
                                                             : WriteAnswer::Cancel;
  if (warningText.empty()) return WriteAnswer::Continue;
  return questions.AskToContinueOrMove(parent, QString::fromStdString(warningText) +
                                                   QStringLiteral("\r\n") +
                                                   QString::fromUtf8(kContinueQuestion));
}

bool ConfirmTextReplace(QWidget* parent, OverwriteQuestions& questions,
                        const std::vector<std::string>& changed) {
  if (changed.empty()) return true;
  const int count = static_cast<int>(changed.size());
  QString text =
      QStringLiteral("次の%1個のファイルは内容が変わります(以前の内容は「名前~」に残します):")
          .arg(count);
  for (int i = 0; i < std::min(count, kReplaceQuestionNames); ++i)
    text += QStringLiteral("\r\n") + QString::fromStdString(changed[static_cast<size_t>(i)]);
  if (count > kReplaceQuestionNames)
    text += QStringLiteral("\r\n…ほか%1個").arg(count - kReplaceQuestionNames);
  return questions.AskToReplace(
      parent, text + QStringLiteral("\r\n") + QString::fromUtf8(kReplaceQuestion));
}

}  // namespace veltrano
