/*
 * Runs Qt's own file dialogs for opening, saving and choosing a folder, and gives back the chosen
 * path or nothing. Open and save share one function that sets up the box from a FileDialogSetup,
 * while the folder chooser sets up its own. Each box goes through UseJapaneseFileTimes and then
 * the RunFileDialog that fits it to the screen and waits for the user.
 */
#include "widgets/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include "widgets/ScreenFit.h"

namespace veltrano {

namespace {

// QFileSystemModel's columns are name, size, type and date modified, counted from 0.
constexpr int kModifiedColumn = 3;

// The file model writes its times in the process's locale (LC_TIME), not in Qt's default
// one; the dialogs are Japanese, so are their times.
class JapaneseFileTimes : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // Only the displayed text of the modified column is replaced; other columns and roles, such as
  // sorting or icons, pass through unchanged.
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || index.column() != kModifiedColumn || role != Qt::DisplayRole)
      return QSortFilterProxyModel::data(index, role);
    // The index belongs to this proxy and the file model accepts only its own, hence mapToSource.
    // QLocale() is Qt's default locale, so the times are Japanese only while that default is.
    return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
  }
};

std::optional<QString> RunFileDialog(QFileDialog& box) {
  FitToScreen(box);
  // An accepted box without a selection counts as cancelled, so constFirst() never meets an empty
  // list.
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return box.selectedFiles().constFirst();
}

std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogSetup& dialog,
                                     QFileDialog::AcceptMode mode, const QString& folder,
                                     const QString& name) {
  QFileDialog box(parent, QString(), folder);
  UseJapaneseFileTimes(box);
  box.setAcceptMode(mode);
  // ExistingFile makes the box refuse a name that does not exist; AnyFile lets a new one be typed
  // for saving.
  box.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
  box.setNameFilter(QtNameFilter(QString::fromUtf8(dialog.filter)));
  box.setDefaultSuffix(QString::fromUtf8(dialog.defaultExtension));
  if (!name.isEmpty()) box.selectFile(name);
  return RunFileDialog(box);
}

}  // namespace

std::optional<QString> QtFileDialogs::ShowOpen(QWidget* parent, const FileDialogSetup& dialog,
                                               const QString& folder) {
  return RunFileDialog(parent, dialog, QFileDialog::AcceptOpen, folder, {});
}

std::optional<QString> QtFileDialogs::ShowSave(QWidget* parent, const FileDialogSetup& dialog,
                                               const QString& folder, const QString& name) {
  return RunFileDialog(parent, dialog, QFileDialog::AcceptSave, folder, name);
}

std::optional<QString> QtFileDialogs::ShowFolderChooser(QWidget* parent, const QString& folder) {
  QFileDialog box(parent, QString(), folder);
  UseJapaneseFileTimes(box);
  box.setFileMode(QFileDialog::Directory);
  box.setOption(QFileDialog::ShowDirsOnly);
  return RunFileDialog(box);
}

void UseJapaneseFileTimes(QFileDialog& dialog) {
  // A native dialog would ignore the proxy model, so Qt's own is forced first. The proxy is a
  // child of the dialog and is deleted with it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new JapaneseFileTimes(&dialog));
}

// "Songs|*.nsf" becomes "Songs (*.nsf)", and "Songs (*.nsf)|*.nsf" becomes "Songs (*.nsf)" too.
// Only the first bar splits; a filter without one is returned as it is.
QString QtNameFilter(const QString& filter) {
  const qsizetype bar = filter.indexOf(QLatin1Char('|'));
  if (bar < 0) return filter;
  const QString text = filter.left(bar);
  const QString pattern = filter.mid(bar + 1);
  if (text.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return text;
  return text + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace veltrano
