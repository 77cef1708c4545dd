#pragma once
// The NSF build dialog: reads a list file and builds a new NSF from the files it names.

#include <QDialog>

#include "files/NsfBuild.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace veltrano {

class FileDialogs;
class MessageBoxes;

class TForm2 : public QDialog {
 public:
  TForm2(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent = nullptr);

  void BtnLoadTrackListClick();
  void LoadTrackList(const QString& fileName);
  void BtnOutputNsfClick();

 private:
  void CreateControls();
  // The list as the dialog shows it: what the build reads.
  TrackList ShownTrackList() const;

  FileDialogs& fileDialogs_;
  MessageBoxes& messages_;

  QLineEdit* EditModDef = nullptr;
  QPushButton* BtnLoadTrackList = nullptr;
  QLabel* LblTrackSum = nullptr;
  QListWidget* LBTrackList = nullptr;
  QPushButton* BtnOutputNsf = nullptr;
};

}  // namespace veltrano
