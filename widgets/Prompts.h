#pragma once
// What the windows ask of the user: file dialogs, the folder chooser and message boxes.
// The windows reach them only through these interfaces, so that the tests can answer
// in place of a user while the handlers stay the real ones.

#include <QString>
#include <optional>

class QWidget;

namespace veltrano {

// One file dialog of a window: its name, its filter as "text|pattern" and the
// extension appended to a name typed without one (empty for none).
struct FileDialogSetup {
  const char* name;
  const char* filter;
  const char* defaultExtension;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> openFile(QWidget* parent, const FileDialogSetup& dialog) = 0;
  // Asks before an existing file is replaced.
  virtual std::optional<QString> saveFile(QWidget* parent, const FileDialogSetup& dialog) = 0;
  // Folders of the file system only, starting on `start`.
  virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& start) = 0;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A plain message: refusals, and the end of an operation.
  virtual void showMessage(QWidget* parent, const QString& text) = 0;
  // The message of an error that ended an operation.
  virtual void showError(QWidget* parent, const QString& text) = 0;
};

// The dialogs of the desktop, modal to their parent.
class QtFileDialogs : public FileDialogs {
 public:
  std::optional<QString> openFile(QWidget* parent, const FileDialogSetup& dialog) override;
  std::optional<QString> saveFile(QWidget* parent, const FileDialogSetup& dialog) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& start) override;
};

class QtMessageBoxes : public MessageBoxes {
 public:
  void showMessage(QWidget* parent, const QString& text) override;
  void showError(QWidget* parent, const QString& text) override;
};

// "text|pattern" as Qt writes a name filter: "text (pattern)", or the text alone when
// it already ends with the pattern in parentheses.
QString QtNameFilter(const QString& filter);

}  // namespace veltrano
