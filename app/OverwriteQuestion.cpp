#include "app/OverwriteQuestion.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "sound/TrackExtents.h"

namespace veltrano {

bool QtOverwriteQuestions::AskToContinue(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                  QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  QPushButton* go = box.addButton(QString::fromUtf8(kContinueButton), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QString::fromUtf8(kCancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == go;
}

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
