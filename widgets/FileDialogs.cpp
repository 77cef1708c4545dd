#include "widgets/FileDialogs.h"

#include <QFileInfo>

namespace veltrano {

std::optional<QString> FileDialogs::OpenFile(QWidget* parent, const FileDialogSetup& dialog) {
  return Told(ShowOpen(parent, dialog, place_.Folder()), false);
}

std::optional<QString> FileDialogs::SaveFile(QWidget* parent, const FileDialogSetup& dialog,
                                             const QString& proposed) {
  if (proposed.isEmpty()) return Told(ShowSave(parent, dialog, place_.Folder(), {}), false);
  const QFileInfo file(proposed);
  return Told(ShowSave(parent, dialog, file.absolutePath(), file.fileName()), false);
}

std::optional<QString> FileDialogs::ChooseFolder(QWidget* parent) {
  return Told(ShowFolderChooser(parent, place_.Folder()), true);
}

std::optional<QString> FileDialogs::Told(const std::optional<QString>& chosen, bool isFolder) {
  if (chosen) place_.Chosen(*chosen, isFolder);
  return chosen;
}

}  // namespace veltrano
