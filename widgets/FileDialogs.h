#pragma once
// The file dialogs and the folder chooser as the windows ask for them. The windows reach
// them only through this interface, so that the tests can answer in place of a user while
// the handlers stay the real ones. Every dialog starts where the work is (Place()), and
// what the user chooses in one tells the place.

#include <QString>
#include <optional>

#include "widgets/FileDialogSetup.h"
#include "widgets/WorkPlace.h"

class QWidget;

namespace veltrano {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // The chosen path, or nothing when the user cancels.
  std::optional<QString> OpenFile(QWidget* parent, const FileDialogSetup& dialog);
  // Asks before an existing file is replaced. Proposes `proposed` when given: its name, in
  // its folder.
  std::optional<QString> SaveFile(QWidget* parent, const FileDialogSetup& dialog,
                                  const QString& proposed = {});
  // Folders of the file system only.
  std::optional<QString> ChooseFolder(QWidget* parent);

  WorkPlace& Place() { return place_; }

 protected:
  // The dialogs themselves, starting on `folder`.
  virtual std::optional<QString> ShowOpen(QWidget* parent, const FileDialogSetup& dialog,
                                          const QString& folder) = 0;
  virtual std::optional<QString> ShowSave(QWidget* parent, const FileDialogSetup& dialog,
                                          const QString& folder, const QString& name) = 0;
  virtual std::optional<QString> ShowFolderChooser(QWidget* parent, const QString& folder) = 0;

 private:
  std::optional<QString> Told(const std::optional<QString>& chosen, bool isFolder);

  WorkPlace place_;
};

}  // namespace veltrano
