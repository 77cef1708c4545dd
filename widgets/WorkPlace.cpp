#include "widgets/WorkPlace.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace veltrano {

namespace {
const QString kLastDialogFolderKey = QStringLiteral("Folders/LastUsed");
}  // namespace

QString WorkPlace::Folder() const {
  // A folder removed since is no start: Qt's dialog would silently show another one.
  for (const QString& folder : {workFolder_, QSettings().value(kLastDialogFolderKey).toString()})
    if (!folder.isEmpty() && QDir(folder).exists()) return folder;
  return QDir::currentPath();
}

void WorkPlace::NsfOpened(const QString& path) { workFolder_ = QFileInfo(path).absolutePath(); }

void WorkPlace::ExportedTo(const QString& folder) { workFolder_ = QDir(folder).absolutePath(); }

void WorkPlace::Chosen(const QString& path, bool isFolder) {
  QSettings().setValue(kLastDialogFolderKey,
                       isFolder ? QDir(path).absolutePath() : QFileInfo(path).absolutePath());
}

}  // namespace veltrano
