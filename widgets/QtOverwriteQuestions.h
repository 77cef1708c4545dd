#pragma once

#include "widgets/OverwriteQuestions.h"

namespace veltrano {

inline constexpr const char* kContinueButton = "続行";
inline constexpr const char* kCancelButton = "キャンセル";
inline constexpr const char* kReplaceButton = "上書き";
inline constexpr const char* kMoveButton = "空き領域へ移動";

// Message boxes, modal to their parent: "続行" or "上書き", and "キャンセル", キャンセル by
// default.
class QtOverwriteQuestions : public OverwriteQuestions {
 public:
  bool AskToContinue(QWidget* parent, const QString& text) override;
  bool AskToReplace(QWidget* parent, const QString& text) override;
  WriteAnswer AskToContinueOrMove(QWidget* parent, const QString& text) override;
};

}  // namespace veltrano
