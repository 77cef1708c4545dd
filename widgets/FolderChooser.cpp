#include "widgets/FolderChooser.h"

#include <QSettings>
#include <QWidget>

#include "widgets/FileDialogs.h"

namespace veltrano {

namespace {
const QString kFolderKey = QStringLiteral("Folders/SelectFolderDialog1");
}  // namespace

FolderChooser::FolderChooser(QWidget* owner, FileDialogs& dialogs)
    : QObject(owner), owner_(owner), dialogs_(dialogs) {
  setObjectName(QStringLiteral("SelectFolderDialog1"));
  directory_ = QSettings().value(kFolderKey).toString();
}

void FolderChooser::SetDirectory(const QString& folder) {
  directory_ = folder;
  QSettings().setValue(kFolderKey, folder);
}

std::optional<QString> FolderChooser::Execute() {
  std::optional<QString> folder = dialogs_.ChooseFolder(owner_, directory_);
  if (folder) SetDirectory(*folder);
  return folder;
}

}  // namespace veltrano
