#pragma once
// The NSF build dialog: reads a list file and builds a new NSF from the files it names.

#include <QDialog>

#include "files/TrackList.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace veltrano {

class FileDialogs;
class MessageBoxes;
class WrittenPathLine;

class TForm2 : public QDialog {
 public:
  TForm2(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent = nullptr);

  void BtnLoadTrackListClick();
  void LoadTrackList(const QString& fileName);
  void BtnOutputNsfClick();
  // The NSF last built and saved, empty before.
  QString WrittenPath() const;

 private:
  void CreateControls();

  FileDialogs& fileDialogs_;
  MessageBoxes& messages_;

  // The controls, at their designed places; the dialog scrolls it on a small screen.
  QWidget* page_ = nullptr;
  QLineEdit* EditModDef = nullptr;
  QPushButton* BtnLoadTrackList = nullptr;
  QLabel* LblTrackSum = nullptr;
  QListWidget* LBTrackList = nullptr;
  QPushButton* BtnOutputNsf = nullptr;
  WrittenPathLine* LblWritten = nullptr;

  // The list last read, which the dialog shows and the build reads.
  TrackList list_;
};

}  // namespace veltrano
