#include "widgets/FolderChooser.h"

#include <QWidget>

#include "widgets/Prompts.h"

namespace veltrano {

FolderChooser::FolderChooser(QWidget* owner, FileDialogs& dialogs)
    : QObject(owner), owner_(owner), dialogs_(dialogs) {
  setObjectName(QStringLiteral("SelectFolderDialog1"));
}

std::optional<QString> FolderChooser::execute() {
  std::optional<QString> folder = dialogs_.chooseFolder(owner_, directory_);
  if (folder) directory_ = *folder;
  return folder;
}

}  // namespace veltrano
