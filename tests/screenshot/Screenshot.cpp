// Renders the three windows, a message box and a file dialog to PNG pictures on Qt's
// offscreen platform, with a small generated NSF loaded and exported, so that anyone can
// look at them without a display; with an NSF, also the player window playing its song 1
// (paused a little into it, a note picked). Usage: veltrano-screenshot FOLDER [PLAYER.nsf]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <iostream>

#include "app/MainForm.h"
#include "app/PlayerWindow.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "disk/WholeFile.h"
#include "generators/TestNsf.h"
#include "sound/Messages.h"
#include "startup/Application.h"
#include "support/GuiTest.h"
#include "widgets/NoteView.h"
#include "widgets/QtFileDialogs.h"
#include "widgets/QtText.h"
#include "widgets/ScreenFit.h"

namespace veltrano {
namespace {

bool Save(QWidget& widget, const QString& folder, const char* name) {
  widget.show();
  QApplication::processEvents();
  const QString path = QDir(folder).filePath(QString::fromUtf8(name));
  if (!widget.grab().save(path)) {
    std::cerr << "veltrano-screenshot: cannot write " << path.toStdString() << "\n";
    return false;
  }
  std::cout << path.toStdString() << "\n";
  widget.hide();
  return true;
}

// A sound-effect track, a music track and a null track behind four definitions.
test::TestNsf SampleNsf() {
  test::TestNsf nsf(0x1000);
  nsf.Table(0x8A4B, {0x8A6B, 0x8A70, 0, 0x8A80});
  nsf.At(0x8A4B, {0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08});
  nsf.At(0x8A6B, {0x0A, 0xFF}).At(0x8A80, {0x0A, 0xFF});
  return nsf;
}

// The player as the user sees it after a click on a note of the first bars: paused there.
bool SavePlayer(const QString& folder, const QString& nsfPath) {
  test::ScriptedFileDialogs dialogs;
  test::RecordedMessages messages;
  test::FakeSoundOutput output;
  test::RecordedEditor editor;
  PlayerWindow player(output, messages, dialogs, editor);
  if (!player.Play(ReadBinaryFile(ToPath(nsfPath), InputKind::Image), 1)) return false;
  auto* notes = player.findChild<NoteView*>(QStringLiteral("NoteView"));
  const int picked = std::min<int>(6, static_cast<int>(notes->Notes().size()) - 1);
  notes->Select(picked);
  player.BtnPlayFromNoteClick();
  player.Stop();
  return Save(player, folder, "player-window.png");
}

int Run(const QString& folder, const QString& playerNsf) {
  QDir().mkpath(folder);
  // A fixed place, so that the paths the pictures show are the same on every machine.
  const QString work = QDir::temp().filePath(QStringLiteral("veltrano-sample"));
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  const QString nsfPath = QDir(work).filePath(QStringLiteral("sample.nsf"));
  SampleNsf().Save(nsfPath.toStdString());

  test::ScriptedFileDialogs dialogs;
  test::RecordedMessages messages;
  Windows windows = CreateWindows(dialogs, messages);
  dialogs.answer(nsfPath);
  windows.form1->BtnR5NSFLoadClick();
  dialogs.answer(work);
  windows.form1->BtnAllTracksDecodeClick();
  windows.form1->findChild<QListWidget*>(QStringLiteral("LBR5Track"))->setCurrentRow(1);
  windows.form2->LoadTrackList(QDir(work).filePath(QStringLiteral("sample_TrackList.txt")));
  windows.form3->findChild<QComboBox*>(QStringLiteral("CBSelectRomType"))->setCurrentIndex(4);
  if (!messages.errors.isEmpty()) {
    std::cerr << "veltrano-screenshot: " << messages.errors.join('\n').toStdString() << "\n";
    return 1;
  }

  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                  QString::fromUtf8(kMsgInvalidFile), QMessageBox::Ok);
  // An empty folder, so that the picture shows no file times.
  const QString empty = QDir(work).filePath(QStringLiteral("empty"));
  QDir().mkpath(empty);
  QFileDialog fileDialog(nullptr, QString(), empty,
                         QtNameFilter(QStringLiteral("NSFファイル(*.nsf)|*.nsf")));
  UseJapaneseFileTimes(fileDialog);
  fileDialog.setAcceptMode(QFileDialog::AcceptSave);
  // As the program shows it: no larger than the screen.
  FitToScreen(fileDialog);
  const bool saved = Save(*windows.form1, folder, "main-window.png") &&
                     Save(*windows.form2, folder, "nsf-build.png") &&
                     Save(*windows.form3, folder, "rom-write.png") &&
                     Save(box, folder, "message-box.png") &&
                     Save(fileDialog, folder, "file-dialog.png") &&
                     (playerNsf.isEmpty() || SavePlayer(folder, playerNsf));
  QDir(work).removeRecursively();
  return saved ? 0 : 1;
}

}  // namespace
}  // namespace veltrano

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  veltrano::SetUpApplication(app);
  // The pictures start from no remembered folders or places, and leave the user's alone.
  const QTemporaryDir settingsFolder;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: veltrano-screenshot FOLDER [PLAYER.nsf]\n";
    return 2;
  }
  return veltrano::Run(QString::fromLocal8Bit(argv[1]),
                       argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
}
