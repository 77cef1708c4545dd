// The player window driven through its real handlers; only the sound device is a fake
// that records what the window asks of it, and the test pulls the samples itself.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "app/PlayerWindow.h"
#include "disk/TextFile.h"
#include "disk/WholeFile.h"
#include "files/Operations.h"
#include "generators/DriverSong.h"
#include "model/SongLength.h"
#include "play/NsfPlayer.h"
#include "play/PlayMessages.h"
#include "sound/NsfHeader.h"
#include "sound/Numbers.h"
#include "sound/TrackTable.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"
#include "support/ToneNsf.h"
#include "support/Wave.h"
#include "widgets/EditorStarter.h"
#include "widgets/NoteView.h"
#include "widgets/Oscilloscope.h"
#include "widgets/PlayerSampleSource.h"
#include "widgets/SoundOutput.h"

namespace veltrano {

using test::Q;
using test::SquareHz;

namespace {

class FakeOutput : public SoundOutput {
 public:
  QString Unavailable() const override { return unavailable; }
  bool Start(QIODevice* device) override {
    ++starts;
    source = refuse ? nullptr : device;
    return !refuse;
  }
  void Stop() override {
    ++stops;
    source = nullptr;
  }

  QString unavailable;
  bool refuse = false;
  QIODevice* source = nullptr;
  int starts = 0;
  int stops = 0;
};

// A loaded tone NSF whose one song sounds period 0x100 + the first byte of the first track
// of the list beside it, a sound effect: what is heard tells which build plays.
struct LoopFolder {
  test::TempDir dir;
  std::string list = dir / "list.txt";
  std::string effect = dir / "t0.txt";
  bool ready = false;

  LoopFolder() {
    WriteTextLines(dir / "m.txt", {"01 02 03 04 05 06 07 08"});
    SaveEffect(0x40);
    WriteTextLines(list, {"moddef=m.txt", "track00=t0.txt"});
    // Where the build puts the track does not depend on the image's program.
    test::ToneByDataByte().Save(dir / "tone.nsf");
    if (OpenNsf(dir / "tone.nsf").Refused() || BuildFromListFile(list).outcome.Refused()) return;
    test::ToneByDataByte(ScanTrackTable(BuiltImage()).at(0)).Save(dir / "tone.nsf");
    ready = !OpenNsf(dir / "tone.nsf").Refused();
  }
  void SaveEffect(int firstByte) { WriteTextLines(effect, {"#se", Hex2(firstByte), "FF"}); }
};

// Pulls `ms` milliseconds of stereo as the sink would; fewer when the source runs dry.
std::vector<std::int16_t> Pull(QIODevice& source, int ms) {
  const qint64 wanted = static_cast<qint64>(ms) * kSampleRate / 1000 * 4;
  QByteArray bytes;
  while (bytes.size() < wanted) {
    const QByteArray more = source.read(wanted - bytes.size());
    if (more.isEmpty()) break;
    bytes += more;
  }
  std::vector<std::int16_t> samples(static_cast<size_t>(bytes.size()) / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
  return samples;
}

std::vector<std::int16_t> Left(const std::vector<std::int16_t>& stereo) {
  return test::Channel(stereo, 0, 0, stereo.size() / 2);
}

// The pitch of what the source gives after 100 ms in which the filters settle.
double PulledPitch(QIODevice& source) {
  Pull(source, 100);
  return test::CrossingHz(Left(Pull(source, 300)), kSampleRate);
}

// A driver song of the model's tests as an NSF of one song.
Bytes OneSong(const std::array<test::Stream, 4>& streams) {
  Bytes image = test::DriverSongImage(streams, {0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00});
  image[static_cast<size_t>(kNsfSongCount.offset)] = 1;
  return image;
}

// Byte-code without driver code, at a tick a frame: SQ1 plays A4 (24 ticks) once, then C4
// (12) in an endless loop; the triangle A3 and the noise its value 11 for 24 ticks. Notes are
// read from frame 1 and heard a frame later: A4, A3 and N11 from frame 2, C4 from 26,
// which is where the loop starts.
Bytes LoopingNotes() {
  const test::Stream square1{0x05,
                             0x01,
                             0x00,
                             0x07,
                             0x0C,
                             0x09,
                             0x03,
                             0x8A,
                             0x61,
                             0x16,
                             test::kSongStreams[0] >> 8,
                             (test::kSongStreams[0] + 8) & 0xFF};
  return OneSong({square1, {}, {0x09, 0x03, 0x8A, 0x17}, {0x07, 0x0F, 0x85, 0x17}});
}
constexpr int kLoopNote = 1;  // C4, in playing order channel by channel
constexpr int kLoopFrame = 26;

const Bytes& ThreeSongs() {
  static const Bytes image = test::ToneBySong({0xFD, 0x7E, 0x3F}).image();
  return image;
}

}  // namespace

class PlayerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    output = std::make_unique<FakeOutput>();
    messages = std::make_unique<test::RecordedMessages>();
    dialogs = std::make_unique<test::ScriptedFileDialogs>();
    editor = std::make_unique<test::RecordedEditor>();
    QSettings().clear();
    window = std::make_unique<PlayerWindow>(*output, *messages, *dialogs, *editor);
    spin = window->findChild<QSpinBox*>("SpinSong");
    QVERIFY(spin != nullptr);
  }
  void cleanup() {
    window.reset();
    editor.reset();
    dialogs.reset();
    messages.reset();
    output.reset();
  }

  void playShowsTheWindowAndPlaysTheSong() {
    QVERIFY(window->Play(ThreeSongs(), 2));
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 3);
    QCOMPARE(spin->value(), 2);
    QCOMPARE(output->starts, 1);
    QCOMPARE(output->source, static_cast<QIODevice*>(&window->Source()));
    QVERIFY(window->IsPlaying());
    QVERIFY(qAbs(PulledPitch(*output->source) - SquareHz(0x7E)) < SquareHz(0x7E) * 0.02);
    QVERIFY(messages->messages.isEmpty() && messages->errors.isEmpty());
  }

  // An image without driver code plays through the model of the driver, which makes its
  // byte-code sound; switched to the emulator it plays its silence, and the status line says
  // why (no box). One with a driver plays through the emulator and shows no such line.
  void anImageWithoutADriverPlaysThroughTheModel() {
    auto* status = window->findChild<QLabel*>("LblStatus");
    auto* model = window->findChild<QCheckBox*>("ChkModel");
    QVERIFY(window->Play(test::HeldNotesForTheModel().image(), 1));
    QVERIFY(model->isChecked());
    QVERIFY(status->isHidden());
    // Its length as the model finds it, and the slider reaching past two passes.
    const SongLength length = MeasureSound(test::HeldNotesForTheModel().image(), Game::Rockman3, 0);
    QCOMPARE(length.kind, SongLength::Kind::Loops);
    QVERIFY(window->findChild<QLabel*>("LblLength")->text().startsWith(Q("イントロ 0:")));
    QCOMPARE(window->findChild<QSlider*>("SliderPosition")->maximum(),
             static_cast<int>(SecondsOfFrames(length.intro + 2 * length.loop)) + 1);
    Pull(window->Source(), 100);
    QVERIFY(test::Rms(Left(Pull(window->Source(), 300))) > 300);
    Pull(window->Source(), 300);
    model->click();  // to the emulator, at the same time
    QVERIFY(window->IsPlaying());
    QVERIFY(window->Source().PlayedMilliseconds() >= 700);
    QVERIFY(!status->isHidden());
    QCOMPARE(status->text(), QString::fromUtf8(kMsgNoSoundDriver));
    QVERIFY(test::Rms(Left(Pull(window->Source(), 300))) < 20);
    QVERIFY(messages->messages.isEmpty() && messages->errors.isEmpty());
    QVERIFY(window->Play(ThreeSongs(), 1));
    QVERIFY(!model->isChecked());
    QVERIFY(status->isHidden());
  }

  void choosingASongPlaysIt() {
    QVERIFY(window->Play(ThreeSongs(), 1));
    spin->setValue(3);
    QCOMPARE(output->starts, 2);
    QVERIFY(qAbs(PulledPitch(*output->source) - SquareHz(0x3F)) < SquareHz(0x3F) * 0.02);
  }

  void theStopButtonStopsAndASongChoiceStartsAgain() {
    QVERIFY(window->Play(ThreeSongs(), 1));
    Pull(window->Source(), 100);
    window->findChild<QPushButton*>("BtnPlay")->click();
    QVERIFY(!window->IsPlaying());
    QCOMPARE(output->source, nullptr);
    QCOMPARE(output->stops, 1);
    QVERIFY(Pull(window->Source(), 10).empty());
    spin->setValue(2);
    QVERIFY(window->IsPlaying());
    QVERIFY(qAbs(PulledPitch(*output->source) - SquareHz(0x7E)) < SquareHz(0x7E) * 0.02);
  }

  // 前の曲/次の曲 play the song beside, within the NSF's songs; Space plays or stops.
  void theNeighbourButtonsAndSpaceChooseAndPlay() {
    QVERIFY(window->Play(ThreeSongs(), 2));
    window->findChild<QPushButton*>("BtnNextSong")->click();
    QCOMPARE(spin->value(), 3);
    QVERIFY(qAbs(PulledPitch(*output->source) - SquareHz(0x3F)) < SquareHz(0x3F) * 0.02);
    window->findChild<QPushButton*>("BtnNextSong")->click();
    QCOMPARE(spin->value(), 3);  // no song past the last
    window->findChild<QPushButton*>("BtnPrevSong")->click();
    window->findChild<QPushButton*>("BtnPrevSong")->click();
    QCOMPARE(spin->value(), 1);
    QVERIFY(qAbs(PulledPitch(*output->source) - SquareHz(0xFD)) < SquareHz(0xFD) * 0.02);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QVERIFY(!window->IsPlaying());
    QTest::keyClick(window.get(), Qt::Key_Space);
    QVERIFY(window->IsPlaying());
    QCOMPARE(spin->value(), 1);
  }

  // One button: 一時停止 while a song plays, 再生 while none does; it plays the song chosen.
  void thePlayButtonPlaysTheChosenSongOrStops() {
    auto* button = window->findChild<QPushButton*>("BtnPlay");
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), Q("再生"));
    QVERIFY(window->Play(ThreeSongs(), 1));
    QCOMPARE(button->text(), Q("一時停止"));
    button->click();
    QVERIFY(!window->IsPlaying());
    QCOMPARE(button->text(), Q("再生"));
    {
      const QSignalBlocker quiet(spin);
      spin->setValue(3);
    }
    button->click();
    QVERIFY(window->IsPlaying());
    QCOMPARE(button->text(), Q("一時停止"));
    QCOMPARE(output->source, static_cast<QIODevice*>(&window->Source()));
    QVERIFY(qAbs(PulledPitch(*output->source) - SquareHz(0x3F)) < SquareHz(0x3F) * 0.02);
    window->Stop();
    QCOMPARE(button->text(), Q("再生"));
  }

  void withoutASoundDeviceThePlayButtonRests() {
    output->refuse = true;
    QVERIFY(!window->Play(ThreeSongs(), 1));
    auto* button = window->findChild<QPushButton*>("BtnPlay");
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->text(), Q("再生"));
  }

  void escapeClosesTheWindowAndStops() {
    QVERIFY(window->Play(ThreeSongs(), 1));
    QTest::keyClick(spin, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(!window->IsPlaying());
    QCOMPARE(output->source, nullptr);
  }

  void muteButtonsReachThePlayer_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("bit");
    QTest::newRow("square 1") << "ChkMuteSquare1" << int{kSquare1Bit};
    QTest::newRow("square 2") << "ChkMuteSquare2" << int{kSquare2Bit};
    QTest::newRow("triangle") << "ChkMuteTriangle" << int{kTriangleBit};
    QTest::newRow("noise") << "ChkMuteNoise" << int{kNoiseBit};
    QTest::newRow("dpcm") << "ChkMuteDpcm" << int{kDpcmBit};
  }
  void muteButtonsReachThePlayer() {
    QFETCH(QString, button);
    QFETCH(int, bit);
    QVERIFY(window->Play(ThreeSongs(), 1));
    auto* box = window->findChild<QCheckBox*>(button);
    QVERIFY(box != nullptr);
    box->click();
    QCOMPARE(window->Source().MutedVoices(), bit);
    Pull(window->Source(), 100);
    const double rms = test::Rms(Left(Pull(window->Source(), 200)));
    QVERIFY2(bit == kSquare1Bit ? rms < 20 : rms > 1000, qPrintable(QString::number(rms)));
    box->click();
    QCOMPARE(window->Source().MutedVoices(), 0);
  }

  void mutesHoldAcrossSongsAndImages() {
    window->findChild<QCheckBox*>("ChkMuteSquare1")->click();
    QVERIFY(window->Play(ThreeSongs(), 1));
    Pull(window->Source(), 100);
    QVERIFY(test::Rms(Left(Pull(window->Source(), 200))) < 20);
    spin->setValue(2);
    Pull(window->Source(), 100);
    QVERIFY(test::Rms(Left(Pull(window->Source(), 200))) < 20);
    QVERIFY(window->Play(test::ToneBySong({0x50}).image(), 1));
    Pull(window->Source(), 100);
    QVERIFY(test::Rms(Left(Pull(window->Source(), 200))) < 20);
  }

  void theScopeAndTheTimeFollowWhatIsPlayed() {
    QVERIFY(window->Play(ThreeSongs(), 1));
    auto* scope = window->findChild<Oscilloscope*>("Scope");
    auto* time = window->findChild<QLabel*>("LblTime");
    Pull(window->Source(), 1100);
    // The window's own timer hands the samples over.
    QTRY_VERIFY_WITH_TIMEOUT(test::Rms(scope->Samples()) > 1000, 1000);
    QCOMPARE(scope->Samples().size(), PlayerSampleSource::kScopeFrames);
    QCOMPARE(time->text(), Q("0:01"));
    window->Stop();
    QCOMPARE(test::Rms(scope->Samples()), 0.0);
  }

  void withoutASoundDeviceOneMessageAndNothingPlays() {
    output->unavailable = QString::fromUtf8(kMsgNoAudioDevice);
    QVERIFY(!window->CanPlay());
    QVERIFY(!window->Play(ThreeSongs(), 1));
    QCOMPARE(messages->messages,
             QStringList{Q("音声出力デバイスが見つからないため再生できません")});
    QVERIFY(messages->errors.isEmpty());
    QCOMPARE(output->starts, 0);
    QVERIFY(!window->IsPlaying());
    QVERIFY(!window->isVisible());
  }

  void aDeviceThatRefusesToStartGivesTheSameMessage() {
    output->refuse = true;
    QVERIFY(window->CanPlay());
    QVERIFY(!window->Play(ThreeSongs(), 1));
    QCOMPARE(messages->messages, QStringList{QString::fromUtf8(kMsgNoAudioDevice)});
    QVERIFY(!window->IsPlaying());
    QVERIFY(Pull(window->Source(), 10).empty());
  }

  void aSongOrImageThatCannotPlayIsAnErrorAndTheSongGoesOn_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("song");
    QTest::addColumn<QString>("error");
    const auto bytes = [](const Bytes& b) {
      return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    };
    QTest::newRow("past the count") << bytes(ThreeSongs()) << 4 << Q("曲番号は1から3までです");
    QTest::newRow("song 0") << bytes(ThreeSongs()) << 0 << Q("曲番号は1から3までです");
    // No driver code: the model reads it, and finds no track table.
    QTest::newRow("no NSF") << QByteArray(0x100, 'x') << 1 << Q("正常なファイルではありません");
  }
  void aSongOrImageThatCannotPlayIsAnErrorAndTheSongGoesOn() {
    QFETCH(QByteArray, image);
    QFETCH(int, song);
    QFETCH(QString, error);
    QVERIFY(window->Play(ThreeSongs(), 2));
    const Bytes bad(image.begin(), image.end());
    QVERIFY(!window->Play(bad, song));
    QCOMPARE(messages->errors.size(), 1);
    QVERIFY2(messages->errors[0].startsWith(error), qPrintable(messages->errors[0]));
    QCOMPARE(spin->value(), 2);
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0x7E)) < SquareHz(0x7E) * 0.02);
  }

  void closingTheWindowStops() {
    QVERIFY(window->Play(ThreeSongs(), 1));
    window->close();
    QVERIFY(!window->IsPlaying());
    QCOMPARE(output->source, nullptr);
  }

  // Pausing keeps the time; playing again goes on from it, not from the start.
  void pauseKeepsThePosition() {
    QVERIFY(window->Play(ThreeSongs(), 1));
    Pull(window->Source(), 700);
    auto* button = window->findChild<QPushButton*>("BtnPlay");
    button->click();
    QVERIFY(!window->IsPlaying());
    QCOMPARE(button->text(), Q("再生"));
    QVERIFY(Pull(window->Source(), 10).empty());
    QTest::keyClick(spin, Qt::Key_Space);
    QVERIFY(window->IsPlaying());
    QCOMPARE(output->source, static_cast<QIODevice*>(&window->Source()));
    QVERIFY(window->Source().PlayedMilliseconds() >= 700);
    Pull(window->Source(), 300);
    QVERIFY(window->Source().PlayedMilliseconds() >= 1000);
  }

  // The slider follows the time, and moving it plays from the time it points at, also
  // back to before a change of the tone.
  void theSliderShowsAndMovesThePosition() {
    QVERIFY(window->Play(test::ToneChangingAfter(0xFD, 0x7E, 120).image(), 1));
    auto* slider = window->findChild<QSlider*>("SliderPosition");
    Pull(window->Source(), 1100);
    window->TimerTick();
    QCOMPARE(slider->value(), 1);
    slider->setValue(3);
    QCOMPARE(window->Source().PlayedMilliseconds(), 3000);
    QCOMPARE(window->findChild<QLabel*>("LblTime")->text(), Q("0:03"));
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0x7E)) < SquareHz(0x7E) * 0.02);
    slider->setValue(0);
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0xFD)) < SquareHz(0xFD) * 0.02);
    QVERIFY(window->IsPlaying());
  }

  // 自動ビルド: a save rebuilds and plays the new build; a broken save lists its error at
  // its line, the last good build plays on, and the line opens in the user's editor.
  void savesRebuildAndErrorsOpenInTheEditor() {
    LoopFolder folder;
    QVERIFY(folder.ready);
    QVERIFY(window->Play(LoadedImage(), 1));
    dialogs->answer(QString::fromStdString(folder.list));
    window->findChild<QPushButton*>("BtnChooseList")->click();
    QCOMPARE(dialogs->shown, QStringList{"OpenListDialog"});
    auto* state = window->findChild<QLabel*>("LblBuildState");
    window->findChild<QCheckBox*>("ChkAutoBuild")->click();
    QCOMPARE(window->findChild<QLineEdit*>("EditListFile")->text(), Q(folder.list));
    QVERIFY(window->HearsBuild());
    QVERIFY(window->isWindowModified());
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0x140)) < SquareHz(0x140) * 0.02);

    state->clear();
    folder.SaveEffect(0x20);
    QTRY_VERIFY_WITH_TIMEOUT(!state->text().isEmpty(), 5000);
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0x120)) < SquareHz(0x120) * 0.02);

    state->clear();
    WriteTextLines(folder.effect, {"#se", "40", "ZZ"});
    QTRY_VERIFY_WITH_TIMEOUT(!state->text().isEmpty(), 5000);
    auto* errors = window->findChild<QListWidget*>("ListBuildErrors");
    QCOMPARE(errors->count(), 1);
    QVERIFY2(errors->item(0)->text().startsWith(Q(folder.effect + ":3: ")),
             qPrintable(errors->item(0)->text()));
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0x120)) < SquareHz(0x120) * 0.02);

    QSettings().setValue(kEditorCommandKey, "myeditor +%l %f");
    emit errors->itemActivated(errors->item(0));
    QCOMPARE(editor->calls.size(), size_t{1});
    QCOMPARE(editor->calls[0], (EditorCall{"myeditor", {"+3", Q(folder.effect)}}));

    // Mended: the error line goes.
    state->clear();
    folder.SaveEffect(0x30);
    QTRY_VERIFY_WITH_TIMEOUT(!state->text().isEmpty(), 5000);
    QCOMPARE(errors->count(), 0);
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0x130)) < SquareHz(0x130) * 0.02);
  }

  // The build dialog's list is the one followed when none was chosen here.
  void theListLastReadIsFollowedWithoutAsking() {
    LoopFolder folder;
    QVERIFY(folder.ready);
    QVERIFY(window->Play(LoadedImage(), 1));
    window->findChild<QCheckBox*>("ChkAutoBuild")->click();
    QCOMPARE(dialogs->shown, QStringList{});
    QCOMPARE(window->findChild<QLineEdit*>("EditListFile")->text(), Q(folder.list));
    QVERIFY(window->HearsBuild());
  }

  // A/B: the NSF as loaded and the build, each at the song and time heard, paused or not;
  // B is saved through the save dialog and the title's mark goes.
  void abSwitchesAtTheSameTimeAndTheBuildIsSaved() {
    LoopFolder folder;
    QVERIFY(folder.ready);
    QVERIFY(window->Play(LoadedImage(), 1));
    window->findChild<QCheckBox*>("ChkAutoBuild")->click();
    Pull(window->Source(), 800);
    auto* ab = window->findChild<QPushButton*>("BtnAB");
    ab->click();
    QVERIFY(!window->HearsBuild());
    QCOMPARE(window->findChild<QLabel*>("LblHeard")->text(), Q("A: 読み込んだNSF"));
    QVERIFY(qAbs(window->Source().PlayedMilliseconds() - 800) <= 1);
    QVERIFY(qAbs(PulledPitch(window->Source()) - SquareHz(0x100)) < SquareHz(0x100) * 0.02);
    window->Stop();
    const int at = window->Source().PlayedMilliseconds();
    QTest::keyClick(spin, Qt::Key_B);  // the song box lets the window's keys through
    QVERIFY(window->HearsBuild());
    QVERIFY(!window->IsPlaying());
    QVERIFY(qAbs(window->Source().PlayedMilliseconds() - at) <= 1);

    dialogs->answer(QString::fromStdString(folder.dir / "built.nsf"));
    QVERIFY(window->isWindowModified());
    window->findChild<QPushButton*>("BtnSaveBuild")->click();
    QCOMPARE(dialogs->shown, QStringList{"SaveBuildDialog"});
    QCOMPARE(dialogs->names, QStringList{"list.nsf"});
    QCOMPARE(dialogs->starts, QStringList{Q(folder.dir.path())});
    QCOMPARE(ReadBinaryFile(folder.dir / "built.nsf", InputKind::Image), BuiltImage());
    QVERIFY(!window->isWindowModified());
    QVERIFY(messages->errors.isEmpty());
  }

  // One lane per channel, each note's bar from the frame it is heard in for its frames,
  // higher notes higher; the loop's line where the looped part's first note starts.
  void theNoteViewShowsTheNotesLaneByLane() {
    QVERIFY(window->Play(LoopingNotes(), 1));
    auto* view = window->findChild<NoteView*>("NoteView");
    QVERIFY(view != nullptr);
    QVERIFY(view->Message().isEmpty());
    const struct {
      int channel, frame, frames;
      const char* pitch;
    } want[] = {{0, 2, 24, "A4"}, {0, 26, 12, "C4"}, {2, 2, 24, "A3"}, {3, 2, 24, "N11"}};
    QCOMPARE(view->Notes().size(), std::size(want));
    for (int i = 0; i < static_cast<int>(std::size(want)); ++i) {
      const SongNote& note = view->Notes()[static_cast<size_t>(i)];
      QCOMPARE(note.channel, want[i].channel);
      QCOMPARE(note.frame, want[i].frame);
      QCOMPARE(Q(PitchName(note.channel, note.key)), QString::fromUtf8(want[i].pitch));
      const QRect bar = view->NoteBar(i);
      QCOMPARE(bar.left() - view->XOfFrame(0), want[i].frame * NoteView::kPixelsPerFrame);
      QCOMPARE(bar.width(), want[i].frames * NoteView::kPixelsPerFrame - 1);
      QVERIFY(view->LaneRect(want[i].channel).contains(bar));
    }
    QVERIFY(view->NoteBar(0).top() < view->NoteBar(kLoopNote).top());
    QCOMPARE(view->LoopFrame(), kLoopFrame);
    QCOMPARE(view->Notes()[kLoopNote].frame, view->LoopFrame());
  }

  // A click on a bar picks the note and names its track, line, voice, pitch and start; a
  // click beside every bar leaves none picked, and nothing to play from.
  void aClickOnANoteShowsItsTrackAndLine() {
    test::TempDir dir;
    SaveBytesAs(dir / "loop.nsf", LoopingNotes());
    const SongNotesOutcome listed = ListSongNotes(dir / "loop.nsf", 1, std::nullopt);
    const int line = listed.lines.at(kLoopNote);
    QVERIFY(line > 0);
    QVERIFY(window->Play(LoopingNotes(), 1));
    auto* view = window->findChild<NoteView*>("NoteView");
    auto* label = window->findChild<QLabel*>("LblNote");
    auto* playFrom = window->findChild<QPushButton*>("BtnPlayFromNote");
    QVERIFY(!playFrom->isEnabled());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->NoteBar(kLoopNote).center());
    QCOMPARE(view->Selected(), kLoopNote);
    QVERIFY(playFrom->isEnabled());
    QCOMPARE(label->text(), Q("トラック 00(0)  %1行目  矩形波1 C4  0:00.43から").arg(line));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->XOfFrame(60), view->LaneRect(1).center().y()));
    QCOMPARE(view->Selected(), -1);
    QVERIFY(!playFrom->isEnabled());
    QVERIFY(label->text().isEmpty());
  }

  // From a note the model plays from the very frame it is first heard in, later or earlier
  // than where it was, paused or playing; a double click does the same. The emulator goes
  // to the time of its play call of that number.
  void playFromANoteStartsAtItsFrame() {
    QVERIFY(window->Play(LoopingNotes(), 1));
    auto* view = window->findChild<NoteView*>("NoteView");
    auto* playFrom = window->findChild<QPushButton*>("BtnPlayFromNote");
    Pull(window->Source(), 1500);
    view->Select(kLoopNote);
    playFrom->click();
    QCOMPARE(window->Source().HeardDriverFrame(), kLoopFrame);
    QVERIFY(window->IsPlaying());
    window->Stop();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->NoteBar(0).center());
    // Qt 6.4's test double click leaves the button down for later tests: let it go.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->NoteBar(0).center());
    QCOMPARE(view->Selected(), 0);
    QCOMPARE(window->Source().HeardDriverFrame(), 2);
    QVERIFY(window->IsPlaying());
    QCOMPARE(output->source, static_cast<QIODevice*>(&window->Source()));
    // The position line follows what is heard.
    Pull(window->Source(), 200);
    window->TimerTick();
    QCOMPARE(view->Position(), window->Source().HeardDriverFrame());

    window->findChild<QCheckBox*>("ChkModel")->click();  // to the emulator
    view->Select(kLoopNote);
    playFrom->click();
    const double samples = std::ceil(kLoopFrame * PlayCallSeconds(LoopingNotes()) * kSampleRate);
    QCOMPARE(window->Source().PlayedMilliseconds(), static_cast<int>(samples * 1000 / kSampleRate));
    QCOMPARE(window->Source().HeardDriverFrame(), kLoopFrame);
  }

  // Keys walk the notes: along the lane, to the note sounding then in the nearest lane above
  // or below (SQ2 has none), and stop at the ends; Return plays from the note picked.
  void keysWalkTheNotesAndReturnPlaysFromOne() {
    QVERIFY(window->Play(LoopingNotes(), 1));
    auto* view = window->findChild<NoteView*>("NoteView");
    auto* label = window->findChild<QLabel*>("LblNote");
    Pull(window->Source(), 1500);
    window->Stop();
    view->setFocus();
    const struct {
      Qt::Key key;
      int selected;
    } steps[] = {{Qt::Key_Right, 0},
                 {Qt::Key_Right, kLoopNote},
                 {Qt::Key_Right, kLoopNote},
                 {Qt::Key_Left, 0},
                 {Qt::Key_Down, 2},
                 {Qt::Key_Down, 3},
                 {Qt::Key_Down, 3},
                 {Qt::Key_Up, 2},
                 {Qt::Key_Up, 0},
                 {Qt::Key_Up, 0},
                 {Qt::Key_Right, kLoopNote},
                 {Qt::Key_Down, 2}};
    for (const auto& step : steps) {
      QTest::keyClick(view, step.key);
      QCOMPARE(view->Selected(), step.selected);
    }
    QVERIFY(label->text().contains(Q("三角波 A3")));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(window->Source().HeardDriverFrame(), 2);
    QVERIFY(window->IsPlaying());
    // Space stays the window's: it pauses.
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!window->IsPlaying());
  }

  // A song the driver cannot run shows why in the view, without a box to close.
  void aSongTheDriverCannotRunShowsWhyInTheView() {
    // SQ1 jumps outside the sound data.
    QVERIFY(window->Play(OneSong({test::Stream{0x16, 0x70, 0x00}, {}, {}, {}}), 1));
    auto* view = window->findChild<NoteView*>("NoteView");
    QVERIFY(!view->Message().isEmpty());
    QVERIFY(view->Notes().empty());
    QVERIFY(messages->messages.isEmpty());
  }

  // The game box starts at the image's own game, told by its track count; choosing
  // another plays the model on at the same song and time and collects the notes anew.
  void theGameBoxFollowsTheImageAndReplaysTheModel() {
    auto* games = window->findChild<QComboBox*>("CmbGame");
    QCOMPARE(games->count(), 4);
    QCOMPARE(games->itemText(1), Q("ロックマン4"));
    const struct {
      int tracks;
      int game;  // index in the box
    } cases[] = {{57, 0}, {71, 1}, {76, 2}, {102, 3}, {1, 0}, {70, 0}};
    for (const auto& c : cases) {
      Bytes image = LoopingNotes();
      WriteTrackCount(image, c.tracks);
      QVERIFY(window->Play(image, 1));
      QCOMPARE(games->currentIndex(), c.game);
      // A new image of the same count stays with it, whatever was chosen before.
      games->setCurrentIndex((c.game + 1) % 4);
    }
    QVERIFY(window->Play(LoopingNotes(), 1));
    auto* view = window->findChild<NoteView*>("NoteView");
    Pull(window->Source(), 700);
    const int atMs = window->Source().PlayedMilliseconds();
    view->Select(kLoopNote);
    const int starts = output->starts;
    games->setCurrentIndex(3);
    QCOMPARE(output->starts, starts + 1);
    QVERIFY(window->IsPlaying());
    QCOMPARE(window->Source().PlayedMilliseconds(), atMs);
    QCOMPARE(view->Selected(), -1);
    QCOMPARE(view->Notes().size(), size_t{4});
    QVERIFY(window->findChild<QLabel*>("LblLength")->text().startsWith(Q("イントロ 0:00.42")));
  }

  void playTimeText_data() {
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0 << "0:00";
    QTest::newRow("under a second") << 999 << "0:00";
    QTest::newRow("a minute and one") << 61000 << "1:01";
    QTest::newRow("ten minutes") << 600000 << "10:00";
  }
  void playTimeText() {
    QFETCH(int, ms);
    QFETCH(QString, text);
    QCOMPARE(PlayTimeText(ms), text);
  }

 private:
  std::unique_ptr<FakeOutput> output;
  std::unique_ptr<test::RecordedMessages> messages;
  std::unique_ptr<test::ScriptedFileDialogs> dialogs;
  std::unique_ptr<test::RecordedEditor> editor;
  std::unique_ptr<PlayerWindow> window;
  QSpinBox* spin = nullptr;
};

}  // namespace veltrano

QObject* NewPlayerWindowTest() { return new veltrano::PlayerWindowTest; }

#include "PlayerWindowTest.moc"
