#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace veltrano {

class FileDialogs;

// The main window's folder chooser: modal to its owner, destroyed with it, and it
// remembers the folder last set or chosen, where it opens the next time, also after a
// restart (in the settings); empty when none was ever set.
class FolderChooser : public QObject {
 public:
  FolderChooser(QWidget* owner, FileDialogs& dialogs);

  void SetDirectory(const QString& folder);
  const QString& Directory() const { return directory_; }
  // The chosen folder, or nothing on cancel.
  std::optional<QString> Execute();

 private:
  QWidget* owner_;
  FileDialogs& dialogs_;
  QString directory_;
};

}  // namespace veltrano
