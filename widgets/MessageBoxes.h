#pragma once
// What the windows tell the user in message boxes. The windows reach them only through
// this interface, so that the tests can read what was told while the handlers stay the
// real ones.

#include <QString>

class QWidget;

namespace veltrano {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A plain message: refusals, and the end of an operation.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // The message of an error that ended an operation.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

}  // namespace veltrano
