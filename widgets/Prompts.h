#pragma once
// What the windows ask of the user: file dialogs, the folder chooser and message boxes.
// The windows reach them only through these interfaces, so that the tests can answer
// in place of a user while the handlers stay the real ones.

#include <QString>
#include <optional>

class QFileDialog;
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

// The question before unsaved changes to the NSF in memory would be lost.
enum class UnsavedAnswer { Save, Discard, Cancel };

class UnsavedChangesQuestions {
 public:
  virtual ~UnsavedChangesQuestions() = default;
  // nsfName is the file the image was loaded from or last saved as.
  virtual UnsavedAnswer askToSave(QWidget* parent, const QString& nsfName) = 0;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A plain message: refusals, and the end of an operation.
  virtual void showMessage(QWidget* parent, const QString& text) = 0;
  // The message of an error that ended an operation.
  virtual void showError(QWidget* parent, const QString& text) = 0;
};

// The dialogs of the desktop, modal to their parent. Each opens on the folder it was last
// used in (kept in the settings under its window and name), the first time on the working
// folder.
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

// "保存", "破棄", "キャンセル" in a message box; キャンセル for Escape.
class QtUnsavedChangesQuestions : public UnsavedChangesQuestions {
 public:
  UnsavedAnswer askToSave(QWidget* parent, const QString& nsfName) override;
};

// The settings key under which a window's file dialog keeps its folder.
QString DialogFolderKey(const QWidget* parent, const FileDialogSetup& dialog);

// Qt's own file dialog, with its file times in Japanese as its texts are.
void UseJapaneseFileTimes(QFileDialog& dialog);

// "text|pattern" as Qt writes a name filter: "text (pattern)", or the text alone when
// it already ends with the pattern in parentheses.
QString QtNameFilter(const QString& filter);

}  // namespace veltrano
