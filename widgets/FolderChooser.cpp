#include "widgets/FolderChooser.h"

#include <QWidget>

#include "widgets/FileDialogs.h"

namespace veltrano {

FolderChooser::FolderChooser(QWidget* owner, FileDialogs& dialogs)
    : QObject(owner), owner_(owner), dialogs_(dialogs) {
  setObjectName(QStringLiteral("SelectFolderDialog1"));
}

QString FolderChooser::Directory() const { return dialogs_.Place().Folder(); }

std::optional<QString> FolderChooser::Execute() { return dialogs_.ChooseFolder(owner_); }

}  // namespace veltrano
