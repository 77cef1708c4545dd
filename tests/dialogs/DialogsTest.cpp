// The NSF build and ROM write dialogs, driven through their handlers; only the file
// dialogs and the message boxes answer from a script.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "app/MainForm.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "disk/WholeFile.h"
#include "files/Messages.h"
#include "files/internal/NsfFile.h"
#include "files/internal/RomWrite.h"
#include "generators/GameRom.h"
#include "generators/TestNsf.h"
#include "sound/Patch.h"
#include "support/CliRun.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

namespace veltrano {

using test::Q;
using test::TestNsf;

namespace {

struct Control {
  const char* name;
  QRect place;  // width and height -1 for a label sized to its text
  const char* caption;
};

// Other kinds of widget, such as the combo box and the track list, give an empty text, so their
// expected caption is "".
QString CaptionOf(const QWidget* control) {
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
  if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
  return QString();
}

// A failed check returns from this helper only: the remaining controls are skipped, the failure is
// recorded, and the calling test goes on with its next line.
void CompareControls(const QWidget* window, std::initializer_list<Control> controls) {
  for (const Control& c : controls) {
    const QWidget* control = window->findChild<QWidget*>(QString::fromUtf8(c.name));
    QVERIFY2(control != nullptr, c.name);
    QCOMPARE(control->pos(), c.place.topLeft());
    if (c.place.width() >= 0) QCOMPARE(control->size(), c.place.size());
    QCOMPARE(CaptionOf(control), QString::fromUtf8(c.caption));
  }
}

// Shows the dialog modally the way the main window does, and closes it at once.
void ShowAndClose(QDialog* dialog) {
  // exec blocks until the dialog closes, so the rejection has to be queued before it; it then runs
  // as soon as the dialog's event loop starts.
  QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
  dialog->exec();
}

// Fixture shared by both dialogs: a fresh folder and windows per test.
class DialogTest : public QObject {
 protected:
  void setUp() {
    dir_ = std::make_unique<test::TempDir>();
    dialogs_ = std::make_unique<test::ScriptedFileDialogs>();
    messages_ = std::make_unique<test::RecordedMessages>();
    // The scripted dialogs and messages must exist before this call, which hands them to the
    // windows.
    windows_ = CreateWindows(*dialogs_, *messages_);
    questions_ = std::make_unique<test::ScriptedQuestions>();
    windows_.form3->SetQuestions(*questions_);
  }
  void tearDown() {
    // The windows go before anything they were given: the folder is removed next, and the scripted
    // objects are replaced only by the next setUp, when no window refers to them any more.
    windows_ = Windows();
    dir_.reset();
  }
  QString path(const char* name) const { return Q(*dir_ / name); }
  // Goes the way a user does, through the main window's load button. The load is itself recorded
  // as an "OpenDialog1", so a test that lists the dialogs shown either calls forget afterwards or
  // expects that entry.
  void loadNsf(const TestNsf& nsf) {
    nsf.Save(*dir_ / "loaded.nsf");
    dialogs_->answer(path("loaded.nsf"));
    windows_.form1->BtnR5NSFLoadClick();
  }
  // Plain messages come first, then errors. Warnings are not included, so a test that expects some
  // checks them separately.
  QStringList told() const { return messages_->messages + messages_->errors; }

  std::unique_ptr<test::TempDir> dir_;
  std::unique_ptr<test::ScriptedFileDialogs> dialogs_;
  std::unique_ptr<test::RecordedMessages> messages_;
  std::unique_ptr<test::ScriptedQuestions> questions_;
  Windows windows_;
};

}  // namespace

class BuildDialogTest : public DialogTest {
  Q_OBJECT

 private slots:
  void init() { setUp(); }
  void cleanup() { tearDown(); }

  void controlsStandAsDesigned();
  void readingAListFillsTheDialog_data();
  void readingAListFillsTheDialog();
  void aListThatCannotBeReadLeavesTheDialogEmpty();
  void outputWithoutAUsableListIsRefused();
  void theListStaysBetweenShowingsAndCancels();
  void aBuiltNsfIsSavedAsTheCommandLineBuildsIt();
  void aBuildErrorIsShownOnceAndNothingIsSaved();
  void aCancelledSaveKeepsTheBuildInMemoryOnly();
  void warningsAreListedInOneBoxPerStep();

 private:
  // A base NSF, a definition file and three tracks (sound effect, null, music) named by
  // a list file in the temporary folder.
  void writeBuildInputs(const std::string& musicText = "#music\r\n17\r\n17\r\n17\r\n17\r\n") {
    // The base has a single track, whose data starts at $8A45, directly after a table of one
    // entry.
    loadNsf(TestNsf().Table(0x8A45, {0x8A45}));
    test::WriteFileText(*dir_ / "defs.txt", "01 02 03 04 05 06 07 08\t\t// 00\r\n");
    // The list below spells this name t_se.txt, so on a file system that tells case apart the
    // build succeeds only if the name is matched without regard to case.
    test::WriteFileText(*dir_ / "t_SE.txt", "#se\r\n0A\r\nFF\r\n");
    test::WriteFileText(*dir_ / "t_null.txt", "#null\r\n");
    test::WriteFileText(*dir_ / "t_music.txt", musicText);
    readList("moddef=" + *dir_ / "defs.txt" + "\r\ntrack00=" + *dir_ / "t_se.txt" + "\r\ntrack01=" +
             *dir_ / "t_null.txt" + "\r\ntrack02=" + *dir_ / "t_music.txt" + "\r\n");
    // Drops the record of the two dialogs used for preparation, so that a test sees only those its
    // own steps open.
    dialogs_->forget();
  }

  TForm2* form() const { return windows_.form2; }
  QListWidget* trackList() const {
    return form()->findChild<QListWidget*>(QStringLiteral("LBTrackList"));
  }
  QLineEdit* modDefEdit() const {
    return form()->findChild<QLineEdit*>(QStringLiteral("EditModDef"));
  }
  QString trackSum() const {
    return form()->findChild<QLabel*>(QStringLiteral("LblTrackSum"))->text();
  }
  bool outputEnabled() const {
    return form()->findChild<QPushButton*>(QStringLiteral("BtnOutputNsf"))->isEnabled();
  }
  QStringList entries() const {
    QStringList texts;
    for (int i = 0; i < trackList()->count(); ++i) texts.append(trackList()->item(i)->text());
    return texts;
  }
  // Writes the list text and reads it through the dialog's button.
  void readList(const std::string& text) {
    test::WriteFileText(*dir_ / "list.txt", text);
    // The answer has to be queued before the handler runs, since the handler asks for the file at
    // once.
    dialogs_->answer(path("list.txt"));
    form()->BtnLoadTrackListClick();
  }
};

void BuildDialogTest::controlsStandAsDesigned() {
  QCOMPARE(form()->windowTitle(), QStringLiteral("NSF構築"));
  QCOMPARE(form()->size(), QSize(572, 435));
  // Equal minimum and maximum sizes mean the user cannot resize the dialog.
  QCOMPARE(form()->minimumSize(), form()->maximumSize());
  CompareControls(form(), {{"Label2", {8, 8, -1, -1}, "モジュレーション定義ファイル"},
                           {"EditModDef", {8, 24, 401, 20}, ""},
                           {"BtnLoadTrackList", {416, 24, 147, 25}, "リストファイル読み込み"},
                           {"Label1", {8, 56, -1, -1}, "トラックファイルリスト"},
                           {"Label3", {136, 56, -1, -1}, "トラック数:"},
                           {"LblTrackSum", {192, 56, -1, -1}, "--"},
                           {"LBTrackList", {8, 72, 401, 353}, ""},
                           {"BtnOutputNsf", {416, 72, 75, 25}, "出力"}});
  QVERIFY(modDefEdit()->isReadOnly());
  // The button is enabled before any list has been read; pressing it then is answered with a
  // message, as outputWithoutAUsableListIsRefused checks. Only a list that was read and found
  // unusable disables it.
  QVERIFY(outputEnabled());
  QCOMPARE(trackList()->count(), 0);
}

void BuildDialogTest::readingAListFillsTheDialog_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("modDef");
  QTest::addColumn<int>("tracks");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QStringList>("told");
  // One short of the 256 tracks that are refused, so the last two rows stand on either side of the
  // limit.
  const QString tracks255 = QStringLiteral("track00=t.txt\r\n").repeated(255);
  QTest::newRow("usable") << "moddef=/m.txt\r\ntrack00=/a.txt\r\ntrack01=/b .txt\r\n"
                          << "/m.txt" << 2 << true << QStringList();
  QTest::newRow("the second moddef line wins")
      << "moddef=/old.txt\r\ntrack00=/a.txt\r\nmoddef=/new.txt\r\n"
      << "/new.txt" << 1 << true << QStringList();
  // Output needs both a definition file and at least one track; this row and the next each lack
  // one of them, yet neither is reported as an error.
  QTest::newRow("no track line") << "moddef=/m.txt\r\n"
                                 << "/m.txt" << 0 << false << QStringList();
  QTest::newRow("no moddef line") << "track00=/a.txt\r\n"
                                  << "" << 1 << false << QStringList();
  QTest::newRow("255 tracks") << "moddef=m.txt\r\n" + tracks255 << "m.txt" << 255 << true
                              << QStringList();
  QTest::newRow("256 tracks") << "moddef=m.txt\r\ntrack00=t.txt\r\n" + tracks255 << "" << 256
                              << false
                              << QStringList{"257行目\r\n" + QString::fromUtf8(kMsgTooManyTracks)};
}

void BuildDialogTest::readingAListFillsTheDialog() {
  QFETCH(QString, text);
  QFETCH(QString, modDef);
  QFETCH(int, tracks);
  QFETCH(bool, enabled);
  QFETCH(QStringList, told);
  readList(text.toStdString());
  QCOMPARE(dialogs_->shown, QStringList{"OpenDialog1"});
  QCOMPARE(dialogs_->filters, QStringList{"トラックリストファイル(*.txt)|*.txt"});
  QCOMPARE(modDefEdit()->text(), modDef);
  QCOMPARE(trackSum(), QString::number(tracks));
  // A refused list leaves no entries, although the label still shows the number counted: for 256
  // tracks the label reads 256 above an empty list.
  QCOMPARE(trackList()->count(), told.isEmpty() ? tracks : 0);
  QCOMPARE(outputEnabled(), enabled);
  // A refusal names the list file first, which the rows cannot know.
  if (!told.isEmpty()) told[0].prepend(path("list.txt") + "\r\n");
  // The fetched value hides the fixture's method of the same name, hence the explicit this.
  QCOMPARE(this->told(), told);
  // Only the first row has two tracks; it shows that a space inside a file name is kept.
  if (tracks == 2) QCOMPARE(entries(), (QStringList{"/a.txt", "/b .txt"}));
}

void BuildDialogTest::aListThatCannotBeReadLeavesTheDialogEmpty() {
  // A good list is read first, so the empty fields below show that the failed read cleared them
  // and not merely that nothing was ever filled in.
  readList("moddef=/m.txt\r\ntrack00=/a.txt\r\n");
  dialogs_->answer(path("missing.txt"));
  form()->BtnLoadTrackListClick();
  QCOMPARE(messages_->errors.size(), 1);
  QVERIFY(messages_->errors[0].contains(path("missing.txt")));
  QCOMPARE(modDefEdit()->text(), QString());
  QCOMPARE(trackList()->count(), 0);
  QVERIFY(!outputEnabled());
}

void BuildDialogTest::outputWithoutAUsableListIsRefused() {
  loadNsf(TestNsf().Table(0x8A45, {0x8A45}));
  // A copy, not a reference: comparing the loaded NSF with itself would notice no change.
  const Bytes before = TheLoadedNsf().buildImage;
  form()->BtnOutputNsfClick();
  QCOMPARE(told(), QStringList{QString::fromUtf8(kMsgNoTrackList)});
  QCOMPARE(dialogs_->shown, QStringList{"OpenDialog1"});  // the main window's load only
  QVERIFY(TheLoadedNsf().buildImage == before);
}

void BuildDialogTest::theListStaysBetweenShowingsAndCancels() {
  readList("moddef=/m.txt\r\ntrack00=/a.txt\r\n");
  // Closing by rejection twice shows that neither opening nor cancelling the dialog clears the
  // list.
  ShowAndClose(form());
  ShowAndClose(form());
  dialogs_->answer(std::nullopt);  // a cancelled list dialog changes nothing either
  form()->BtnLoadTrackListClick();
  QCOMPARE(modDefEdit()->text(), QStringLiteral("/m.txt"));
  QCOMPARE(entries(), QStringList{"/a.txt"});
  QCOMPARE(trackSum(), QStringLiteral("1"));
}

void BuildDialogTest::aBuiltNsfIsSavedAsTheCommandLineBuildsIt() {
  writeBuildInputs();
  dialogs_->answer(path("out.nsf"));
  form()->BtnOutputNsfClick();
  QCOMPARE(told(), QStringList());
  QCOMPARE(dialogs_->shown, QStringList{"SaveDialog1"});
  QCOMPARE(dialogs_->filters, QStringList{"NSFファイル(*.nsf)|*.nsf"});
  QCOMPARE(dialogs_->extensions, QStringList{"nsf"});
  // The base keeps its track data at $8A45 for one track; each further track adds a two-byte table
  // entry, which puts the data of three tracks at $8A49.
  const Bytes out = test::ReadFileBytes(*dir_ / "out.nsf");
  // Three tracks: the table at $8A49, one definition, then the tracks packed in order.
  TestNsf expected = TestNsf().Table(0x8A49, {0x8A51, 0, 0x8A53});
  // Byte 6 of an NSF header is the number of songs.
  expected.image()[0x006] = 3;
  expected.At(0x8A49, {1, 2, 3, 4, 5, 6, 7, 8}).At(0x8A51, {0x0A, 0xFF});
  // File offset 0xAD3 is address $8A53 ($8A53 - $8000 + 0x80 of header), so this comparison stops
  // just before the music data. Those bytes are covered by the comparison with the command line's
  // file below.
  QVERIFY(std::equal(out.begin(), out.begin() + 0xAD3, expected.image().begin()));
  QCOMPARE(out.size(), size_t{0x1000});
  // loaded.nsf on disk is still the base, as the build was saved under another name, so the
  // command line starts from the same inputs as the dialog.
  const test::CliRun run =
      test::RunCli({"build", *dir_ / "loaded.nsf", *dir_ / "list.txt", *dir_ / "cli.nsf"});
  QCOMPARE(run.status, 0);
  QVERIFY(test::ReadFileBytes(*dir_ / "cli.nsf") == out);
}

void BuildDialogTest::aBuildErrorIsShownOnceAndNothingIsSaved() {
  writeBuildInputs("#music\r\nL:\r\n\r\nL:\r\n");
  form()->BtnOutputNsfClick();
  QCOMPARE(messages_->errors,
           QStringList{path("t_music.txt") +
                       QStringLiteral("\r\n4行目\r\nラベル\"L\"が多重定義されています")});
  QCOMPARE(messages_->messages, QStringList());
  // No save dialog appears, because the build fails before there is anything to save.
  QCOMPARE(dialogs_->shown, QStringList());
}

// A skipped list line when the list is read, the words above a byte when it is built: each
// step tells all of its warnings in one box, and the build still goes through.
void BuildDialogTest::warningsAreListedInOneBoxPerStep() {
  writeBuildInputs("#music\r\n8A8C8F\r\n09 1234\r\n17\r\n17\r\n17\r\n17\r\n");
  // The list already has four lines, one definition and three tracks, so the misspelt line is the
  // fifth. Reading again replaces the clean list that writeBuildInputs loaded.
  readList(test::ReadFileText(*dir_ / "list.txt") + "trak03=" + *dir_ / "t_se.txt" + "\r\n");
  const QStringList skipped = {path("list.txt") +
                               ":5: moddef=でもtrackXX=でもない行のため読み飛ばしました"};
  // Each inner list is one box, so the outer list having one element proves that a single box was
  // shown.
  QCOMPARE(messages_->warnings, QList<QStringList>{skipped});
  // Separates the two steps: what is recorded from here on comes from the build.
  messages_->warnings.clear();
  dialogs_->answer(path("out.nsf"));
  form()->BtnOutputNsfClick();
  const QString music = path("t_music.txt");
  const QStringList built = {
      music + ":2: '$8A8C8F' は1バイトに収まらないため、下位の8Fを書き込みました",
      music + ":3: '$1234' は1バイトに収まらないため、下位の34を書き込みました"};
  QCOMPARE(messages_->warnings, QList<QStringList>{built});
  QCOMPARE(told(), QStringList());
  QVERIFY(QFileInfo::exists(path("out.nsf")));
}

void BuildDialogTest::aCancelledSaveKeepsTheBuildInMemoryOnly() {
  writeBuildInputs();
  dialogs_->answer(std::nullopt);
  form()->BtnOutputNsfClick();
  QCOMPARE(dialogs_->shown, QStringList{"SaveDialog1"});
  // The loaded NSF has taken over the three-track build even though no file was written.
  QCOMPARE(TheLoadedNsf().buildImage[0xAC0], std::uint8_t{3});
  // The file on disk still holds the base with its single track.
  QVERIFY(test::ReadFileBytes(*dir_ / "loaded.nsf") != TheLoadedNsf().buildImage);
  QCOMPARE(test::FilesIn(Q(dir_->path()), {"*.nsf"}), QStringList{"loaded.nsf"});
}

class RomDialogTest : public DialogTest {
  Q_OBJECT

 private slots:
  void init() { setUp(); }
  void cleanup() { tearDown(); }

  void controlsStandAsDesigned();
  void noTypeChosenIsToldBeforeAnyDialog();
  void aRomTooSmallIsRefusedAndNothingIsSaved();
  void theSoundDataReachesTheSavedRom();
  void cancelledDialogsWriteNothing();
  void aRomThatCannotBeReadShowsItsError();
  void aRomOfAnotherGameIsWrittenOnlyAfterContinue();
  void theChosenTypesRoomShowsBeforeARomIsChosen();
  void aBpsPatchIsSavedBesideTheRomWhenChecked();
  void theChosenTypeStaysBetweenShowings();

 private:
  TForm3* form() const { return windows_.form3; }
  QComboBox* types() const {
    return form()->findChild<QComboBox*>(QStringLiteral("CBSelectRomType"));
  }
  // An NSF whose sound data runs to $C000, every byte telling its place.
  void loadPatternNsf() {
    // The size is the header's 0x80 bytes plus $8000 up to $BFFF, so the last byte of the image is
    // the last one below $C000.
    TestNsf nsf(0xC000 - 0x8000 + 0x80);
    nsf.Table(0x8A45, {0x8A45});
    // Starts behind the one-entry table, at $8A45. The multiple of 7 alone would repeat every 256
    // bytes; the slowly growing second term breaks that, so data moved by a whole page is noticed:
    // offset 0xAC5 gives 109, the one 256 further on 111.
    for (size_t i = 0xAC5; i < nsf.image().size(); ++i)
      nsf.image()[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    loadNsf(nsf);
  }
  // A ROM image of the type chosen in the dialog.
  void writeRom(const char* name, size_t size) { WriteFileReplacing(*dir_ / name, romOf(size)); }
  // 0x5A is the fill value that tests later look for where the write must have left the ROM alone.
  Bytes romOf(size_t size) const { return test::GameRom(types()->currentIndex(), size, 0x5A); }
};

void RomDialogTest::controlsStandAsDesigned() {
  QCOMPARE(form()->windowTitle(), QStringLiteral("ROMに書き込み"));
  QCOMPARE(form()->size(), QSize(249, 116));
  QCOMPARE(form()->minimumSize(), form()->maximumSize());
  QVERIFY(form()->windowFlags() & Qt::WindowCloseButtonHint);
  CompareControls(form(), {{"Label1", {8, 8, -1, -1}, "書き込み先ROMの種類："},
                           {"CBSelectRomType", {8, 24, 233, 20}, ""},
                           {"BtnLoadRom", {48, 56, 75, 25}, "ROM選択"},
                           {"ChkBpsPatch", {8, 84, 233, 16}, "BPSパッチも保存(元のROMとの差分)"}});
  QVERIFY(!types()->isEditable());
  // Nothing is preselected, so the user has to choose a type before a ROM can be written.
  QCOMPARE(types()->currentIndex(), -1);
  QStringList texts;
  for (int i = 0; i < types()->count(); ++i) texts.append(types()->itemText(i));
  // The order matters: the index of a text is the type number that the tests, and the ROM images
  // made for them, use.
  QCOMPARE(texts, (QStringList{"ロックマン3(BANK16,17,18)", "ロックマン4(BANK1E,1F,1D)",
                               "ロックマン5(BANK18,19,1A)", "ロックマン6(BANK34,35,36)",
                               "ロックマン4拡張(BANK1E,1F,1D,27,2D,31,32)"}));
}

void RomDialogTest::noTypeChosenIsToldBeforeAnyDialog() {
  loadPatternNsf();
  // Without this, the dialog that loaded the NSF would still be listed, and the empty list below
  // could not show that none was opened.
  dialogs_->forget();
  form()->BtnLoadRomClick();
  QCOMPARE(told(), QStringList{QString::fromUtf8(kMsgChooseRomType)});
  QCOMPARE(dialogs_->shown, QStringList());
}

void RomDialogTest::aRomTooSmallIsRefusedAndNothingIsSaved() {
  loadPatternNsf();
  dialogs_->forget();
  types()->setCurrentIndex(0);
  // One byte below the 393232 (0x60010) that the first type needs, the largest size that must
  // still be refused.
  writeRom("small.nes", 0x60010 - 1);
  dialogs_->answer(path("small.nes"));
  form()->BtnLoadRomClick();
  QCOMPARE(told(), QStringList{path("small.nes") +
                               QString::fromUtf8("\r\nROMのファイルサイズが不正です\r\n"
                                                 "必要な大きさ: 393232バイト、このファイル: "
                                                 "393231バイト")});
  // The size is checked before the save dialog, so the user is not asked for a name in vain.
  QCOMPARE(dialogs_->shown, QStringList{"OpenDialog1"});
  QVERIFY(test::ReadFileBytes(*dir_ / "small.nes") == romOf(0x60010 - 1));
}

void RomDialogTest::theSoundDataReachesTheSavedRom() {
  loadPatternNsf();
  dialogs_->forget();
  types()->setCurrentIndex(1);
  // Five bytes more than a full image, to show that a longer ROM is accepted and keeps its length.
  writeRom("game.nes", 0x80010 + 5);
  dialogs_->answer(path("game.nes"));
  dialogs_->answer(path("game.nes"));  // saved over the file it read
  form()->BtnLoadRomClick();
  QCOMPARE(told(), QStringList());
  QCOMPARE(dialogs_->shown, (QStringList{"OpenDialog1", "SaveDialog1"}));
  QCOMPARE(dialogs_->filters, QStringList(2, "ロックマン3-6 ROMイメージ(*.nes)|*.nes"));
  QCOMPARE(dialogs_->extensions, QStringList(2, "nes"));
  const Bytes rom = test::ReadFileBytes(*dir_ / "game.nes");
  QCOMPARE(rom.size(), size_t{0x80010 + 5});
  const Bytes& nsf = TheLoadedNsf().image;
  // Offset 0xAC0 of the NSF is address $8A40. The type's first bank is 1E, and with 0x2000 bytes
  // to a bank and a 16-byte header this lands at 0x1E * 0x2000 + 0x10 + 0xA40 = 0x3CA50.
  QVERIFY(std::equal(nsf.begin() + 0xAC0, nsf.end(), rom.begin() + 0x3CA50));
  // The byte just before still has the fill value, so the write does not begin too early.
  QCOMPARE(rom[0x3CA50 - 1], std::uint8_t{0x5A});
  // The start of bank 1D (0x1D * 0x2000 + 0x10), the third bank in the type's name. It stays
  // untouched.
  QCOMPARE(rom[0x3A010], std::uint8_t{0x5A});  // the NSF ends before $C000
}

void RomDialogTest::cancelledDialogsWriteNothing() {
  loadPatternNsf();
  types()->setCurrentIndex(2);
  writeRom("game.nes", 0x80010);
  // The first round cancels the choice of the ROM; the second chooses one and cancels the save.
  // Answers are used in the order they are queued.
  dialogs_->answer(std::nullopt);
  form()->BtnLoadRomClick();
  dialogs_->answer(path("game.nes"));
  dialogs_->answer(std::nullopt);
  form()->BtnLoadRomClick();
  QCOMPARE(told(), QStringList());
  // The expected image can be made again here only because the chosen type has not changed since
  // the file was written.
  QVERIFY(test::ReadFileBytes(*dir_ / "game.nes") == romOf(0x80010));
  QCOMPARE(test::FilesIn(Q(dir_->path())), (QStringList{"game.nes", "loaded.nsf"}));
}

// The question names what was found and the game it looks like; キャンセル writes nothing,
// 続行 writes as for the chosen game.
void RomDialogTest::aRomOfAnotherGameIsWrittenOnlyAfterContinue() {
  loadPatternNsf();
  // Made directly and not by writeRom, which would build an image of the type chosen in the
  // dialog; here the two must differ, type 2 in the file against type 3 chosen.
  WriteFileReplacing(*dir_ / "rm5.nes", test::GameRom(2, 0x80010, 0x5A));
  types()->setCurrentIndex(3);
  // The refusal runs first, so out.nes must still be missing after it; the second round then
  // creates it. The questions add up over both rounds, hence one and then two.
  for (const bool answer : {false, true}) {
    questions_->continueAnswer = answer;
    dialogs_->answer(path("rm5.nes"));
    if (answer) dialogs_->answer(path("out.nes"));  // the save dialog comes only after 続行
    form()->BtnLoadRomClick();
    QCOMPARE(questions_->overwriteAsked.size(), answer ? 2 : 1);
    QVERIFY2(questions_->overwriteAsked.back().endsWith(
                 "\r\nこのROMはロックマン5のものと思われます\r\n続行しますか？"),
             qPrintable(questions_->overwriteAsked.back()));
    QCOMPARE(QFileInfo::exists(path("out.nes")), answer);
  }
  QCOMPARE(told(), QStringList());
  const Bytes out = test::ReadFileBytes(*dir_ / "out.nes");
  // The chosen type begins with bank 34, so address $8A40 goes to 0x34 * 0x2000 + 0x10 + 0xA40 =
  // 0x68A50.
  QCOMPARE(out[0x68A50], TheLoadedNsf().image[0xAC0]);  // where type 6 keeps the data
}

// Before any file dialog: what the chosen type leaves of its room, or what does not fit.
void RomDialogTest::theChosenTypesRoomShowsBeforeARomIsChosen() {
  auto* budget = form()->findChild<QLabel*>(QStringLiteral("LblRomBudget"));
  QVERIFY(budget != nullptr);
  QCOMPARE(budget->text(), QString());
  // Two tracks of two bytes each, far apart: the second takes $CFFF and $D000. The image itself
  // runs on to $D00F, but the bytes after the last track count neither as used nor as overflow.
  loadNsf(TestNsf(0x80 + 0xD010 - 0x8000)
              .Table(0x8A47, {0x8A47, 0xCFFF})
              .At(0x8A47, {0x0A, 0xFF})
              .At(0xCFFF, {0x0A, 0xFF}));
  // The room of this type ends at $CFFF, so of the second track only the byte at $D000 does not
  // fit.
  types()->setCurrentIndex(0);
  QCOMPARE(budget->text(), QStringLiteral("使用 4バイト\n1バイト入りきりません"));
  QCOMPARE(budget->toolTip(), QStringLiteral("$CFFFまで"));
  // Here the room ends at $F9FF, and what is left is counted from the last used byte: $F9FF -
  // $D000 = 10751. The gap between the tracks is not counted as used.
  types()->setCurrentIndex(4);
  QCOMPARE(budget->text(), QStringLiteral("使用 4バイト\n残り 10751バイト"));
  QCOMPARE(budget->toolTip(), QStringLiteral("$F9FFまで"));
  QCOMPARE(dialogs_->shown, QStringList{"OpenDialog1"});  // the NSF's load only
}

// The patch turns the ROM as it was read into the ROM as written, even when the ROM was
// saved over the file it was read from.
void RomDialogTest::aBpsPatchIsSavedBesideTheRomWhenChecked() {
  loadPatternNsf();
  types()->setCurrentIndex(1);
  form()->findChild<QCheckBox*>(QStringLiteral("ChkBpsPatch"))->setChecked(true);
  writeRom("game.nes", 0x80010);
  // Has to be read before the click, as the same file is then overwritten and its first content
  // would be lost.
  const Bytes original = test::ReadFileBytes(*dir_ / "game.nes");
  dialogs_->answer(path("game.nes"));
  dialogs_->answer(path("game.nes"));
  form()->BtnLoadRomClick();
  QCOMPARE(told(), QStringList());
  const Bytes written = test::ReadFileBytes(*dir_ / "game.nes");
  QVERIFY(written != original);
  // The patch takes the ROM's name with the extension bps, and no further answer is queued for it.
  // Applying it to the original bytes must give exactly the ROM now on disk.
  QVERIFY(ApplyPatch(test::ReadFileBytes(*dir_ / "game.bps"), original) == written);
  QCOMPARE(form()->WrittenPath(), path("game.nes"));
}

void RomDialogTest::aRomThatCannotBeReadShowsItsError() {
  loadPatternNsf();
  types()->setCurrentIndex(3);
  dialogs_->answer(path("missing.nes"));
  form()->BtnLoadRomClick();
  // Exactly one error, naming the file, and no plain message besides it.
  QCOMPARE(messages_->errors.size(), 1);
  QVERIFY(messages_->errors[0].contains(path("missing.nes")));
  QCOMPARE(messages_->messages, QStringList());
}

void RomDialogTest::theChosenTypeStaysBetweenShowings() {
  loadPatternNsf();
  // The first showing happens with nothing chosen, so that the type is picked between two showings
  // and the second would expose a reset on opening or closing.
  ShowAndClose(form());
  types()->setCurrentIndex(4);
  ShowAndClose(form());
  QCOMPARE(types()->currentIndex(), 4);
}

}  // namespace veltrano

VELTRANO_GUI_TEST_MAIN(new veltrano::BuildDialogTest, new veltrano::RomDialogTest)

#include "DialogsTest.moc"
