#pragma once
// What the windows tell the user in message boxes. The windows reach them only through
// this interface, so that the tests can read what was told while the handlers stay the
// real ones.

#include <QString>
#include <QStringList>

class QWidget;

namespace veltrano {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A plain message: refusals, and the end of an operation.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // The message of an error that ended an operation.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // What an operation did as asked but may not be what was meant: all its warnings in one
  // box, one line each.
  virtual void ShowWarnings(QWidget* parent, const QStringList& lines) = 0;
};

}  // namespace veltrano
