#pragma once
// The player window: one song of the NSF in memory at a time, with its number, the time
// played, a button that plays or stops it, a mute button per voice and an oscilloscope.
// Not modal: the main window stays usable while it plays; Escape closes it.

#include <QWidget>
#include <array>

#include "sound/RockmanNsfConst.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace veltrano {

class MessageBoxes;
class Oscilloscope;
class PlayerSampleSource;
class SoundOutput;

class PlayerWindow : public QWidget {
 public:
  PlayerWindow(SoundOutput& output, MessageBoxes& messages, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  // Plays `song` (from 1) of a copy of the image and shows the window. False, after one
  // message, when there is no sound device or the image or song cannot be played.
  bool Play(const Bytes& image, int song);
  void Stop();
  // Whether a sound device is there; the main window can offer playing only then.
  bool CanPlay() const;
  bool IsPlaying() const;

  void SpinSongChanged(int song);
  // Plays the chosen song while stopped, stops it while playing.
  void BtnPlayClick();
  void MuteButtonClick();
  void TimerTick();

  PlayerSampleSource& Source() { return *source_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  bool StartOutput();
  void ShowUnavailable(const QString& why);
  void ShowPlayState();

  SoundOutput& output_;
  MessageBoxes& messages_;
  PlayerSampleSource* source_ = nullptr;
  QTimer* timer_ = nullptr;

  // The controls, laid out; the window scrolls it on a small screen.
  QWidget* page_ = nullptr;
  QSpinBox* SpinSong = nullptr;
  QLabel* LblTime = nullptr;
  QLabel* LblStatus = nullptr;
  QPushButton* BtnPlay = nullptr;
  QPushButton* BtnPrevSong = nullptr;
  QPushButton* BtnNextSong = nullptr;
  std::array<QCheckBox*, 5> muteButtons_{};
  Oscilloscope* Scope = nullptr;
};

// "m:ss" of a time in milliseconds.
QString PlayTimeText(int milliseconds);

}  // namespace veltrano
