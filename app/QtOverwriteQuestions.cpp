#include "app/QtOverwriteQuestions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

}  // namespace veltrano
