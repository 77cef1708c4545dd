// The main window as a desktop program: unsaved changes, where files went, what it
// remembers, the keyboard, files from the command line and from a drop, the screen, the
// player and the sound-area map. Driven through the real windows; only the dialogs, the
// questions and the sound device answer from a script.
#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/MainForm.h"
#include "app/PlayerWindow.h"
#include "app/SoundMapWindow.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "disk/WholeFile.h"
#include "files/internal/NsfFile.h"
#include "generators/GameRom.h"
#include "generators/TestNsf.h"
#include "sound/RomLayout.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"
#include "widgets/FolderChooser.h"
#include "widgets/QtFileDialogs.h"

// Lets a QTest data column hold the answer. The macro specialises a template of Qt's in the global
// namespace, so it stands before namespace veltrano opens.
Q_DECLARE_METATYPE(veltrano::UnsavedAnswer)

namespace veltrano {

using test::Q;
using test::TestNsf;

namespace {

// Music at $8A53, a null track, a sound effect at $8A60, behind one definition; three
// songs in the header, so that each listed track can be played.
TestNsf Sample() {
  TestNsf nsf;
  // The definition's eight bytes run from $8A4B to $8A52, so it ends right where track 00 begins:
  // 0x8A4B + 8 = 0x8A53. Tests that write at $8A4B therefore hit the definition and leave the
  // music whole.
  nsf.Table(0x8A4B, {0x8A53, 0, 0x8A60}).At(0x8A4B, {1, 2, 3, 4, 5, 6, 7, 8});
  nsf.At(0x8A53, {0x00}).At(0x8A60, {0x0A, 0xFF});
  nsf.image()[0x006] = 3;
  return nsf;
}

}  // namespace

// QtTest calls init and cleanup around every test function and every data row, so each starts with
// fresh windows, scripts and folder. A slot whose name ends in _data fills the rows for the slot
// of the same name. The scripts are queues: a test puts its answers in first, in the order in
// which the window will ask, then acts and compares what was asked.
class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void changesAreAskedAboutBeforeALoad_data();
  void changesAreAskedAboutBeforeALoad();
  void changesAreAskedAboutBeforeClosing_data();
  void changesAreAskedAboutBeforeClosing();
  void nothingIsAskedWithoutChanges();

  void writtenFilesAreShownWhereTheyWent();

  void aSecondWindowOpensWhereTheFirstWasLeft();
  void fileDialogsOpenWhereTheWorkIs();

  void returnPressesTheFocusedButton_data();
  void returnPressesTheFocusedButton();
  void returnInTheAddressWritesATrack();
  void escapeClosesTheDialogs();

  void aFileOnTheCommandLineIsLoaded();
  void aDroppedNsfIsLoaded();
  void aDropAsksFirstWhenThereAreChanges();

  void windowsAreKeptOnTheScreen_data();
  void windowsAreKeptOnTheScreen();
  void theMainWindowStandsOnASmallScreen();
  void theClosedRomTypeBoxShowsEveryEntryWhole();
  void qtsFileDialogReadsInJapanese();

  void aTrackIsPlayedByDoubleClickSpaceAndMenu();
  void playingStopsOnLoadAndClose();
  void noSoundIsToldOnceAndTheWindowGoesOn();
  void theTrackMenuOfAnEmptyListOffersNothingToPlay();
  void theMapFollowsWritesAndTheQuestionGuardsThem_data();
  void theMapFollowsWritesAndTheQuestionGuardsThem();

 private:
  // Fetched anew at each use, because some tests replace windows_ midway and a pointer kept across
  // that would dangle.
  TForm1* form1() const { return windows_.form1.get(); }
  template <typename T>
  T* child(QWidget* window, const char* name) const {
    // Gives null when no child has both this object name and this type, so the names here have to
    // match those the forms set.
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  QString nsf(const char* name, const TestNsf& image = Sample()) const {
    const QString path = Q(*dir_ / name);
    image.Save(path.toStdString());
    return path;
  }
  // The answer is queued before the click, since the handler asks for the file before it returns.
  // With unsaved changes the window asks about those first, and a save dialog would take this
  // answer.
  void load(const QString& path) {
    dialogs_->answer(path);
    form1()->BtnR5NSFLoadClick();
  }
  // Loads a.nsf and writes a sound effect over track 02 without saving.
  void loadAndChange() {
    load(nsf("a.nsf"));
    // The effect 0B FF takes the place of 0A FF at $8A60. It is just as long, so it stays within
    // the old track and changes the image by one byte.
    test::WriteFileText(*dir_ / "t.txt", "#se\r\n0B\r\nFF\r\n");
    child<QLineEdit>(form1(), "EditWriteAddress")->setText(QStringLiteral("8A60"));
    dialogs_->answer(Q(*dir_ / "t.txt"));
    // The second dialog of a track write is the save dialog. Cancelling it keeps the change in
    // memory only, which is the state the callers need.
    dialogs_->answer(std::nullopt);
    form1()->BtnWriteTrackClick();
    // A failed QVERIFY returns from this helper alone: the calling test runs on, though it is
    // still counted as failed.
    QVERIFY(form1()->HasUnsavedChanges());
    // Drops the dialogs shown so far, so that a test can compare `shown` with just what its own
    // action brings up.
    dialogs_->forget();
  }
  void makeWindows() {
    windows_ = CreateWindows(*dialogs_, *messages_);
    // One object plays both parts: it answers and records the question about unsaved changes as
    // well as the one about overwriting.
    form1()->SetQuestions(*questions_, *questions_);
    form1()->SetSoundOutput(*sound_);
  }

  // Members are destroyed in reverse order, so windows_ stays last: the windows hold on to the
  // scripts above it.
  std::unique_ptr<test::TempDir> dir_;
  std::unique_ptr<test::ScriptedFileDialogs> dialogs_;
  std::unique_ptr<test::RecordedMessages> messages_;
  std::unique_ptr<test::ScriptedQuestions> questions_;
  std::unique_ptr<test::FakeSoundOutput> sound_;
  Windows windows_;
};

void DesktopTest::init() {
  // Has to come before makeWindows: new windows take their position, folder and ROM type from the
  // settings, and values left by an earlier test would leak into this one.
  QSettings().clear();
  dir_ = std::make_unique<test::TempDir>();
  dialogs_ = std::make_unique<test::ScriptedFileDialogs>();
  messages_ = std::make_unique<test::RecordedMessages>();
  questions_ = std::make_unique<test::ScriptedQuestions>();
  sound_ = std::make_unique<test::FakeSoundOutput>();
  makeWindows();
}

void DesktopTest::cleanup() {
  // The windows go first, while the scripts they refer to still exist. The next init replaces
  // those scripts, which would leave older windows with dangling references.
  windows_ = Windows();
  dir_.reset();
}

void DesktopTest::changesAreAskedAboutBeforeALoad_data() {
  QTest::addColumn<UnsavedAnswer>("answer");
  QTest::addColumn<bool>("saveDialogCancelled");
  // The exact sequence of dialogs expected. On 保存 the save dialog precedes the open dialog, and
  // cancelling it gives up the load as well, so no open dialog follows.
  QTest::addColumn<QStringList>("dialogs");
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<bool>("saved");
  QTest::newRow("保存") << UnsavedAnswer::Save << false << QStringList{"SaveDialog1", "OpenDialog1"}
                        << true << true;
  QTest::newRow("保存, save dialog cancelled")
      << UnsavedAnswer::Save << true << QStringList{"SaveDialog1"} << false << false;
  QTest::newRow("破棄") << UnsavedAnswer::Discard << false << QStringList{"OpenDialog1"} << true
                        << false;
  QTest::newRow("キャンセル") << UnsavedAnswer::Cancel << false << QStringList{} << false << false;
}

void DesktopTest::changesAreAskedAboutBeforeALoad() {
  QFETCH(UnsavedAnswer, answer);
  QFETCH(bool, saveDialogCancelled);
  QFETCH(QStringList, dialogs);
  QFETCH(bool, loaded);
  QFETCH(bool, saved);
  loadAndChange();
  QCOMPARE(form1()->windowTitle(), QStringLiteral("a.nsf[*] - Veltrano"));
  QVERIFY(form1()->isWindowModified());
  // A copy taken before the load, to compare later with the saved file or, when the load is given
  // up, with the image still in memory.
  const Bytes changed = TheLoadedNsf().image;
  questions_->unsavedAnswers.push_back(answer);
  // Queued ahead of the file to open, because the save dialog is the first to ask. In the other
  // rows no save dialog appears, so an answer for one would be taken by the open dialog.
  if (answer == UnsavedAnswer::Save)
    dialogs_->answer(saveDialogCancelled ? std::nullopt
                                         : std::optional<QString>(Q(*dir_ / "saved.nsf")));
  const QString other = nsf("other.nsf", TestNsf().Table(0x8A45, {0x8A45}));
  dialogs_->answer(other);
  form1()->BtnR5NSFLoadClick();
  QCOMPARE(questions_->unsavedAsked, QStringList{"a.nsf"});
  QCOMPARE(dialogs_->shown, dialogs);
  // Loading and keeping the changes exclude each other: either the other file is in memory with
  // nothing unsaved, or a.nsf stays, still changed.
  QCOMPARE(TheLoadedNsf().path == other.toStdString(), loaded);
  QCOMPARE(form1()->HasUnsavedChanges(), !loaded);
  QCOMPARE(QFile::exists(Q(*dir_ / "saved.nsf")), saved);
  // The file must hold the changed image from before the load, not the bytes of other.nsf.
  if (saved) QVERIFY(test::ReadFileBytes(*dir_ / "saved.nsf") == changed);
  if (!loaded) QVERIFY(TheLoadedNsf().image == changed);
  QCOMPARE(form1()->windowTitle(), loaded ? QStringLiteral("other.nsf[*] - Veltrano")
                                          : QStringLiteral("a.nsf[*] - Veltrano"));
  QCOMPARE(form1()->isWindowModified(), !loaded);
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
}

void DesktopTest::changesAreAskedAboutBeforeClosing_data() {
  QTest::addColumn<UnsavedAnswer>("answer");
  QTest::addColumn<bool>("closed");
  QTest::newRow("保存") << UnsavedAnswer::Save << true;
  QTest::newRow("破棄") << UnsavedAnswer::Discard << true;
  QTest::newRow("キャンセル") << UnsavedAnswer::Cancel << false;
}

void DesktopTest::changesAreAskedAboutBeforeClosing() {
  QFETCH(UnsavedAnswer, answer);
  QFETCH(bool, closed);
  loadAndChange();
  form1()->show();
  questions_->unsavedAnswers.push_back(answer);
  // Queued in every row on purpose: if 破棄 or キャンセル brought up a save dialog, it would take this
  // answer and the last check would find the file.
  dialogs_->answer(Q(*dir_ / "saved.nsf"));
  // close() returns false when the window refuses the close event, which is how キャンセル keeps it
  // open.
  QCOMPARE(form1()->close(), closed);
  QCOMPARE(form1()->isVisible(), !closed);
  QCOMPARE(questions_->unsavedAsked, QStringList{"a.nsf"});
  QCOMPARE(QFile::exists(Q(*dir_ / "saved.nsf")), answer == UnsavedAnswer::Save);
}

void DesktopTest::nothingIsAskedWithoutChanges() {
  load(nsf("a.nsf"));
  QCOMPARE(form1()->windowTitle(), QStringLiteral("a.nsf[*] - Veltrano"));
  QVERIFY(!form1()->isWindowModified());
  load(nsf("b.nsf"));
  // A written track that is saved at once leaves nothing unsaved, under the new name.
  test::WriteFileText(*dir_ / "t.txt", "#se\r\n0B\r\nFF\r\n");
  child<QLineEdit>(form1(), "EditWriteAddress")->setText(QStringLiteral("8A60"));
  dialogs_->answer(Q(*dir_ / "t.txt"));
  dialogs_->answer(Q(*dir_ / "c.nsf"));
  form1()->BtnWriteTrackClick();
  QVERIFY(!form1()->HasUnsavedChanges());
  QCOMPARE(form1()->windowTitle(), QStringLiteral("c.nsf[*] - Veltrano"));
  load(nsf("a.nsf"));
  form1()->show();
  QVERIFY(form1()->close());
  // Checked once at the end, this covers the second load, the load after the saved write and the
  // close.
  QCOMPARE(questions_->unsavedAsked, QStringList());
}

void DesktopTest::writtenFilesAreShownWhereTheyWent() {
  // Taken before anything is written, to show later that the line with the written path does not
  // make the window grow.
  const QSize size = form1()->size();
  load(nsf("a.nsf"));
  QCOMPARE(form1()->WrittenPath(), QString());
  // The list has a row for each table entry, the null track included, so row 2 is track 02, the
  // sound effect.
  child<QListWidget>(form1(), "LBR5Track")->setCurrentRow(2);
  form1()->BtnR5TrackDecodeClick();
  // The single track goes beside the NSF, not into the working folder.
  QCOMPARE(form1()->WrittenPath(), Q(*dir_ / "a_Track02_SE.txt"));
  QVERIFY(QFile::exists(form1()->WrittenPath()));
  form1()->BtnDecodeModDefClick();
  QCOMPARE(form1()->WrittenPath(), Q(*dir_ / "a_moddef.txt"));
  test::WriteFileText(*dir_ / "t.txt", "#se\r\n0B\r\nFF\r\n");
  child<QLineEdit>(form1(), "EditWriteAddress")->setText(QStringLiteral("8A60"));
  dialogs_->answer(Q(*dir_ / "t.txt"));
  dialogs_->answer(Q(*dir_ / "saved.nsf"));
  form1()->BtnWriteTrackClick();
  QCOMPARE(form1()->WrittenPath(), Q(*dir_ / "saved.nsf"));
  // The line shows the path within the window, which keeps its size.
  auto* line = child<QLabel>(form1(), "LblWritten");
  // The window is never shown in this test, so isVisible() would be false for any child.
  // isVisibleTo tells whether the label would appear once its window does.
  QVERIFY(line->isVisibleTo(form1()));
  QVERIFY(form1()->rect().contains(line->geometry()));
  QCOMPARE(line->toolTip(), Q(*dir_ / "saved.nsf"));
  QCOMPARE(form1()->size(), size);

  test::WriteFileText(*dir_ / "defs.txt", "01 02 03 04 05 06 07 08\t\t// 00\r\n");
  // `/` binds tighter than `+`, so each path is joined with the folder first and the text put
  // around it afterwards. t.txt, written above, serves as track 00.
  test::WriteFileText(*dir_ / "list.txt",
                      "moddef=" + *dir_ / "defs.txt" + "\r\ntrack00=" + *dir_ / "t.txt" + "\r\n");
  windows_.form2->LoadTrackList(Q(*dir_ / "list.txt"));
  dialogs_->answer(Q(*dir_ / "built.nsf"));
  windows_.form2->BtnOutputNsfClick();
  QCOMPARE(windows_.form2->WrittenPath(), Q(*dir_ / "built.nsf"));

  WriteFileReplacing(*dir_ / "game.nes", test::GameRom(1, 0x80010));
  child<QComboBox>(windows_.form3, "CBSelectRomType")->setCurrentIndex(1);
  // The button asks twice, and the answers are used in this order: the ROM to read, then the file
  // to write.
  dialogs_->answer(Q(*dir_ / "game.nes"));
  dialogs_->answer(Q(*dir_ / "out.nes"));
  windows_.form3->BtnLoadRomClick();
  QCOMPARE(windows_.form3->WrittenPath(), Q(*dir_ / "out.nes"));
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
}

void DesktopTest::aSecondWindowOpensWhereTheFirstWasLeft() {
  load(nsf("a.nsf"));
  const QString chosen = Q(*dir_ / "out");
  QDir().mkpath(chosen);
  dialogs_->answer(chosen);
  form1()->BtnAllTracksDecodeClick();
  child<QComboBox>(windows_.form3, "CBSelectRomType")->setCurrentIndex(3);
  form1()->show();
  form1()->move(20, 30);
  QVERIFY(form1()->close());
  // Read back instead of taking (20, 30) for granted, since the place asked for need not be the
  // place the window got.
  const QPoint left = form1()->pos();
  windows_ = Windows();

  // Only the windows are made anew. Calling init() would clear the settings, which are all that
  // carries the state from the first window to the second.
  makeWindows();
  QCOMPARE(form1()->SelectFolderDialog1->Directory(), chosen);
  QCOMPARE(child<QComboBox>(windows_.form3, "CBSelectRomType")->currentIndex(), 3);
  QCOMPARE(form1()->pos(), left);
  QCOMPARE(QSettings().value("Folders/LastUsed").toString(), chosen);
}

// The desktop's own file dialog, run for real: it opens on the working folder the first
// time, then on the folder of the file chosen last in any of them, then on the NSF's folder;
// the save dialog proposes the name it is given in that name's folder.
void DesktopTest::fileDialogsOpenWhereTheWorkIs() {
  QWidget owner;
  owner.setObjectName(QStringLiteral("Form1"));
  const QString sub = Q(*dir_ / "sub");
  QDir().mkpath(sub);
  test::WriteFileText(*dir_ / "sub/x.nsf", "x");
  const FileDialogSetup open{"OpenDialog1", "NSF(*.nsf)|*.nsf", ""};
  const FileDialogSetup other{"OpenDialog2", "NSF(*.nsf)|*.nsf", ""};
  QtFileDialogs dialogs;
  QString proposed;
  // Opens one real dialog and returns the folder it started in. With an empty `choose` the dialog
  // is looked at and cancelled; otherwise that file is picked and accepted.
  const auto run = [&](const FileDialogSetup& setup, const QString& choose) -> QString {
    QString openedOn;
    // Scheduled before the call that opens the dialog, because that call blocks. The timer fires
    // inside the dialog's own event loop, where the dialog is the active modal widget. The
    // captured locals are still alive then, as the call has not returned.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      openedOn = box->directory().absolutePath();
      if (choose.isEmpty()) {
        // Replaces the name passed in with the one the dialog really offers, so that the caller
        // can compare the two.
        if (box->acceptMode() == QFileDialog::AcceptSave) proposed = box->selectedFiles().value(0);
        box->reject();
        return;
      }
      box->selectFile(choose);
      // accept() is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(box, "accept");
    });
    // An empty default extension marks an open dialog here, any other a save dialog.
    const std::optional<QString> chosen = setup.defaultExtension[0] == '\0'
                                              ? dialogs.OpenFile(&owner, setup)
                                              : dialogs.SaveFile(&owner, setup, proposed);
    // The text returned is no folder, so the caller's QCOMPARE fails and prints what was chosen
    // instead.
    if (chosen.value_or(QString()) != choose)
      return QStringLiteral("chose ") + chosen.value_or(QStringLiteral("nothing"));
    return openedOn;
  };
  QCOMPARE(run(open, Q(*dir_ / "sub/x.nsf")), QDir::currentPath());
  // This run is cancelled, and the next still opens on `sub`: cancelling does not disturb the
  // remembered folder, and a dialog of another name shares it.
  QCOMPARE(run(open, QString()), sub);
  QCOMPARE(run(other, QString()), sub);
  dialogs.Place().NsfOpened(Q(*dir_ / "a.nsf"));
  QCOMPARE(run(other, QString()), Q(dir_->path()));
  const FileDialogSetup save{"SaveDialog1", "NSF(*.nsf)|*.nsf", "nsf"};
  // The last folder is now the NSF's, one level up, so opening on `sub` can only come from the
  // proposed name.
  proposed = Q(*dir_ / "sub/b.nsf");
  QCOMPARE(run(save, QString()), sub);
  QCOMPARE(proposed, Q(*dir_ / "sub/b.nsf"));
}

void DesktopTest::returnPressesTheFocusedButton_data() {
  QTest::addColumn<int>("window");  // 1, 2, 3
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("dialog");
  QTest::newRow("main window") << 1 << "BtnR5NSFLoad"
                               << "OpenDialog1";
  QTest::newRow("NSF build") << 2 << "BtnLoadTrackList"
                             << "OpenDialog1";
  QTest::newRow("ROM write") << 3 << "BtnLoadRom"
                             << "OpenDialog1";
  QTest::newRow("main window, all tracks") << 1 << "BtnAllTracksDecode"
                                           << "SelectFolderDialog1";
}

void DesktopTest::returnPressesTheFocusedButton() {
  QFETCH(int, window);
  QFETCH(QString, button);
  QFETCH(QString, dialog);
  load(nsf("a.nsf"));
  dialogs_->forget();
  child<QComboBox>(windows_.form3, "CBSelectRomType")->setCurrentIndex(1);
  QWidget* windows[] = {form1(), windows_.form2, windows_.form3};
  auto* pressed = windows[window - 1]->findChild<QPushButton*>(button);
  QVERIFY(pressed != nullptr);
  // Qt::Key_Return is the main key and Qt::Key_Enter the one on the keypad; Qt reports them as
  // different keys, so both are tried.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Cleared for each key, so that each has to bring up the dialog exactly once by itself.
    dialogs_->forget();
    QTest::keyClick(pressed, key);
    QCOMPARE(dialogs_->shown, QStringList{dialog});
  }
}

void DesktopTest::returnInTheAddressWritesATrack() {
  load(nsf("a.nsf"));
  dialogs_->forget();
  QTest::keyClick(child<QLineEdit>(form1(), "EditWriteAddress"), Qt::Key_Return);
  // OpenDialog2 asks for the track text, so seeing it alone proves that Return started a track
  // write and not a load.
  QCOMPARE(dialogs_->shown, QStringList{"OpenDialog2"});
}

void DesktopTest::escapeClosesTheDialogs() {
  for (QDialog* dialog :
       {static_cast<QDialog*>(windows_.form2), static_cast<QDialog*>(windows_.form3)}) {
    dialog->show();
    QVERIFY(dialog->isVisible());
    // Escape ends in QDialog::reject, which hides the dialog without deleting it, so the pointer
    // stays valid for the check below.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
  }
}

void DesktopTest::aFileOnTheCommandLineIsLoaded() {
  OpenStartFile(*form1(), {});
  QCOMPARE(child<QListWidget>(form1(), "LBR5Track")->count(), 0);
  const QString path = nsf("song.nsf");
  OpenStartFile(*form1(), {"--reverse", path});
  QCOMPARE(TheLoadedNsf().path, path.toStdString());
  QCOMPARE(child<QListWidget>(form1(), "LBR5Track")->count(), 3);
  QCOMPARE(form1()->windowTitle(), QStringLiteral("song.nsf[*] - Veltrano"));
  QCOMPARE(dialogs_->shown, QStringList());
  // A file that is not there is told as a load from the dialog tells it.
  OpenStartFile(*form1(), {Q(*dir_ / "missing.nsf")});
  QCOMPARE(messages_->errors.size(), 1);
}

void DesktopTest::aDroppedNsfIsLoaded() {
  // The capital extension is deliberate: a file manager may hand over either case, and both have
  // to be accepted.
  const QString path = nsf("dropped.NSF");
  test::WriteFileText(*dir_ / "notes.txt", "x");
  const auto drop = [this](const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the MIME data may live on the stack. The drop is
    // sent even if the enter was refused, which shows that notes.txt is not loaded by the drop
    // itself either.
    QApplication::sendEvent(form1(), &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form1(), &dropped);
    return enter.isAccepted();
  };
  QVERIFY(form1()->acceptDrops());
  QVERIFY(!drop(Q(*dir_ / "notes.txt")));
  QCOMPARE(child<QListWidget>(form1(), "LBR5Track")->count(), 0);
  QVERIFY(drop(path));
  QCOMPARE(TheLoadedNsf().path, path.toStdString());
  QCOMPARE(child<QListWidget>(form1(), "LBR5Track")->count(), 3);
  QCOMPARE(form1()->SelectFolderDialog1->Directory(), Q(dir_->path()));
}

void DesktopTest::aDropAsksFirstWhenThereAreChanges() {
  loadAndChange();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(nsf("b.nsf"))});
  // Used in order, one for each drop: the first leaves a.nsf loaded, and the second, with the same
  // data, replaces it.
  questions_->unsavedAnswers = {UnsavedAnswer::Cancel, UnsavedAnswer::Discard};
  form1()->OpenDroppedFiles(data);
  QCOMPARE(TheLoadedNsf().path, *dir_ / "a.nsf");
  form1()->OpenDroppedFiles(data);
  QCOMPARE(TheLoadedNsf().path, (*dir_ / "b.nsf"));
  QCOMPARE(questions_->unsavedAsked, (QStringList{"a.nsf", "a.nsf"}));
}

void DesktopTest::windowsAreKeptOnTheScreen_data() {
  QTest::addColumn<QPoint>("wanted");
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QPoint>("placed");  // of a frame of 408x314
  QTest::newRow("fits as designed")
      << QPoint(264, 610) << QRect(0, 0, 1280, 1024) << QPoint(264, 610);
  // 264 + 408 = 672 passes the right edge, so x becomes 640 - 408 = 232; 610 + 314 = 924 passes
  // the bottom, so y becomes 512 - 314 = 198.
  QTest::newRow("scale 2 on 1280x1024: right and bottom")
      << QPoint(264, 610) << QRect(0, 0, 640, 512) << QPoint(232, 198);
  // The area does not begin at zero: x = 1000 lies left of it and moves to 1280, and y = -50 moves
  // to 0.
  QTest::newRow("left of and above a second screen")
      << QPoint(1000, -50) << QRect(1280, 0, 1920, 1080) << QPoint(1280, 0);
  // Fitting the right edge would give x = 320 - 408 = -88. The left and top edges take precedence,
  // so the upper left corner remains in view.
  QTest::newRow("a screen smaller than the window")
      << QPoint(264, 610) << QRect(0, 0, 320, 240) << QPoint(0, 0);
  QTest::newRow("beside a panel") << QPoint(0, 0) << QRect(0, 32, 1280, 992) << QPoint(0, 32);
}

void DesktopTest::windowsAreKeptOnTheScreen() {
  QFETCH(QPoint, wanted);
  QFETCH(QRect, area);
  QFETCH(QPoint, placed);
  QCOMPARE(KeepOnScreen(wanted, QSize(408, 314), area), placed);
}

void DesktopTest::theMainWindowStandsOnASmallScreen() {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // A precondition of the test: on a screen of 610 + 274 = 884 or more in height the designed
  // place could fit, and the first case would prove nothing.
  QVERIFY2(area.height() < 610 + 274, "the offscreen screen should be small");
  // The null point stands for no stored position; the other two lie far beyond the lower right and
  // the upper left of the screen.
  for (const QPoint kept : {QPoint(), QPoint(5000, 5000), QPoint(-300, -300)}) {
    windows_ = Windows();
    QSettings().clear();
    if (!kept.isNull()) QSettings().setValue("MainWindow/Position", kept);
    makeWindows();
    // pos() includes the window frame but size() does not, so 10 and 40 pixels are added as room
    // for the borders and the title bar.
    const QRect frame(form1()->pos(), form1()->size() + QSize(10, 40));
    QVERIFY2(area.contains(frame),
             qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));
  }
}

// The closed box keeps its designed width, and its edit field holds the longest entry.
void DesktopTest::theClosedRomTypeBoxShowsEveryEntryWhole() {
  auto* box = child<QComboBox>(windows_.form3, "CBSelectRomType");
  QCOMPARE(box->size(), QSize(233, 20));
  QCOMPARE(box->count(), static_cast<int>(RomTypeTable.size()));
  for (int i = 0; i < box->count(); ++i) {
    box->setCurrentIndex(i);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect = box->rect();
    option.currentText = box->currentText();
    // Asks the style for the part of the box that holds the text, without the arrow, since the
    // width of the whole box would let a cut-off entry pass.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    QVERIFY2(box->fontMetrics().horizontalAdvance(box->currentText()) <= field.width(),
             qPrintable(box->currentText()));
  }
  // Shrinking the font would also make every entry fit; this lower limit keeps that from passing.
  QVERIFY(box->font().pixelSize() >= 8);
}

void DesktopTest::qtsFileDialogReadsInJapanese() {
  // Qt looks this text up as "Folder" in the context QAbstractFileIconProvider, the pair that
  // kMissingQtTexts answers.
  QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(Q(dir_->path()))),
           QStringLiteral("フォルダー"));
  QDir().mkpath(Q(*dir_ / "sub"));
  QFileDialog box(nullptr, QString(), Q(dir_->path()));
  UseJapaneseFileTimes(box);
  QAbstractProxyModel* model = box.proxyModel();
  QVERIFY(model != nullptr);
  const auto* files = qobject_cast<QFileSystemModel*>(model->sourceModel());
  // Column 3 of QFileSystemModel is the modification date. The dialog shows its files through the
  // proxy, so the index has to be mapped to it before the text is read.
  const QModelIndex folder = model->mapFromSource(files->index(Q(*dir_ / "sub"), 3));
  const QDateTime time = QFileInfo(Q(*dir_ / "sub")).lastModified();
  // QFileSystemModel collects file details in a background thread, so the date may not be there at
  // once; QTRY_COMPARE keeps trying until it is or the time runs out.
  QTRY_COMPARE(model->data(folder).toString(),
               QLocale(QLocale::Japanese, QLocale::Japan).toString(time, QLocale::ShortFormat));
}

void DesktopTest::aTrackIsPlayedByDoubleClickSpaceAndMenu() {
  load(nsf("a.nsf"));
  auto* list = child<QListWidget>(form1(), "LBR5Track");
  list->setCurrentRow(2);
  QTest::keyClick(list, Qt::Key_Space);
  QVERIFY(form1()->Player() != nullptr);
  QVERIFY(form1()->Player()->isVisible());
  QVERIFY(!form1()->Player()->isModal());
  QVERIFY(form1()->Player()->IsPlaying());
  // Songs are counted from 1 and rows from 0, so row 2 is song 3.
  QCOMPARE(form1()->Player()->findChild<QSpinBox*>("SpinSong")->value(), 3);
  QVERIFY(sound_->source != nullptr);

  QMenu menu;
  form1()->FillTrackMenu(menu);
  QStringList texts;
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) texts.append(action->text());
  QCOMPARE(texts, (QStringList{"再生", "停止", "サウンド領域マップ"}));
  QVERIFY(menu.actions()[0]->isEnabled() && menu.actions()[1]->isEnabled());
  menu.actions()[1]->trigger();
  QVERIFY(!form1()->Player()->IsPlaying());

  list->setCurrentRow(0);
  // The signal is emitted directly, which tests what the window does on a double click without
  // depending on where the item is drawn.
  emit list->itemDoubleClicked(list->item(0));
  QVERIFY(form1()->Player()->IsPlaying());
  QCOMPARE(form1()->Player()->findChild<QSpinBox*>("SpinSong")->value(), 1);
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
}

void DesktopTest::playingStopsOnLoadAndClose() {
  load(nsf("a.nsf"));
  child<QListWidget>(form1(), "LBR5Track")->setCurrentRow(0);
  form1()->PlaySelectedTrack();
  QVERIFY(form1()->Player()->IsPlaying());
  load(nsf("b.nsf"));
  QVERIFY(!form1()->Player()->IsPlaying());
  // Stopping must also take the source away from the output, so that nothing goes on reading the
  // NSF that was replaced.
  QCOMPARE(sound_->source, nullptr);
  child<QListWidget>(form1(), "LBR5Track")->setCurrentRow(0);
  form1()->PlaySelectedTrack();
  form1()->show();
  QVERIFY(form1()->close());
  QVERIFY(!form1()->Player()->IsPlaying());
}

void DesktopTest::noSoundIsToldOnceAndTheWindowGoesOn() {
  sound_->unavailable = QStringLiteral("no sound");
  load(nsf("a.nsf"));
  child<QListWidget>(form1(), "LBR5Track")->setCurrentRow(0);
  QMenu menu;
  form1()->FillTrackMenu(menu);
  // The entry is already disabled before anything was played, so the missing sound is noticed
  // without a message.
  QVERIFY(!menu.actions()[0]->isEnabled());
  QTest::keyClick(child<QListWidget>(form1(), "LBR5Track"), Qt::Key_Space);
  // Exactly one message: filling the menu adds none, and the attempt by Space adds one.
  QCOMPARE(messages_->messages, QStringList{"no sound"});
  QVERIFY(!form1()->Player()->IsPlaying());
  form1()->BtnDecodeModDefClick();
  QVERIFY(QFile::exists(Q(*dir_ / "a_moddef.txt")));
}

// Opened on the list before any NSF, with no player yet.
void DesktopTest::theTrackMenuOfAnEmptyListOffersNothingToPlay() {
  QMenu menu;
  form1()->FillTrackMenu(menu);
  QStringList enabled;
  for (QAction* action : menu.actions())
    if (!action->isSeparator() && action->isEnabled()) enabled.append(action->text());
  QCOMPARE(enabled, QStringList());
  // Filling the menu leaves a player behind, which is why Player() can be used here, but it must
  // not show its window.
  QVERIFY(!form1()->Player()->isVisible());
}

void DesktopTest::theMapFollowsWritesAndTheQuestionGuardsThem_data() {
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("continueAnswer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("written");
  QTest::addColumn<QString>("selection");  // track 00 in the map afterwards
  const QString effect = QStringLiteral("#se\r\n0B\r\nFF\r\n");
  const QString music = QStringLiteral("トラック00(曲) 9バイト");
  // The write starts inside the music but touches no bytes except those of the track it replaces,
  // so no question is expected. The map then shows two bytes, 0B and FF.
  QTest::newRow("a sound effect over the music of its own track")
      << "8A53" << effect << false << false << true << "トラック00(効果音) 2バイト";
  // $8A4B is where the definition starts. Track 00 begins eight bytes later, so its entry in the
  // map reads the same whether or not the two bytes are written.
  QTest::newRow("over the definitions, キャンセル")
      << "8A4B" << effect << false << true << false << music;
  QTest::newRow("over the definitions, 続行") << "8A4B" << effect << true << true << true << music;
}

void DesktopTest::theMapFollowsWritesAndTheQuestionGuardsThem() {
  QFETCH(QString, address);
  QFETCH(QString, text);
  QFETCH(bool, continueAnswer);
  QFETCH(bool, asked);
  QFETCH(bool, written);
  QFETCH(QString, selection);
  load(nsf("a.nsf"));
  child<QListWidget>(form1(), "LBR5Track")->setCurrentRow(0);
  QMenu menu;
  form1()->FillTrackMenu(menu);
  // The map is the last entry of the track menu; separators count as actions too, so it is taken
  // from the end.
  menu.actions().last()->trigger();
  SoundMapWindow* map = form1()->SoundMap();
  QVERIFY(map != nullptr && map->isVisible());
  QCOMPARE(map->SelectionText(), QStringLiteral("選択中: トラック00(曲) 9バイト"));

  questions_->continueAnswer = continueAnswer;
  test::WriteFileText(*dir_ / "t.txt", text.toStdString());
  child<QLineEdit>(form1(), "EditWriteAddress")->setText(address);
  dialogs_->answer(Q(*dir_ / "t.txt"));
  // Cancels the save dialog, so that a completed write shows up as an unsaved change.
  dialogs_->answer(std::nullopt);
  form1()->BtnWriteTrackClick();
  const QStringList told = messages_->messages + messages_->errors;
  QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
  QCOMPARE(questions_->overwriteAsked.size(), asked ? 1 : 0);
  if (asked) QVERIFY(questions_->overwriteAsked[0].endsWith(QStringLiteral("続行しますか？")));
  QCOMPARE(form1()->HasUnsavedChanges(), written);
  // Sample() builds the same image again, so any difference comes from the write; after キャンセル not
  // one byte may differ.
  QCOMPARE(TheLoadedNsf().image != Sample().image(), written);
  QVERIFY2(map->SelectionText().endsWith(selection), qPrintable(map->SelectionText()));
}

}  // namespace veltrano

// The class is declared in this .cpp alone, so the code that runs the tests gets it through this
// function as a plain QObject. Nothing here deletes it; that is left to the caller.
QObject* NewDesktopTest() { return new veltrano::DesktopTest; }

#include "DesktopTest.moc"
