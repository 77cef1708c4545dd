#pragma once

#include <QString>

namespace veltrano {

// Where the user's work is, which is where every file dialog and the folder chooser start:
// the folder of the NSF in memory, or the folder just exported to when that came later;
// without either, the folder last used by any dialog of the program (kept in the
// settings, so also after a restart); with nothing known, the working folder.
class WorkPlace {
 public:
  // The folder a dialog starts on.
  QString Folder() const;
  // The NSF in memory, as loaded or saved.
  void NsfOpened(const QString& path);
  void ExportedTo(const QString& folder);
  // A file or folder chosen in a dialog.
  void Chosen(const QString& path, bool isFolder);

 private:
  // The folder of the NSF in memory or of the last export, whichever came last.
  QString workFolder_;
};

}  // namespace veltrano
