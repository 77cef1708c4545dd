#pragma once

#include "widgets/MessageBoxes.h"

namespace veltrano {

// The warning box's heading (%1: how many) and the line after the first lines it shows
// (%1: how many more).
inline constexpr const char* kWarningsHeading = "警告が%1件あります";
inline constexpr const char* kMoreWarnings = "…ほか%1件(「詳細」に全件)";

// Message boxes of the desktop, modal to their parent.
class QtMessageBoxes : public MessageBoxes {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
  void ShowWarnings(QWidget* parent, const QStringList& lines) override;
};

}  // namespace veltrano
