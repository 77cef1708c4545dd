#pragma once

#include <QString>
#include <optional>

#include "widgets/FileDialogs.h"

class QFileDialog;
class QWidget;

namespace veltrano {

// The dialogs of the desktop, modal to their parent. Each opens on the folder it was last
// used in (kept in the settings under its window and name), the first time on the working
// folder.
class QtFileDialogs : public FileDialogs {
 public:
  std::optional<QString> OpenFile(QWidget* parent, const FileDialogSetup& dialog) override;
  std::optional<QString> SaveFile(QWidget* parent, const FileDialogSetup& dialog) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) override;
};

// The settings key under which a window's file dialog keeps its folder.
QString DialogFolderKey(const QWidget* parent, const FileDialogSetup& dialog);

// Qt's own file dialog, with its file times in Japanese as its texts are.
void UseJapaneseFileTimes(QFileDialog& dialog);

// "text|pattern" as Qt writes a name filter: "text (pattern)", or the text alone when
// it already ends with the pattern in parentheses.
QString QtNameFilter(const QString& filter);

}  // namespace veltrano
