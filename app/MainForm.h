#pragma once
// The main window: loads an NSF, lists its tracks and holds the action buttons.

#include <QWidget>

class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace veltrano {

class FileDialogs;
class FolderChooser;
class MessageBoxes;
struct Outcome;

class TForm1 : public QWidget {
 public:
  TForm1(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent = nullptr);

  // The NSF build and ROM write dialogs, which the last two action buttons show.
  void SetDialogs(QDialog* buildDialog, QDialog* romDialog);

  void BtnR5NSFLoadClick();
  void LBR5TrackClick();
  void BtnR5TrackDecodeClick();
  void BtnDecodeModDefClick();
  void BtnAllTracksDecodeClick();
  void BtnWriteTrackClick();
  void BtnWriteAllTracksClick();
  void BtnWriteToRomClick();

  void FillTrackList();
  void SetActionButtonsEnabled(bool enabled);

  FolderChooser* SelectFolderDialog1 = nullptr;

 private:
  void CreateControls();
  void FormCreate();
  void ShowRefusedFile(const Outcome& refused);
  // Tells a refusal or the notice of an action; false when it was refused.
  bool Tell(const Outcome& outcome);
  int SelectedTrack() const;

  FileDialogs& fileDialogs_;
  MessageBoxes& messages_;
  QDialog* buildDialog_ = nullptr;
  QDialog* romDialog_ = nullptr;

  QPushButton* BtnR5NSFLoad = nullptr;
  QListWidget* LBR5Track = nullptr;
  QPushButton* BtnR5TrackDecode = nullptr;
  QPushButton* BtnDecodeModDef = nullptr;
  QPushButton* BtnAllTracksDecode = nullptr;
  QLineEdit* EditWriteAddress = nullptr;
  QPushButton* BtnWriteTrack = nullptr;
  QPushButton* BtnWriteAllTracks = nullptr;
  QPushButton* BtnWriteToRom = nullptr;
  QLabel* LblR5TrackSum = nullptr;
  QLabel* LblR5TrackProperty = nullptr;
  QLabel* LblR5SelectTrack = nullptr;
};

}  // namespace veltrano
