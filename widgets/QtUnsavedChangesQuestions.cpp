/*
 * Asks in a modal warning box what to do with unsaved changes and maps the clicked standard button
 * to an UnsavedAnswer.
 */
#include "widgets/QtUnsavedChangesQuestions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace veltrano {

UnsavedAnswer QtUnsavedChangesQuestions::AskToSave(QWidget* parent, const QString& nsfName) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                  QStringLiteral("%1 への変更を保存しますか？").arg(nsfName),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  // Keeps markup characters in a file name from being read as rich text.
  box.setTextFormat(Qt::PlainText);
  // Qt's own Japanese says "変更を破棄"; the question already names the changes.
  box.button(QMessageBox::Discard)->setText(QStringLiteral("破棄"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // The relabelled button is still the standard Discard, so exec() returns its value. Escape
  // yields Cancel, which takes the default.
  switch (box.exec()) {
    case QMessageBox::Save: return UnsavedAnswer::Save;
    case QMessageBox::Discard: return UnsavedAnswer::Discard;
    default: return UnsavedAnswer::Cancel;
  }
}

}  // namespace veltrano
