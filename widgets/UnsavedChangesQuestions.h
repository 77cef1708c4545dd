#pragma once
// The question before unsaved changes to the NSF in memory would be lost. The main window
// asks it only through this interface, so that the tests can answer in place of a user.

#include <QString>

class QWidget;

namespace veltrano {

enum class UnsavedAnswer { Save, Discard, Cancel };

class UnsavedChangesQuestions {
 public:
  virtual ~UnsavedChangesQuestions() = default;
  // nsfName is the file the image was loaded from or last saved as.
  virtual UnsavedAnswer AskToSave(QWidget* parent, const QString& nsfName) = 0;
};

}  // namespace veltrano
