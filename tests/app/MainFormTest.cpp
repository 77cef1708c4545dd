// The main window, driven through its handlers; only the file dialogs, the folder
// chooser and the message boxes answer from a script.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#include "app/MainForm.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "disk/WholeFile.h"
#include "files/Messages.h"
#include "files/Operations.h"
#include "files/internal/NsfFile.h"
#include "generators/GameRom.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/Numbers.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"
#include "widgets/FolderChooser.h"

// Tests the main window by calling its button handlers directly or selecting rows, then checking
// labels, the list, the image in memory, recorded messages and files on disk. For a test, init
// builds an empty folder pair, the scripts and new windows; the test queues the answers its
// dialogs will need, in the order they will be shown, and only then calls the handler, which asks
// for them while it runs. The loaded NSF is shared state reached through TheLoadedNsf and
// ListedTracks, so tests load a small generated image first. The metatype declaration lets such an
// image be a column of test data.
Q_DECLARE_METATYPE(veltrano::test::TestNsf)

namespace veltrano {

using test::Q;
using test::TestNsf;

namespace {

// These six buttons are enabled and disabled together: the tests expect 6 enabled after a load
// that lists tracks and 0 when the list is empty. A button added here changes that number.
const char* const kActionButtons[] = {"BtnR5TrackDecode", "BtnDecodeModDef",   "BtnAllTracksDecode",
                                      "BtnWriteTrack",    "BtnWriteAllTracks", "BtnWriteToRom"};

// Music at $8A53, a null track, a sound effect at $8A60, behind one definition.
TestNsf ThreeKinds() {
  // The definition table at $8A4B runs up to the first track at $8A53, which is 8 bytes and so one
  // definition. A first byte of 00 makes a track music; 0A makes it a sound effect.
  TestNsf nsf;
  nsf.Table(0x8A4B, {0x8A53, 0, 0x8A60}).At(0x8A4B, {1, 2, 3, 4, 5, 6, 7, 8});
  nsf.At(0x8A53, {0x00}).At(0x8A60, {0x0A, 0xFF});
  return nsf;
}

// Laid out as the NSF build lays it out: the definition table right behind the track
// table, and the tracks packed behind it.
TestNsf LaidOut() {
  // The addresses leave no gaps: three 2-byte track entries end at $8A49, the 8 definition bytes
  // end at $8A51, and the 2-byte track there ends at $8A53. A gap would make the rebuilt image
  // differ.
  TestNsf nsf;
  nsf.Table(0x8A49, {0x8A51, 0, 0x8A53}).At(0x8A49, {1, 2, 3, 4, 5, 6, 7, 8});
  nsf.At(0x8A51, {0x0A, 0xFF}).At(0x8A53, {0x0B, 0xFF});
  // Offset 6 of an NSF header holds the number of songs. The round trip compares whole images, so
  // it must agree with the three table entries.
  nsf.image()[0x006] = 3;
  return nsf;
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  // Qt Test takes the slots in the order declared here, not in the order of the definitions below.
  // No test may count on an earlier one, since init replaces the windows and the scripts.
  void startUpCreatesTheMainWindowAndTwoHiddenDialogs();
  void controlsStandAsDesigned_data();
  void controlsStandAsDesigned();
  void captionsRenderWithAJapaneseFont();
  void qtsOwnButtonsReadInJapanese();

  void loadFillsListLabelsAndButtons_data();
  void loadFillsListLabelsAndButtons();
  void selectingATrackShowsItsNumberAndKind_data();
  void selectingATrackShowsItsNumberAndKind();
  void aSecondLoadKeepsOnlyTheKindLabel();
  void aRefusedFileLeavesTheOpenNsf();
  void aFileThatCannotBeReadLeavesThePreviousNsf();
  void folderChooserStartsOnTheWorkingFolderThenOnTheNsfsFolder();
  void everyDialogStartsWhereTheWorkIs();
  void theNsfSaveDialogProposesTheLoadedNsf();
  void cancelledDialogsChangeNothing();

  void modDefsGoNextToTheNsf();
  void aRefusedDefinitionTableIsToldAndWritesNothing();
  void actionButtonsShowTheDialogsModally();

  void aTrackIsDecodedBesideTheNsf_data();
  void aTrackIsDecodedBesideTheNsf();
  void decodingWithoutASelectionDoesNothing();
  void aDecoderErrorIsShownOnceAndWritesNothing();
  void exportAllWritesEveryFileIntoTheChosenFolder();
  void editedTextIsReplacedOnlyAfterAskingAndIsKept();
  void exportAllWithoutTracksShowsNothing();
  void exportAllWithRefusedDefinitionsTellsSo();
  void exportedFilesBuildTheSameNsf();
  void anEditedTrackGoesBackIntoTheNsfAndTheRom();

  void anAddressThatIsNoNumberIsRefusedBeforeAnyDialog_data();
  void anAddressThatIsNoNumberIsRefusedBeforeAnyDialog();
  void aWrittenTrackIsSavedWithTheWholeNsf();
  void writesKeptWithoutSavingAreSavedByALaterSave();
  void aGrownTrackMovesToFreeSpaceWhenAsked();
  void aFileWithoutHeaderIsToldAndNotSaved();
  void anAssemblerErrorIsShownOnceAndNotSaved_data();
  void anAssemblerErrorIsShownOnceAndNotSaved();

 private:
  // The search goes by object name and gives null when nothing matches. Callers use the result
  // without a check, so renaming a control in the form breaks the tests here and not at compile
  // time.
  QPushButton* button(const char* name) const {
    return form1()->findChild<QPushButton*>(QString::fromUtf8(name));
  }
  QLabel* label(const char* name) const {
    return form1()->findChild<QLabel*>(QString::fromUtf8(name));
  }
  QListWidget* trackList() const {
    return form1()->findChild<QListWidget*>(QStringLiteral("LBR5Track"));
  }
  QLineEdit* addressEdit() const {
    return form1()->findChild<QLineEdit*>(QStringLiteral("EditWriteAddress"));
  }
  // Windows owns the main form, while form2 and form3 are its children and go with it. Pointers to
  // them are stale once windows_ has been reassigned.
  TForm1* form1() const { return windows_.form1.get(); }
  QStringList entries() const;
  QStringList enabledActionButtons() const;
  // Saves the image as nsf/name and loads it through the load button.
  QString load(const TestNsf& nsf, const QString& name = QStringLiteral("a.b.nsf"));
  // Writes a track text file (ASCII, so CP932 as well) in the NSF folder.
  QString trackFile(const char* name, const std::string& text) const {
    // The file lands beside the NSF, so a test that lists that folder afterwards sees it too,
    // unless it filters by extension.
    const QString path = QDir(nsfFolder()).filePath(QString::fromUtf8(name));
    test::WriteFileText(path.toStdString(), text);
    return path;
  }
  // The NSF folder and the working folder are kept apart so that a test can tell whether output
  // went beside the NSF or merely to wherever the process was started.
  QString nsfFolder() const { return Q(*dir_ / "nsf"); }
  QString workFolder() const { return Q(*dir_ / "cwd"); }

  // Members are destroyed in reverse order, so windows_, declared after the scripts it works with,
  // goes before them. Keep it below them.
  std::unique_ptr<test::TempDir> dir_;
  std::unique_ptr<test::ScriptedFileDialogs> dialogs_;
  std::unique_ptr<test::RecordedMessages> messages_;
  std::unique_ptr<test::ScriptedQuestions> questions_;
  std::unique_ptr<test::FakeSoundOutput> sound_;
  Windows windows_;
  QString previousFolder_;
};

// The order matters: the folders must exist before one becomes current, and the folder chooser is
// expected to start on the working folder, so that is set before the windows are created.
void MainFormTest::init() {
  dir_ = std::make_unique<test::TempDir>();
  QDir().mkpath(nsfFolder());
  QDir().mkpath(workFolder());
  previousFolder_ = QDir::currentPath();
  QDir::setCurrent(workFolder());
  dialogs_ = std::make_unique<test::ScriptedFileDialogs>();
  messages_ = std::make_unique<test::RecordedMessages>();
  questions_ = std::make_unique<test::ScriptedQuestions>();
  sound_ = std::make_unique<test::FakeSoundOutput>();
  // The last folder used outlives the windows, as the restart in everyDialogStartsWhereTheWorkIs
  // shows. Settings left by an earlier test would shift the starting folders expected here.
  QSettings().clear();
  windows_ = CreateWindows(*dialogs_, *messages_);
  // One script serves both kinds of question: writing over other data, recorded in overwriteAsked,
  // and replacing text files, recorded in replaceAsked.
  form1()->SetQuestions(*questions_, *questions_);
  form1()->SetSoundOutput(*sound_);
}

// The windows go first, while the scripts they talk to still exist. The process then leaves the
// temporary folder before it is released, because Windows does not delete a folder that is some
// process's current one.
void MainFormTest::cleanup() {
  windows_ = Windows();
  QDir::setCurrent(previousFolder_);
  dir_.reset();
}

QStringList MainFormTest::entries() const {
  QStringList texts;
  for (int i = 0; i < trackList()->count(); ++i) texts.append(trackList()->item(i)->text());
  return texts;
}

QStringList MainFormTest::enabledActionButtons() const {
  QStringList names;
  // The names come out in the order of kActionButtons, whatever the layout of the form.
  for (const char* name : kActionButtons)
    if (button(name)->isEnabled()) names.append(QString::fromUtf8(name));
  return names;
}

QString MainFormTest::load(const TestNsf& nsf, const QString& name) {
  const QString path = QDir(nsfFolder()).filePath(name);
  // The image is written to disk first, so the handler reads a real file. The open dialog shown
  // here is recorded as well, which is why tests that check the dialogs call forget() after
  // loading.
  nsf.Save(path.toStdString());
  dialogs_->answer(path);
  form1()->BtnR5NSFLoadClick();
  return path;
}

void MainFormTest::startUpCreatesTheMainWindowAndTwoHiddenDialogs() {
  QCOMPARE(form1()->windowTitle(), QStringLiteral("Veltrano"));
  QCOMPARE(QApplication::applicationName(), QStringLiteral("Veltrano"));
  QCOMPARE(form1()->size(), QSize(398, 274));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  QCOMPARE(form1()->minimumSize(), form1()->maximumSize());
  QVERIFY(!(form1()->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form1()->windowFlags() & Qt::WindowMinimizeButtonHint);
  // The dialogs belong to the main window, in the order of creation, and wait hidden.
  const QList<QDialog*> dialogs = form1()->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
  QCOMPARE(dialogs.size(), 2);
  QCOMPARE(dialogs[0], windows_.form2);
  QCOMPARE(dialogs[1], windows_.form3);
  QVERIFY(!windows_.form2->isVisible());
  QVERIFY(!windows_.form3->isVisible());
  // The main window stays hidden as well; the handlers are called without showing it.
  QVERIFY(!form1()->isVisible());
}

void MainFormTest::controlsStandAsDesigned_data() {
  QTest::addColumn<QString>("name");
  // Qt sizes a label to its text and font, so a fixed size would depend on the machine. The check
  // skips the size when the width is negative.
  QTest::addColumn<QRect>("place");  // width and height -1 for a label sized to its text
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("enabled");
  const auto row = [](const char* name, QRect place, const char* caption, bool enabled) {
    QTest::newRow(name) << QString::fromUtf8(name) << place << QString::fromUtf8(caption)
                        << enabled;
  };
  row("BtnR5NSFLoad", {8, 16, 161, 25}, "ROCKMAN3-6 NSF読み込み", true);
  row("LBR5Track", {8, 88, 177, 169}, "", true);
  row("BtnR5TrackDecode", {192, 88, 137, 25}, "トラックをテキスト出力", false);
  row("BtnDecodeModDef", {192, 120, 193, 25}, "モジュレーション定義をテキスト出力", false);
  row("BtnAllTracksDecode", {192, 152, 105, 25}, "一括出力", false);
  // The address box can be edited from the start, although the button that reads it is disabled
  // until tracks are listed.
  row("EditWriteAddress", {192, 240, 121, 20}, "", true);
  row("BtnWriteTrack", {192, 208, 105, 25}, "1トラック書き込み", false);
  row("BtnWriteAllTracks", {176, 16, 107, 25}, "NSF構築", false);
  row("BtnWriteToRom", {288, 16, 97, 25}, "ROMに書き込み", false);
  row("Label1", {8, 56, -1, -1}, "トラック数:", true);
  row("LblR5TrackSum", {80, 56, -1, -1}, "--", true);
  row("Label3", {112, 56, -1, -1}, "属性:", true);
  row("LblR5TrackProperty", {144, 56, -1, -1}, "--", true);
  row("Label2", {8, 72, -1, -1}, "トラック番号:", true);
  row("LblR5SelectTrack", {88, 72, -1, -1}, "--", true);
}

void MainFormTest::controlsStandAsDesigned() {
  QFETCH(QString, name);
  QFETCH(QRect, place);
  QFETCH(QString, caption);
  QFETCH(bool, enabled);
  const QWidget* control = form1()->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->pos(), place.topLeft());
  if (place.width() >= 0) QCOMPARE(control->size(), place.size());
  QCOMPARE(control->isEnabled(), enabled);
  // For the track list none of the three text casts succeeds, so the text stays empty and matches
  // its row's empty caption. The list is checked by its count instead.
  QString text;
  if (auto* b = qobject_cast<const QPushButton*>(control)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(control)) text = l->text();
  if (auto* e = qobject_cast<const QLineEdit*>(control)) text = e->text();
  if (auto* list = qobject_cast<const QListWidget*>(control)) QCOMPARE(list->count(), 0);
  QCOMPARE(text, caption);
}

// A caption whose font has no glyph for a character shows empty boxes.
void MainFormTest::captionsRenderWithAJapaneseFont() {
  QList<QWidget*> controls;
  for (QWidget* window : {static_cast<QWidget*>(form1()), static_cast<QWidget*>(windows_.form2),
                          static_cast<QWidget*>(windows_.form3)})
    controls += window->findChildren<QWidget*>();
  // Counts the controls really checked, so that the test cannot pass because the loops found
  // nothing.
  int captions = 0;
  for (const QWidget* control : controls) {
    QString text;
    if (auto* b = qobject_cast<const QPushButton*>(control)) text = b->text();
    if (auto* l = qobject_cast<const QLabel*>(control)) text = l->text();
    if (text.isEmpty()) continue;
    ++captions;
    // QFontInfo reports the font the system matched. The control's own font would merely repeat
    // the family asked for, even where that family is not installed.
    const QFontInfo info(control->font());
    QVERIFY2(QStringList({"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "IPAGothic", "IPAPGothic"})
                 .contains(info.family()),
             qPrintable(control->objectName() + QStringLiteral(": ") + info.family()));
    const QFontMetrics metrics(control->font());
    for (QChar c : text)
      QVERIFY2(metrics.inFont(c), qPrintable(control->objectName() + QStringLiteral(": ") + c));
  }
  // The main window's 7 buttons and 6 labels make 13 captions, so 20 is reached only if the
  // dialogs add captions of their own.
  QVERIFY(captions >= 20);
}

void MainFormTest::qtsOwnButtonsReadInJapanese() {
  // The caption comes from Qt's own translation and not from the forms, so this fails when that
  // translation is not installed in the application. The box need not be shown for its buttons to
  // exist.
  QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
  QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void MainFormTest::loadFillsListLabelsAndButtons_data() {
  QTest::addColumn<TestNsf>("nsf");
  QTest::addColumn<QStringList>("entries");
  QTest::addColumn<QString>("address");  // the edit box after the load; it held "1234"
  QTest::newRow("music, null and sound effect")
      << ThreeKinds() << QStringList{"$8A53", "$0000", "$8A60"} << "8A53";
  // The definition table starts where the first track starts, so it has no entries. A null address
  // is listed as $0000 and does not end the scan.
  QTest::newRow("a last null track")
      << TestNsf().Table(0x8A47, {0x8A47, 0}) << QStringList{"$8A47", "$0000"} << "8A47";
  QTest::newRow("count byte 0") << TestNsf().Table(0x8A43, {}) << QStringList{} << "1234";
  // $7FFF lies below $8000 and ends the list there. The valid $8A50 behind it is not listed, so
  // the count is 1 although the table holds three entries.
  QTest::newRow("scan stops at the second address")
      << TestNsf().Table(0x8A49, {0x8A49, 0x7FFF, 0x8A50}) << QStringList{"$8A49"} << "8A49";
  QTest::newRow("scan stops at the first address")
      << TestNsf().Table(0x8A45, {0x1234}) << QStringList{} << "1234";
}

void MainFormTest::loadFillsListLabelsAndButtons() {
  QFETCH(TestNsf, nsf);
  QFETCH(QStringList, entries);
  QFETCH(QString, address);
  // Filled before the load so that the rows without tracks can show that the box is left alone.
  // With tracks, the first track's address replaces it.
  addressEdit()->setText(QStringLiteral("1234"));
  load(nsf);
  // The fetched column entries hides the member function of that name, hence this->.
  QCOMPARE(this->entries(), entries);
  QCOMPARE(TheLoadedNsf().ListedCount(), entries.size());
  QCOMPARE(label("LblR5TrackSum")->text(), QString::number(entries.size()));
  QCOMPARE(label("LblR5SelectTrack")->text(), QStringLiteral("--"));
  QCOMPARE(addressEdit()->text(), address);
  // The buttons follow the listed tracks and not the success of the load: an NSF with an empty
  // list is accepted without a message and still leaves them disabled.
  QCOMPARE(enabledActionButtons().size(), entries.isEmpty() ? 0 : 6);
  QVERIFY(button("BtnR5NSFLoad")->isEnabled());
  QVERIFY(messages_->messages.isEmpty() && messages_->errors.isEmpty());
}

void MainFormTest::selectingATrackShowsItsNumberAndKind_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("number");
  QTest::addColumn<QString>("kind");
  // The number is shown as two hex digits with the decimal value in brackets, so index 10 reads
  // 0A(10) and index 254 reads FE(254).
  QTest::newRow("music") << 0 << "00(0)"
                         << "曲";
  QTest::newRow("sound effect") << 1 << "01(1)"
                                << "効果音";
  QTest::newRow("null, index 10") << 10 << "0A(10)"
                                  << "NULL";
  QTest::newRow("the last of 255") << 254 << "FE(254)"
                                   << "NULL";
}

void MainFormTest::selectingATrackShowsItsNumberAndKind() {
  QFETCH(int, index);
  QFETCH(QString, number);
  QFETCH(QString, kind);
  // 255 is the most a one-byte count can hold. The entries take 510 bytes, or $1FE, from $8A43,
  // which puts the table behind them at $8C41.
  std::vector<int> addresses(255, 0);
  addresses[0] = 0xA000;
  addresses[1] = 0xA010;
  load(TestNsf(0x4000).Table(0x8C41, addresses).At(0xA010, {0x0A, 0xFF}));
  QCOMPARE(trackList()->count(), 255);
  // Setting the current row raises the list's selection signal, so the window's own connection to
  // it is tested here too.
  trackList()->setCurrentRow(index);
  QCOMPARE(label("LblR5SelectTrack")->text(), number);
  QCOMPARE(label("LblR5TrackProperty")->text(), kind);
  // Selecting changes nothing the write reads.
  QCOMPARE(addressEdit()->text(), QStringLiteral("A000"));
}

void MainFormTest::aSecondLoadKeepsOnlyTheKindLabel() {
  load(ThreeKinds());
  // Leaves the kind label on the third track's kind. The second NSF's single track is not
  // selected, so the text found after that load can come only from here.
  trackList()->setCurrentRow(2);
  QCOMPARE(label("LblR5TrackProperty")->text(), QStringLiteral("効果音"));
  load(TestNsf().Table(0x8A45, {0x8A45}), QStringLiteral("second.nsf"));
  QCOMPARE(entries(), QStringList{"$8A45"});
  QCOMPARE(label("LblR5TrackSum")->text(), QStringLiteral("1"));
  QCOMPARE(label("LblR5SelectTrack")->text(), QStringLiteral("--"));
  QCOMPARE(label("LblR5TrackProperty")->text(), QStringLiteral("効果音"));
  // A load leaves no row selected, which is why tests that decode a single track set the row
  // themselves.
  QCOMPARE(trackList()->selectedItems().size(), 0);
}

// Choosing a wrong file costs nothing: the NSF open until then stays, with its list, its
// selection, its title and the tracks written into it.
void MainFormTest::aRefusedFileLeavesTheOpenNsf() {
  load(ThreeKinds());
  trackList()->setCurrentRow(0);
  // A copy taken before the attempt, so that a refused file which had touched the loaded image
  // would show up in the comparison.
  const Bytes image = TheLoadedNsf().image;
  const QString title = form1()->windowTitle();
  const QString text = QDir(nsfFolder()).filePath(QStringLiteral("text.nsf"));
  test::WriteFileText(text.toStdString(), "not an NSF");
  dialogs_->answer(text);
  form1()->BtnR5NSFLoadClick();
  // The refusal quotes the first five bytes of the file: "not a" is 6E 6F 74 20 61. It arrives as
  // a message, whereas a file that cannot be read arrives as an error.
  QCOMPARE(messages_->messages,
           QStringList{text + QString::fromUtf8("\r\n正常なファイルではありません\r\n"
                                                "NSFの識別子(NESM 1A)がありません。"
                                                "先頭の5バイト: 6E 6F 74 20 61")});
  QCOMPARE(messages_->errors, QStringList());
  QCOMPARE(entries(), (QStringList{"$8A53", "$0000", "$8A60"}));
  QCOMPARE(label("LblR5TrackSum")->text(), QStringLiteral("3"));
  QCOMPARE(trackList()->currentRow(), 0);
  QVERIFY(TheLoadedNsf().image == image);
  QCOMPARE(form1()->windowTitle(), title);
  QCOMPARE(enabledActionButtons().size(), 6);
}

void MainFormTest::aFileThatCannotBeReadLeavesThePreviousNsf() {
  load(ThreeKinds());
  const QString missing = QDir(nsfFolder()).filePath(QStringLiteral("missing.nsf"));
  dialogs_->answer(missing);
  form1()->BtnR5NSFLoadClick();
  // The failure is told once and names the full path. The list and the buttons must still belong
  // to the NSF loaded before.
  QCOMPARE(messages_->errors.size(), 1);
  QVERIFY2(messages_->errors[0].contains(missing), qPrintable(messages_->errors[0]));
  QCOMPARE(messages_->messages, QStringList());
  QCOMPARE(entries(), (QStringList{"$8A53", "$0000", "$8A60"}));
  QCOMPARE(enabledActionButtons().size(), 6);
  QCOMPARE(form1()->SelectFolderDialog1->Directory(), nsfFolder());
}

void MainFormTest::folderChooserStartsOnTheWorkingFolderThenOnTheNsfsFolder() {
  const FolderChooser* chooser = form1()->SelectFolderDialog1;
  QCOMPARE(chooser->objectName(), QStringLiteral("SelectFolderDialog1"));
  QCOMPARE(chooser->parent(), form1());
  QCOMPARE(chooser->Directory(), workFolder());
  load(ThreeKinds());
  // The pointer taken before the load is still good: loading moves the chooser's folder and does
  // not replace the chooser.
  QCOMPARE(chooser->Directory(), nsfFolder());
}

// The windows' dialogs all start where the work is: the working folder while nothing is
// known, the folder any dialog was last used in, the NSF's folder, the folder just
// exported to.
void MainFormTest::everyDialogStartsWhereTheWorkIs() {
  const QString lists = Q(*dir_ / "lists");
  const QString out = Q(*dir_ / "out");
  QDir().mkpath(lists);
  QDir().mkpath(out);
  // Cancelled: the list dialog of the build, then the load of the main window.
  const auto startsOfTwo = [this] {
    // Earlier starts are forgotten, so the result holds exactly two entries: the build's list
    // dialog first, then the main window's load dialog. Both are cancelled, so that asking does
    // not itself move the folder.
    dialogs_->forget();
    dialogs_->answer(std::nullopt);
    windows_.form2->BtnLoadTrackListClick();
    dialogs_->answer(std::nullopt);
    form1()->BtnR5NSFLoadClick();
    return dialogs_->starts;
  };
  QCOMPARE(startsOfTwo(), (QStringList{workFolder(), workFolder()}));
  // The chosen file does not exist, yet its folder counts as used. The attempt also leaves the one
  // error counted at the end of the test.
  dialogs_->answer(QDir(lists).filePath("missing.txt"));
  windows_.form2->BtnLoadTrackListClick();
  QCOMPARE(startsOfTwo(), (QStringList{lists, lists}));
  // Also after a restart, while no NSF is loaded.
  windows_ = Windows();
  dialogs_ = std::make_unique<test::ScriptedFileDialogs>();
  windows_ = CreateWindows(*dialogs_, *messages_);
  form1()->SetQuestions(*questions_, *questions_);
  form1()->SetSoundOutput(*sound_);
  QCOMPARE(startsOfTwo(), (QStringList{lists, lists}));
  load(ThreeKinds());
  QCOMPARE(startsOfTwo(), (QStringList{nsfFolder(), nsfFolder()}));
  dialogs_->answer(out);
  form1()->BtnAllTracksDecodeClick();
  QCOMPARE(dialogs_->folderStarts, QStringList{nsfFolder()});
  QCOMPARE(startsOfTwo(), (QStringList{out, out}));
  // Decoding a single track shows no dialog, but its text goes beside the NSF, and that alone
  // moves the starting folder back from the export folder.
  trackList()->setCurrentRow(0);
  form1()->BtnR5TrackDecodeClick();
  QCOMPARE(startsOfTwo(), (QStringList{nsfFolder(), nsfFolder()}));
  QCOMPARE(messages_->errors.size(), 1);  // the missing list file
}

// In its own folder under its own name, whatever was exported since.
void MainFormTest::theNsfSaveDialogProposesTheLoadedNsf() {
  load(ThreeKinds());
  const QString out = Q(*dir_ / "out");
  QDir().mkpath(out);
  // Exporting elsewhere makes the last used folder differ from the NSF's folder. Otherwise the two
  // starts checked below would be the same and prove nothing.
  dialogs_->answer(out);
  form1()->BtnAllTracksDecodeClick();
  dialogs_->forget();
  addressEdit()->setText(QStringLiteral("8A60"));
  // The new bytes 0B FF are as long as the 0A FF at $8A60, so the write fits in place.
  dialogs_->answer(trackFile("t.txt", "#se\r\n0B\r\nFF\r\n"));
  dialogs_->answer(std::nullopt);
  form1()->BtnWriteTrackClick();
  QCOMPARE(dialogs_->shown, (QStringList{"OpenDialog2", "SaveDialog1"}));
  // The track dialog opens on the folder exported to, while the save dialog opens on the NSF's own
  // folder and proposes its file name.
  QCOMPARE(dialogs_->starts, (QStringList{out, nsfFolder()}));
  QCOMPARE(dialogs_->names, (QStringList{"", "a.b.nsf"}));
}

void MainFormTest::cancelledDialogsChangeNothing() {
  load(ThreeKinds());
  const Bytes image = TheLoadedNsf().image;
  dialogs_->answer(std::nullopt);
  form1()->BtnR5NSFLoadClick();
  dialogs_->answer(std::nullopt);
  form1()->BtnAllTracksDecodeClick();
  dialogs_->answer(std::nullopt);
  form1()->BtnWriteTrackClick();
  // The first OpenDialog1 belongs to load(), since forget() is not called here. No SaveDialog1
  // follows OpenDialog2: without a track file there is nothing to save.
  QCOMPARE(dialogs_->shown,
           (QStringList{"OpenDialog1", "OpenDialog1", "SelectFolderDialog1", "OpenDialog2"}));
  QCOMPARE(entries(), (QStringList{"$8A53", "$0000", "$8A60"}));
  QCOMPARE(TheLoadedNsf().path, (QDir(nsfFolder()).filePath("a.b.nsf")).toStdString());
  QVERIFY(TheLoadedNsf().image == image);
  QCOMPARE(form1()->SelectFolderDialog1->Directory(), nsfFolder());
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
  QCOMPARE(test::FilesIn(nsfFolder()), QStringList{"a.b.nsf"});
  QCOMPARE(test::FilesIn(workFolder()), QStringList());
}

void MainFormTest::modDefsGoNextToTheNsf() {
  load(ThreeKinds());
  form1()->BtnDecodeModDefClick();
  // Only the last extension is dropped, so a.b.nsf gives a.b_moddef.txt. The test name has two
  // dots to catch a cut at the first one.
  QCOMPARE(test::FilesIn(nsfFolder()), (QStringList{"a.b.nsf", "a.b_moddef.txt"}));
  // The number of definitions comes from the distance to the first track: $8A53 - $8A4B = 8 bytes,
  // one definition, numbered 00.
  QCOMPARE(test::ReadFileText((*dir_ / "nsf/a.b_moddef.txt")),
           std::string("01 02 03 04 05 06 07 08\t\t// 00\r\n"));
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
}

void MainFormTest::aRefusedDefinitionTableIsToldAndWritesNothing() {
  // Track 0 lies 16 bytes before the table: a negative count.
  load(TestNsf().Table(0x8A60, {0x8A50}));
  // The load itself accepts such a table; the refusal comes when the definitions are asked for.
  form1()->BtnDecodeModDefClick();
  QCOMPARE(messages_->messages, QStringList{QString::fromUtf8(kMsgInvalidData)});
  QCOMPARE(test::FilesIn(nsfFolder()), QStringList{"a.b.nsf"});
}

void MainFormTest::actionButtonsShowTheDialogsModally() {
  // Without tracks the two buttons are disabled, and click() on a disabled button does nothing, so
  // an NSF is loaded first.
  load(ThreeKinds());
  for (QDialog* dialog :
       {static_cast<QDialog*>(windows_.form2), static_cast<QDialog*>(windows_.form3)}) {
    QWidget* shown = nullptr;
    // The timer has to be set before the click, because the click does not return while the dialog
    // is open. It fires inside the dialog's event loop, notes which dialog is shown and closes it;
    // without the reject the test would hang.
    QTimer::singleShot(0, this, [&shown] {
      shown = QApplication::activeModalWidget();
      if (auto* modal = qobject_cast<QDialog*>(shown)) modal->reject();
    });
    if (dialog == windows_.form2)
      button("BtnWriteAllTracks")->click();
    else
      button("BtnWriteToRom")->click();
    QCOMPARE(shown, dialog);
    QVERIFY(!dialog->isVisible());
  }
}

void MainFormTest::anAddressThatIsNoNumberIsRefusedBeforeAnyDialog_data() {
  QTest::addColumn<QString>("address");
  // 7FFF is one below the lowest address allowed, and 123456789 does not fit in 32 bits. A prefix
  // or a space, even a leading one, is refused and not skipped.
  for (const char* address : {"", "$8A60", "0x8A60", "8A 60", " 8A60", "8G60", "7FFF", "123456789"})
    QTest::newRow(address) << QString::fromUtf8(address);
}

void MainFormTest::anAddressThatIsNoNumberIsRefusedBeforeAnyDialog() {
  QFETCH(QString, address);
  load(ThreeKinds());
  dialogs_->forget();
  addressEdit()->setText(address);
  form1()->BtnWriteTrackClick();
  QCOMPARE(messages_->messages,
           QStringList{QString::fromUtf8("アドレスが不正です\r\n"
                                         "8000から8F7Fまでの16進数で指定して下さい")});
  // The address is checked before the track file is asked for, so a mistyped address does not cost
  // the user a trip through the dialog.
  QCOMPARE(dialogs_->shown, QStringList());
}

void MainFormTest::aWrittenTrackIsSavedWithTheWholeNsf() {
  load(ThreeKinds());
  dialogs_->forget();
  addressEdit()->setText(QStringLiteral("0008a60"));  // small letters, leading zeros
  // Two answers are queued because a successful write shows two dialogs: the track text to read,
  // then the NSF to save.
  dialogs_->answer(trackFile("t.txt", "#se\r\n0B\r\nFF\r\n"));
  dialogs_->answer(QDir(nsfFolder()).filePath(QStringLiteral("out.nsf")));
  form1()->BtnWriteTrackClick();
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
  QCOMPARE(dialogs_->shown, (QStringList{"OpenDialog2", "SaveDialog1"}));
  QCOMPARE(dialogs_->filters,
           (QStringList{"トラックデータ(*.txt)|*.txt", "NSFファイル(*.nsf)|*.nsf"}));
  QCOMPARE(dialogs_->extensions, (QStringList{"", "nsf"}));
  // The saved file has to equal the loaded image with just these two bytes replaced, so a stray
  // change elsewhere, header included, fails the test.
  TestNsf expected = ThreeKinds();
  expected.At(0x8A60, {0x0B, 0xFF});
  QVERIFY(test::ReadFileBytes(*dir_ / "nsf/out.nsf") == expected.image());
  // The list is not refilled, and the loaded file stays as it was.
  QCOMPARE(entries(), (QStringList{"$8A53", "$0000", "$8A60"}));
  QVERIFY(test::ReadFileBytes(*dir_ / "nsf/a.b.nsf") == ThreeKinds().image());
}

void MainFormTest::writesKeptWithoutSavingAreSavedByALaterSave() {
  load(ThreeKinds());
  addressEdit()->setText(QStringLiteral("8A60"));
  dialogs_->answer(trackFile("one.txt", "#se\r\n0B\r\nFF\r\n"));
  // Cancelling the save does not undo the write; it stays in the loaded image, and the second
  // write is made on top of it.
  dialogs_->answer(std::nullopt);
  form1()->BtnWriteTrackClick();
  addressEdit()->setText(QStringLiteral("8A70"));  // where no track begins, past the data
  dialogs_->answer(trackFile("two.txt", "#se\r\n0C\r\nFF\r\n"));
  dialogs_->answer(QDir(nsfFolder()).filePath(QStringLiteral("out.nsf")));
  questions_->continueAnswer = true;
  form1()->BtnWriteTrackClick();
  // The single question belongs to the second write, at an address where no track begins. The
  // first fits in place and asks nothing.
  QCOMPARE(questions_->overwriteAsked.size(), 1);
  TestNsf expected = ThreeKinds();
  expected.At(0x8A60, {0x0B, 0xFF}).At(0x8A70, {0x0C, 0xFF});
  QVERIFY(test::ReadFileBytes(*dir_ / "nsf/out.nsf") == expected.image());
  // The two track texts are in the same folder, so the listing is limited to NSF files. It shows
  // that the cancelled save left no file.
  QCOMPARE(test::FilesIn(nsfFolder(), {"*.nsf"}), (QStringList{"a.b.nsf", "out.nsf"}));
}

// 空き領域へ移動: the grown track goes where it fits, its table entry follows it, the track
// it would have run over stays whole, and the list shows the new address.
void MainFormTest::aGrownTrackMovesToFreeSpaceWhenAsked() {
  load(ThreeKinds());
  addressEdit()->setText(QStringLiteral("8A53"));
  // From $8A53 to track 02 at $8A60 there are 13 bytes. The new track needs 20: 9 of header, 7
  // notes and four 17 bytes. Written in place, it would run 7 bytes into track 02.
  dialogs_->answer(trackFile("grown.txt",
                             "#music\r\n8A 8A 8A 8A 8A 8A 8A\r\n17\r\n17\r\n"
                             "17\r\n17\r\n"));
  dialogs_->answer(QDir(nsfFolder()).filePath(QStringLiteral("out.nsf")));
  questions_->moveAnswer = WriteAnswer::MoveToFreeSpace;
  form1()->BtnWriteTrackClick();
  QCOMPARE(questions_->overwriteAsked.size(), 1);
  QVERIFY(questions_->overwriteAsked[0].contains(QStringLiteral("トラック02")));
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
  const int moved = ListedTracks().front().address;
  // Track 02 occupies $8A60 and $8A61, so $8A62 is the first address behind it.
  QVERIFY(moved >= 0x8A62);
  // Unlike a write in place, a move refreshes the list and puts the new address into the edit box,
  // so that the next write goes to the moved track.
  QCOMPARE(entries(), (QStringList{QStringLiteral("$") + Q(Hex4(moved)), QStringLiteral("$0000"),
                                   QStringLiteral("$8A60")}));
  QCOMPARE(addressEdit()->text(), Q(Hex4(moved)));
  const Bytes out = test::ReadFileBytes(*dir_ / "nsf/out.nsf");
  // File offsets add the 128-byte NSF header and take off the load base $8000, so $8A60 is at 0x80
  // + 0xA60 = 0xAE0.
  QCOMPARE(out[0x80 + 0xA60], std::uint8_t{0x0A});  // track 02 as it was
  QCOMPARE(out[0x80 + 0xA61], std::uint8_t{0xFF});
  QCOMPARE(out[0x80 + moved - 0x8000], std::uint8_t{0x00});      // the music header's first byte
  QCOMPARE(out[0x80 + moved - 0x8000 + 9], std::uint8_t{0x8A});  // its first note
}

void MainFormTest::aFileWithoutHeaderIsToldAndNotSaved() {
  load(ThreeKinds());
  dialogs_->forget();
  // The blank first line is the point: #se follows on the second line, and that is too late to
  // count as the header.
  const QString file = trackFile("nohead.txt", "\r\n#se\r\n0B\r\nFF\r\n");
  dialogs_->answer(file);
  form1()->BtnWriteTrackClick();
  QCOMPARE(messages_->messages,
           QStringList{Q(AtFile(file.toStdString(), kMsgNoTrackHeader).Composed())});
  QCOMPARE(messages_->errors, QStringList());
  QCOMPARE(dialogs_->shown, QStringList{"OpenDialog2"});
  // The text is refused before a byte is written, so the image in memory is still the one loaded.
  QVERIFY(TheLoadedNsf().image == ThreeKinds().image());
}

void MainFormTest::anAssemblerErrorIsShownOnceAndNotSaved_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("refusal");
  QTest::newRow("label defined twice")
      << QByteArray("#music\r\nL:\r\n\r\nL:\r\n")
      << QStringLiteral("\r\n4行目\r\nラベル\"L\"が多重定義されています");
  // Each definition doubles the last: without a limit, gigabytes and minutes.
  QTest::newRow("definitions that double")
      << QByteArray("#music\r\n") + QByteArray("0=0 51 0\r\n").repeated(40)
      << QStringLiteral("\r\n24行目\r\n定義の展開でテキストが64MiBを超えて増えます");
}

void MainFormTest::anAssemblerErrorIsShownOnceAndNotSaved() {
  QFETCH(QByteArray, text);
  QFETCH(QString, refusal);
  load(ThreeKinds());
  dialogs_->forget();
  const QString file = trackFile("bad.txt", text.toStdString());
  dialogs_->answer(file);
  form1()->BtnWriteTrackClick();
  // The error goes to the error list, with the file path put before the line number and the
  // reason. A missing header goes to the message list instead.
  QCOMPARE(messages_->errors, QStringList{file + refusal});
  QCOMPARE(messages_->messages, QStringList());
  QCOMPARE(dialogs_->shown, QStringList{"OpenDialog2"});
  // The window goes on: the next operation runs as usual.
  form1()->BtnDecodeModDefClick();
  QVERIFY(QFile::exists(QDir(nsfFolder()).filePath(QStringLiteral("a.b_moddef.txt"))));
}

void MainFormTest::aTrackIsDecodedBesideTheNsf_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("file");
  // The file name is the NSF's name without its extension, then the track number in two digits,
  // then the kind.
  QTest::newRow("music") << 0 << "a.b_Track00_music.txt";
  QTest::newRow("null") << 1 << "a.b_Track01_null.txt";
  QTest::newRow("sound effect") << 2 << "a.b_Track02_SE.txt";
}

void MainFormTest::aTrackIsDecodedBesideTheNsf() {
  QFETCH(int, index);
  QFETCH(QString, file);
  load(ThreeKinds());
  trackList()->setCurrentRow(index);
  form1()->BtnR5TrackDecodeClick();
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
  QCOMPARE(test::FilesIn(workFolder()), QStringList());
  QCOMPARE(test::FilesIn(nsfFolder()), (QStringList{"a.b.nsf", file}));
  // A null track has no data to decode, so its text is the header line alone.
  if (index == 1)
    QCOMPARE(test::ReadFileText(*dir_ / ("nsf/" + file.toStdString())), std::string("#null\r\n"));
}

void MainFormTest::decodingWithoutASelectionDoesNothing() {
  load(ThreeKinds());
  // The handler is called directly with no row selected. It has to return quietly rather than
  // decode a track nobody chose.
  form1()->BtnR5TrackDecodeClick();
  QCOMPARE(test::FilesIn(workFolder()), QStringList());
  QCOMPARE(test::FilesIn(nsfFolder()), QStringList{"a.b.nsf"});
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
}

void MainFormTest::aDecoderErrorIsShownOnceAndWritesNothing() {
  // The track begins with 0B like a sound effect; the 08 behind it is the byte the decoder does
  // not know, and the message ends with it.
  load(TestNsf().Table(0x8A45, {0x8A45}).At(0x8A45, {0x0B, 0x08}));
  trackList()->setCurrentRow(0);
  form1()->BtnR5TrackDecodeClick();
  QCOMPARE(messages_->errors.size(), 1);
  QVERIFY2(messages_->errors[0].endsWith(QStringLiteral("不明な制御命令を検出しました:08")),
           qPrintable(messages_->errors[0]));
  // No output file is left behind after the failure, neither beside the NSF nor in the working
  // folder.
  QCOMPARE(test::FilesIn(workFolder()), QStringList());
  QCOMPARE(test::FilesIn(nsfFolder()), QStringList{"a.b.nsf"});
}

void MainFormTest::exportAllWritesEveryFileIntoTheChosenFolder() {
  load(ThreeKinds());
  dialogs_->forget();
  const QString out = Q(*dir_ / "out");
  QDir().mkpath(out);
  dialogs_->answer(out);
  form1()->BtnAllTracksDecodeClick();
  QCOMPARE(dialogs_->shown, QStringList{"SelectFolderDialog1"});
  QCOMPARE(dialogs_->folderStarts, QStringList{nsfFolder()});
  QCOMPARE(messages_->messages, QStringList{QString::fromUtf8(kMsgDone)});
  QCOMPARE(messages_->errors, QStringList());
  // Three tracks, their list and the definitions make five files, and the null track gets one as
  // well.
  QCOMPARE(test::FilesIn(out),
           (QStringList{"a.b_Track00_music.txt", "a.b_Track01_null.txt", "a.b_Track02_SE.txt",
                        "a.b_TrackList.txt", "a.b_moddef.txt"}));
  // The chooser opens on the folder chosen last.
  QCOMPARE(form1()->SelectFolderDialog1->Directory(), out);
}

// An export over edited files asks once, naming them; キャンセル leaves every file as it was,
// 上書き keeps each edited one as NAME~ and lists that. Files that would not change are no
// reason to ask.
void MainFormTest::editedTextIsReplacedOnlyAfterAskingAndIsKept() {
  load(ThreeKinds());
  const QString out = Q(*dir_ / "out");
  QDir().mkpath(out);
  const auto exportAll = [&] {
    dialogs_->answer(out);
    form1()->BtnAllTracksDecodeClick();
  };
  // The first export creates the files. The second would write the same contents again, so it must
  // not ask.
  exportAll();
  exportAll();
  QCOMPARE(questions_->replaceAsked, QStringList());
  const std::string track = (out + "/a.b_Track02_SE.txt").toStdString();
  test::WriteFileText(track, "#se\r\n// edited\r\n");

  questions_->replaceAnswer = false;
  exportAll();
  // One question covers the whole export and lists just the file that differs. After the refusal
  // neither the file nor a copy ending in ~ may have been written.
  QCOMPARE(questions_->replaceAsked.size(), 1);
  QVERIFY2(
      questions_->replaceAsked[0].startsWith(
          "次の1個のファイルは内容が変わります(以前の内容は「名前~」に残します):\r\n" + Q(track)),
      qPrintable(questions_->replaceAsked[0]));
  QCOMPARE(test::ReadFileText(track), std::string("#se\r\n// edited\r\n"));
  QVERIFY(!QFileInfo::exists(Q(track + "~")));

  questions_->replaceAnswer = true;
  // Cleared so that the list checked at the end holds just the warnings of the two operations that
  // follow.
  messages_->warnings.clear();
  trackList()->setCurrentRow(2);
  const QString nsfTrack = nsfFolder() + "/a.b_Track02_SE.txt";
  test::WriteFileText(nsfTrack.toStdString(), "#se\r\n// mine\r\n");
  form1()->BtnR5TrackDecodeClick();
  exportAll();
  // The refused export, the single decode and the second export ask once each. Decoding one track
  // follows the same rule as the full export.
  QCOMPARE(questions_->replaceAsked.size(), 3);
  QCOMPARE(test::ReadFileText(track + "~"), std::string("#se\r\n// edited\r\n"));
  QCOMPARE(test::ReadFileText(nsfTrack.toStdString() + "~"), std::string("#se\r\n// mine\r\n"));
  QCOMPARE(
      messages_->warnings,
      (QList<QStringList>{{nsfTrack + ": 書き換える前の内容をa.b_Track02_SE.txt~に残しました"},
                          {Q(track) + ": 書き換える前の内容をa.b_Track02_SE.txt~に残しました"}}));
}

void MainFormTest::exportAllWithoutTracksShowsNothing() {
  load(TestNsf().Table(0x8A43, {}));
  dialogs_->forget();
  // The button is disabled with an empty list, so the handler is called directly. It returns
  // before showing the folder chooser.
  form1()->BtnAllTracksDecodeClick();
  QCOMPARE(dialogs_->shown, QStringList());
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
}

void MainFormTest::exportAllWithRefusedDefinitionsTellsSo() {
  load(TestNsf().Table(0x8A60, {0x8A50}).At(0x8A50, {0x0A, 0xFF}));
  dialogs_->answer(Q(*dir_ / "cwd"));
  form1()->BtnAllTracksDecodeClick();
  QCOMPARE(messages_->messages, QStringList{QString::fromUtf8(kMsgInvalidData)});
  // The definitions are refused, since the table begins 16 bytes behind the first track, but the
  // track and the list are still written. The refusal takes the place of the usual completion
  // message.
  QCOMPARE(test::FilesIn(workFolder()), (QStringList{"a.b_Track00_SE.txt", "a.b_TrackList.txt"}));
}

// The larger round trip: export everything, then build a new NSF from the list.
void MainFormTest::exportedFilesBuildTheSameNsf() {
  load(LaidOut());
  dialogs_->answer(workFolder());
  form1()->BtnAllTracksDecodeClick();
  TForm2* build = windows_.form2;
  // Choosing the exported list is enough for the build to find the other files that were exported
  // beside it.
  dialogs_->answer(Q(*dir_ / "cwd/a.b_TrackList.txt"));
  build->BtnLoadTrackListClick();
  dialogs_->answer(Q(*dir_ / "built.nsf"));
  build->BtnOutputNsfClick();
  // The one message is the export's; loading the list and building add none.
  QCOMPARE(messages_->messages, QStringList{QString::fromUtf8(kMsgDone)});
  QCOMPARE(messages_->errors, QStringList());
  QVERIFY(test::ReadFileBytes(*dir_ / "built.nsf") == LaidOut().image());
}

// The small round trip: one track to text, edited, written back at its address, saved,
// and copied into a ROM image.
void MainFormTest::anEditedTrackGoesBackIntoTheNsfAndTheRom() {
  load(LaidOut());
  trackList()->setCurrentRow(2);
  form1()->BtnR5TrackDecodeClick();
  const std::string text = test::ReadFileText(*dir_ / "nsf/a.b_Track02_SE.txt");
  QVERIFY2(text.find("\r\n0B\t") != std::string::npos, text.c_str());
  std::string edited = text;
  // The search includes the line break and the tab so that it finds the data byte 0B and not the
  // same letters elsewhere. Four characters are replaced, and the tab stays.
  edited.replace(edited.find("\r\n0B\t"), 4, "\r\n0C");
  test::WriteFileText(*dir_ / "nsf/a.b_Track02_SE.txt", edited);

  // The box holds the first track's address, $8A51, after the load, and selecting track 02 does
  // not change it. Without this line the wrong track would be overwritten.
  addressEdit()->setText(QStringLiteral("8A53"));
  dialogs_->answer(Q(*dir_ / "nsf/a.b_Track02_SE.txt"));
  dialogs_->answer(Q(*dir_ / "edited.nsf"));
  form1()->BtnWriteTrackClick();
  TestNsf expected = LaidOut();
  expected.At(0x8A53, {0x0C, 0xFF});
  QVERIFY(test::ReadFileBytes(*dir_ / "edited.nsf") == expected.image());

  WriteFileReplacing(*dir_ / "game.nes", test::GameRom(1, 0x80010));
  windows_.form3->findChild<QComboBox*>()->setCurrentIndex(1);
  // The form asks for two files, and both answers name the same one, so the ROM is changed in
  // place and read back from there.
  dialogs_->answer(Q(*dir_ / "game.nes"));
  dialogs_->answer(Q(*dir_ / "game.nes"));
  windows_.form3->BtnLoadRomClick();
  const Bytes rom = test::ReadFileBytes(*dir_ / "game.nes");
  // The ROM's copy of $8A40 begins at 0x3CA50, so $8A53 lies 0x13 further on, at 0x3CA63. The
  // edited byte 0C must have arrived there.
  QCOMPARE(rom[0x3CA50 + 0x8A53 - 0x8A40], std::uint8_t{0x0C});
  QCOMPARE(messages_->messages + messages_->errors, QStringList());
}

}  // namespace veltrano

// These functions let the runner create the other test objects without seeing their classes.
QObject* NewDesktopTest();
QObject* NewOverwriteQuestionTest();
QObject* NewPlayerWindowTest();
QObject* NewSoundMapWindowTest();

VELTRANO_GUI_TEST_MAIN(new veltrano::MainFormTest, NewDesktopTest(), NewPlayerWindowTest(),
                       NewSoundMapWindowTest(), NewOverwriteQuestionTest())

#include "MainFormTest.moc"
