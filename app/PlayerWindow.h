#pragma once
// The player window: one song of the NSF in memory at a time, with its number, its position
// (time and slider), a button that plays or pauses it, a mute button per voice and an
// oscilloscope, and the song's notes lane by lane, from any of which it plays. The model
// plays (and measures) as the driver of the game chosen. With 自動ビルド it follows a list file:
// each save of a file the build reads rebuilds the image in memory and plays the song again, errors
// listed at their lines; A/B switches between the NSF as loaded and that build at the same song and
// time. Not modal: the main window stays usable while it plays; Escape closes it.

#include <QWidget>
#include <array>
#include <string>

#include "model/DriverModel.h"
#include "model/SongLength.h"
#include "sound/RockmanNsfConst.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace veltrano {

class BuildWatch;
class EditorStarter;
class FileDialogs;
class MessageBoxes;
class NoteView;
class Oscilloscope;
class PlayerSampleSource;
class SoundOutput;
struct ListFileBuild;

class PlayerWindow : public QWidget {
 public:
  PlayerWindow(SoundOutput& output, MessageBoxes& messages, FileDialogs& fileDialogs,
               EditorStarter& editor, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  // Plays `song` (from 1) of a copy of the image, the NSF as loaded (A), and shows the
  // window. False, after one message, when there is no sound device or the image or song
  // cannot be played.
  bool Play(const Bytes& image, int song);
  // Pauses: playing again goes on from the same time.
  void Stop();
  // Whether a sound device is there; the main window can offer playing only then.
  bool CanPlay() const;
  bool IsPlaying() const;

  void SpinSongChanged(int song);
  // Plays the chosen song while paused (on from where it paused), pauses it while playing.
  void BtnPlayClick();
  void MuteButtonClick();
  void SliderPositionMoved();
  void TimerTick();

  // 自動ビルド on: builds from the chosen list (else the build dialog's, else one asked
  // for) now and after each save; off: stops following the files.
  void ChkAutoBuildClick();
  void BtnChooseListClick();
  // Switches between the NSF as loaded and the last build, at the same song and time.
  void BtnABClick();
  void BtnSaveBuildClick();
  // Opens the file of an error line at its line in the user's editor.
  void ListBuildErrorsActivated(QListWidgetItem* item);
  void EditEditorCommandFinished();
  // Plays through the driver model (or the emulator again) at the same song and time.
  void ChkModelClick();
  // Another game's driver: the model plays on at the same song and time, and the length
  // and the notes are measured anew.
  void CmbGameChanged();
  // The note picked in the note view: its track, line and pitch below it.
  void NoteSelectionChanged();
  // Plays the song from where the picked note is first heard.
  void BtnPlayFromNoteClick();
  // What a round of the build did: the image it made plays, its errors are listed.
  void BuildRoundDone(const ListFileBuild& round);

  // Whether the build heard or last heard (B) is not saved yet; the title marks it.
  bool HasUnsavedBuild() const { return buildUnsaved_; }
  bool HearsBuild() const { return hearingBuild_; }

  PlayerSampleSource& Source() { return *source_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  QLayout* CreateBuildControls();
  bool StartOutput();
  void ShowUnavailable(const QString& why);
  void ShowPlayState();
  void ShowPosition(int milliseconds);
  void ShowHeard();
  // The song's length and loop point as the driver model finds them, the slider's reach and
  // the notes.
  void ShowSong(const Bytes& image, int song);
  void ShowSongLength(const SongLength& length);
  // The notes and the length of the song as the driver model plays it, kept until the image,
  // the song or the game changes.
  void ShowNotes(const Bytes& image, int song);
  Game ChosenGame() const;
  // Plays song of image from startMs on; paused there when `play` is false.
  bool Reload(const Bytes& image, int song, int startMs, bool play);
  int SongOf(const Bytes& image) const;
  const Bytes& HeardImage() const { return hearingBuild_ ? build_ : loaded_; }
  void StartBuildWatch(const std::string& listPath);

  SoundOutput& output_;
  MessageBoxes& messages_;
  FileDialogs& fileDialogs_;
  EditorStarter& editor_;
  PlayerSampleSource* source_ = nullptr;
  QTimer* timer_ = nullptr;
  BuildWatch* buildWatch_ = nullptr;
  // A: the image the main window gave; B: the last build that went through.
  Bytes loaded_;
  Bytes build_;
  bool hearingBuild_ = false;
  bool buildUnsaved_ = false;
  // What the note view shows the notes of: the same again keeps the user's choice.
  Bytes notesImage_;
  int notesSong_ = 0;
  Game notesGame_ = Game::Rockman3;
  int notesTrack_ = -1;
  SongLength notesLength_;  // none known when the driver cannot run the song

  // The controls, laid out; the window scrolls it on a small screen.
  QWidget* page_ = nullptr;
  QSpinBox* SpinSong = nullptr;
  QLabel* LblTime = nullptr;
  QLabel* LblLength = nullptr;
  QLabel* LblStatus = nullptr;
  QPushButton* BtnPlay = nullptr;
  QPushButton* BtnPrevSong = nullptr;
  QPushButton* BtnNextSong = nullptr;
  QSlider* SliderPosition = nullptr;
  std::array<QCheckBox*, 5> muteButtons_{};
  Oscilloscope* Scope = nullptr;
  QCheckBox* ChkModel = nullptr;
  QComboBox* CmbGame = nullptr;
  veltrano::NoteView* NoteView = nullptr;
  QLabel* LblNote = nullptr;
  QPushButton* BtnPlayFromNote = nullptr;
  QCheckBox* ChkAutoBuild = nullptr;
  QLineEdit* EditListFile = nullptr;
  QPushButton* BtnChooseList = nullptr;
  QCheckBox* ChkSamePosition = nullptr;
  QPushButton* BtnAB = nullptr;
  QLabel* LblHeard = nullptr;
  QPushButton* BtnSaveBuild = nullptr;
  QLineEdit* EditEditorCommand = nullptr;
  QLabel* LblBuildState = nullptr;
  QListWidget* ListBuildErrors = nullptr;
};

// "m:ss" of a time in milliseconds.
QString PlayTimeText(int milliseconds);

}  // namespace veltrano
