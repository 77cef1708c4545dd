#pragma once
// The ROM write dialog: copies the sound data of the loaded NSF into a game ROM image.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace veltrano {

// Told when 書き込み is pressed before a game is chosen.
inline constexpr const char* kMsgChooseRomType = "書き込み先ROMの種類を選択して下さい";

class FileDialogs;
class MessageBoxes;
class OverwriteQuestions;
class WrittenPathLine;

class TForm3 : public QDialog {
 public:
  TForm3(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent = nullptr);
  ~TForm3() override;
  // Replaces the question boxes, for tests.
  void SetQuestions(OverwriteQuestions& questions);

  void BtnLoadRomClick();
  // Shows what the chosen type leaves of its room for the loaded NSF's sound data.
  void ShowRomBudget();
  // The ROM image last written, empty before.
  QString WrittenPath() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();

  FileDialogs& fileDialogs_;
  MessageBoxes& messages_;
  std::unique_ptr<OverwriteQuestions> ownQuestions_;
  OverwriteQuestions* questions_ = nullptr;

  // The controls, at their designed places; the dialog scrolls it on a small screen.
  QWidget* page_ = nullptr;
  QComboBox* CBSelectRomType = nullptr;
  QPushButton* BtnLoadRom = nullptr;
  QLabel* LblRomBudget = nullptr;
  QCheckBox* ChkBpsPatch = nullptr;
  WrittenPathLine* LblWritten = nullptr;
};

}  // namespace veltrano
