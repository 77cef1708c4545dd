#pragma once

#include "app/OverwriteQuestions.h"

namespace veltrano {

inline constexpr const char* kContinueButton = "続行";
inline constexpr const char* kCancelButton = "キャンセル";

// A message box, modal to its parent: "続行" or "キャンセル", キャンセル by default.
class QtOverwriteQuestions : public OverwriteQuestions {
 public:
  bool AskToContinue(QWidget* parent, const QString& text) override;
};

}  // namespace veltrano
