#include "widgets/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSettings>
#include <QSortFilterProxyModel>

namespace veltrano {

namespace {

constexpr int kModifiedColumn = 3;

// The file model writes its times in the process's locale (LC_TIME), not in Qt's default
// one; the dialogs are Japanese, so are their times.
class JapaneseFileTimes : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || index.column() != kModifiedColumn || role != Qt::DisplayRole)
      return QSortFilterProxyModel::data(index, role);
    return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
  }
};

std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogSetup& dialog,
                                     QFileDialog::AcceptMode mode) {
  QFileDialog box(parent);
  UseJapaneseFileTimes(box);
  box.setAcceptMode(mode);
  box.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
  box.setNameFilter(QtNameFilter(QString::fromUtf8(dialog.filter)));
  box.setDefaultSuffix(QString::fromUtf8(dialog.defaultExtension));
  const QString key = DialogFolderKey(parent, dialog);
  QSettings settings;
  const QString folder = settings.value(key).toString();
  // The first time the working folder, as Qt's own memory of one folder for all would not.
  box.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::currentPath());
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = box.selectedFiles().constFirst();
  settings.setValue(key, QFileInfo(chosen).absolutePath());
  return chosen;
}

}  // namespace

std::optional<QString> QtFileDialogs::OpenFile(QWidget* parent, const FileDialogSetup& dialog) {
  return RunFileDialog(parent, dialog, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileDialogs::SaveFile(QWidget* parent, const FileDialogSetup& dialog) {
  return RunFileDialog(parent, dialog, QFileDialog::AcceptSave);
}

std::optional<QString> QtFileDialogs::ChooseFolder(QWidget* parent, const QString& start) {
  QFileDialog box(parent, QString(), start);
  UseJapaneseFileTimes(box);
  box.setFileMode(QFileDialog::Directory);
  box.setOption(QFileDialog::ShowDirsOnly);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return box.selectedFiles().constFirst();
}

QString DialogFolderKey(const QWidget* parent, const FileDialogSetup& dialog) {
  const QString window = parent != nullptr ? parent->window()->objectName() : QString();
  return QStringLiteral("Folders/%1.%2").arg(window, QString::fromUtf8(dialog.name));
}

void UseJapaneseFileTimes(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new JapaneseFileTimes(&dialog));
}

QString QtNameFilter(const QString& filter) {
  const qsizetype bar = filter.indexOf(QLatin1Char('|'));
  if (bar < 0) return filter;
  const QString text = filter.left(bar);
  const QString pattern = filter.mid(bar + 1);
  if (text.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return text;
  return text + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace veltrano
