#pragma once

#include "widgets/MessageBoxes.h"

namespace veltrano {

// Message boxes of the desktop, modal to their parent.
class QtMessageBoxes : public MessageBoxes {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
};

}  // namespace veltrano
