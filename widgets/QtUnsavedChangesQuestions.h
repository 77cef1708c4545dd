#pragma once

#include "widgets/UnsavedChangesQuestions.h"

namespace veltrano {

// "保存", "破棄", "キャンセル" in a message box; キャンセル for Escape.
class QtUnsavedChangesQuestions : public UnsavedChangesQuestions {
 public:
  UnsavedAnswer AskToSave(QWidget* parent, const QString& nsfName) override;
};

}  // namespace veltrano
