#pragma once
// The file dialogs and the folder chooser as the windows ask for them. The windows reach
// them only through this interface, so that the tests can answer in place of a user while
// the handlers stay the real ones.

#include <QString>
#include <optional>

#include "widgets/FileDialogSetup.h"

class QWidget;

namespace veltrano {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialogSetup& dialog) = 0;
  // Asks before an existing file is replaced.
  virtual std::optional<QString> SaveFile(QWidget* parent, const FileDialogSetup& dialog) = 0;
  // Folders of the file system only, starting on `start`.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) = 0;
};

}  // namespace veltrano
