/*
 * Asks in a modal warning box whether to continue, replace or move, and turns the clicked button
 * into a bool or a WriteAnswer. The questions all go through AskAmong, which answers with a
 * position among the captions, so the order of the captions in a call must match the meaning its
 * caller gives each index.
 */
#include "widgets/QtOverwriteQuestions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace veltrano {

namespace {

// The index in captions of the button the user chose; the last caption (キャンセル) is the
// default and what Escape chooses.
size_t AskAmong(QWidget* parent, const QString& text, std::initializer_list<const char*> captions) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                  QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  std::vector<QPushButton*> buttons;
  // Captions are UTF-8. At least one is needed, since buttons.back() is used below.
  for (const char* caption : captions)
    buttons.push_back(box.addButton(QString::fromUtf8(caption), QMessageBox::AcceptRole));
  box.setDefaultButton(buttons.back());
  box.setEscapeButton(buttons.back());
  box.exec();
  // The return value of exec() does not identify custom buttons, so the clicked one is looked up
  // by pointer. If it is not found, the answer is the last caption, the harmless one.
  const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  return chosen == buttons.end() ? buttons.size() - 1
                                 : static_cast<size_t>(chosen - buttons.begin());
}

// True when the user chose the button captioned goCaption.
bool AskOrCancel(QWidget* parent, const QString& text, const char* goCaption) {
  // Index 0 is goCaption and index 1 is キャンセル.
  return AskAmong(parent, text, {goCaption, kCancelButton}) == 0;
}

}  // namespace

bool QtOverwriteQuestions::AskToContinue(QWidget* parent, const QString& text) {
  return AskOrCancel(parent, text, kContinueButton);
}

WriteAnswer QtOverwriteQuestions::AskToContinueOrMove(QWidget* parent, const QString& text) {
  // キャンセル is index 2 and falls to the default.
  switch (AskAmong(parent, text, {kContinueButton, kMoveButton, kCancelButton})) {
    case 0: return WriteAnswer::Continue;
    case 1: return WriteAnswer::MoveToFreeSpace;
    default: return WriteAnswer::Cancel;
  }
}

bool QtOverwriteQuestions::AskToReplace(QWidget* parent, const QString& text) {
  return AskOrCancel(parent, text, kReplaceButton);
}

}  // namespace veltrano
