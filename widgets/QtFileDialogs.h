#pragma once

#include <QString>
#include <optional>

#include "widgets/FileDialogs.h"

class QFileDialog;
class QWidget;

namespace veltrano {

// The dialogs of the desktop, modal to their parent: Qt's own dialogs, in Japanese and
// sized to fit the screen.
class QtFileDialogs : public FileDialogs {
 protected:
  std::optional<QString> ShowOpen(QWidget* parent, const FileDialogSetup& dialog,
                                  const QString& folder) override;
  std::optional<QString> ShowSave(QWidget* parent, const FileDialogSetup& dialog,
                                  const QString& folder, const QString& name) override;
  std::optional<QString> ShowFolderChooser(QWidget* parent, const QString& folder) override;
};

// Qt's own file dialog, with its file times in Japanese as its texts are, no larger than
// its screen.
void UseJapaneseFileTimes(QFileDialog& dialog);

// "text|pattern" as Qt writes a name filter: "text (pattern)", or the text alone when
// it already ends with the pattern in parentheses.
QString QtNameFilter(const QString& filter);

}  // namespace veltrano
