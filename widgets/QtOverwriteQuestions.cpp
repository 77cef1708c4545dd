#include "widgets/QtOverwriteQuestions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace veltrano {

namespace {

// True when the user chose the button captioned goCaption.
bool AskOrCancel(QWidget* parent, const QString& text, const char* goCaption) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                  QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  QPushButton* go = box.addButton(QString::fromUtf8(goCaption), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QString::fromUtf8(kCancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == go;
}

}  // namespace

bool QtOverwriteQuestions::AskToContinue(QWidget* parent, const QString& text) {
  return AskOrCancel(parent, text, kContinueButton);
}

bool QtOverwriteQuestions::AskToReplace(QWidget* parent, const QString& text) {
  return AskOrCancel(parent, text, kReplaceButton);
}

}  // namespace veltrano
