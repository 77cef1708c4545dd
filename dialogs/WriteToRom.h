#pragma once
// The ROM write dialog: copies the sound data of the loaded NSF into a game ROM image.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace veltrano {

class FileDialogs;
class MessageBoxes;
class WrittenPathLine;

class TForm3 : public QDialog {
 public:
  TForm3(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent = nullptr);

  void BtnLoadRomClick();
  // The ROM image last written, empty before.
  QString WrittenPath() const;

 private:
  void CreateControls();

  FileDialogs& fileDialogs_;
  MessageBoxes& messages_;

  QComboBox* CBSelectRomType = nullptr;
  QPushButton* BtnLoadRom = nullptr;
  WrittenPathLine* LblWritten = nullptr;
};

}  // namespace veltrano
