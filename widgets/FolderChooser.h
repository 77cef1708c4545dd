#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace veltrano {

class FileDialogs;

// The main window's folder chooser: modal to its owner, destroyed with it, and opening
// where the work is, as every dialog does.
class FolderChooser : public QObject {
 public:
  FolderChooser(QWidget* owner, FileDialogs& dialogs);

  // The folder it opens on next.
  QString Directory() const;
  // The chosen folder, or nothing on cancel.
  std::optional<QString> Execute();

 private:
  QWidget* owner_;
  FileDialogs& dialogs_;
};

}  // namespace veltrano
