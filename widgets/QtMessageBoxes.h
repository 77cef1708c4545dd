#pragma once

#include "widgets/MessageBoxes.h"

namespace veltrano {

// Message boxes of the desktop, modal to their parent.
class QtMessageBoxes : public MessageBoxes {
 public:
  void showMessage(QWidget* parent, const QString& text) override;
  void showError(QWidget* parent, const QString& text) override;
};

}  // namespace veltrano
