// The sound-area strip, its window and the question before an overwriting write.

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/OverwriteQuestion.h"
#include "app/SoundMapWindow.h"
#include "sound/TrackExtents.h"
#include "support/GuiTest.h"
#include "support/TestNsf.h"
#include "widgets/SoundAreaStrip.h"

namespace veltrano {
namespace {

using test::TestNsf;

// Definitions $8A4B-$8A52, track 0 music $8A53-$8A60, a gap, tracks 1 and 2 one sound
// effect $8A70-$8A76, track 3 that does not walk.
TestNsf SmallImage() {
  TestNsf nsf;
  nsf.Table(0x8A4B, {0x8A53, 0x8A70, 0x8A70, 0x8A80})
      .At(0x8A53,
          {0x00, 0x8A, 0x5C, 0x8A, 0x5E, 0x8A, 0x5F, 0x8A, 0x60, 0x20, 0x17, 0x17, 0x17, 0x17})
      .At(0x8A70, {0x0A, 0x00, 0x05, 0x01, 0x00, 0x80, 0xFF})
      .At(0x8A80, {0x0A, 0x04});
  return nsf;
}

// Wide ranges, so that on a strip of 512 columns (64 bytes each) every one fills columns.
SoundAreaMap WideMap() {
  SoundAreaMap map;
  map.ranges = {{0x8A00, 0x9000, {kDefinitionsOwner}, AreaKind::Definitions},
                {0x9000, 0xA000, {0}, AreaKind::Music},
                {0xA000, 0xB000, {1}, AreaKind::SoundEffect},
                {0xB000, 0xB800, {0, 1}, AreaKind::Music},
                {0xC000, 0xC800, {2}, AreaKind::SoundEffect}};
  map.gaps = {{0xB800, 0xC000, {}, AreaKind::Free}};
  map.dataEnd = 0xC800;
  map.imageEnd = 0xE000;
  return map;
}

class OneAnswer : public OverwriteQuestions {
 public:
  explicit OneAnswer(bool answer) : answer_(answer) {}
  bool AskToContinue(QWidget*, const QString& text) override {
    asked.append(text);
    return answer_;
  }
  QStringList asked;

 private:
  bool answer_;
};

}  // namespace

class SoundAreaStripTest : public QObject {
  Q_OBJECT

 private slots:
  void paintsEachKindTheSelectionAndWhatLiesOutside() {
    SoundAreaStrip strip;
    strip.resize(512, 40);
    strip.SetMap(WideMap());
    const struct {
      int selected;
      int address;
      QColor colour;
    } cases[] = {
        {-1, 0x8100, SoundAreaStrip::kOutsideDataColour},  // the driver and the track table
        {-1, 0x8C00, SoundAreaStrip::KindColour(AreaKind::Definitions)},
        {-1, 0x9800, SoundAreaStrip::KindColour(AreaKind::Music)},
        {-1, 0xA800, SoundAreaStrip::KindColour(AreaKind::SoundEffect)},
        {-1, 0xB400, SoundAreaStrip::kSharedColour},
        {-1, 0xBC00, SoundAreaStrip::KindColour(AreaKind::Free)},
        {-1, 0xD000, SoundAreaStrip::KindColour(AreaKind::Free)},  // past the data
        {-1, 0xF000, SoundAreaStrip::kOutsideDataColour},          // past the image
        {1, 0xA800, SoundAreaStrip::kSelectedColour},
        {1, 0xB400, SoundAreaStrip::kSelectedColour},
        {1, 0x9800, SoundAreaStrip::KindColour(AreaKind::Music)},
    };
    for (const auto& c : cases) {
      strip.SetSelectedTrack(c.selected);
      const QImage picture = strip.grab().toImage();
      const int x = (c.address - 0x8000) / 64 + 1;
      QCOMPARE(strip.AddressAt(x), c.address + 64);
      QCOMPARE(picture.pixelColor(x, 20), c.colour);
    }
    QVERIFY(SoundAreaStrip::KindColour(AreaKind::Music) !=
            SoundAreaStrip::KindColour(AreaKind::SoundEffect));
  }

  // A range of one byte still gets the column it starts in.
  void aRangeNarrowerThanAColumnStillShows() {
    SoundAreaStrip strip;
    strip.resize(512, 40);
    SoundAreaMap map;
    map.ranges = {{0x8A00, 0x8A01, {0}, AreaKind::Music},
                  {0x8A41, 0x8A42, {1}, AreaKind::SoundEffect}};
    map.gaps = {{0x8A01, 0x8A41, {}, AreaKind::Free}};
    map.dataEnd = 0x8A42;
    map.imageEnd = 0x9000;
    strip.SetMap(map);
    const QImage picture = strip.grab().toImage();
    QCOMPARE(picture.pixelColor(0xA00 / 64, 20), SoundAreaStrip::KindColour(AreaKind::Music));
    QCOMPARE(picture.pixelColor(0xA41 / 64, 20), SoundAreaStrip::KindColour(AreaKind::SoundEffect));
  }

  void addressAtCoversTheWholeAreaAndStaysInIt() {
    SoundAreaStrip strip;
    strip.resize(256, 40);
    QCOMPARE(strip.AddressAt(0), 0x8000);
    QCOMPARE(strip.AddressAt(128), 0xC000);
    QCOMPARE(strip.AddressAt(255), 0x8000 + 255 * 128);
    QCOMPARE(strip.AddressAt(-5), 0x8000);
    QCOMPARE(strip.AddressAt(1000), 0x8000 + 255 * 128);
  }
};

class SoundMapWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void describesTheAddressUnderTheMouse() {
    SoundMapWindow window;
    window.Refresh(SmallImage().image());
    const struct {
      int address;
      const char* text;
    } cases[] = {
        {0x8000, "$8000 データ外"},
        {0x8A4B, "$8A4B モジュレーション定義"},
        {0x8A60, "$8A60 トラック00(曲)"},
        {0x8A61, "$8A61 空き"},
        {0x8A75, "$8A75 トラック01(効果音)・トラック02(効果音)"},
        {0x8A80, "$8A80 空き"},  // the track that does not walk counts no byte
        {0x8F7F, "$8F7F 空き"},
        {0x8F80, "$8F80 データ外"},
        {-1, ""},
    };
    for (const auto& c : cases)
      QCOMPARE(window.DescribeAddress(c.address), QString::fromUtf8(c.text));
    QCOMPARE(window.TotalsText(),
             QStringLiteral("使用 29バイト / 空き 15バイト / $FFFFまで残り 30089バイト"));
  }

  void hoveringTheStripShowsTheAddress() {
    SoundMapWindow window;
    window.Refresh(SmallImage().image());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SoundAreaStrip* strip = window.Strip();
    const int x = strip->width() / 2;
    QTest::mouseMove(strip, QPoint(x, strip->height() / 2));
    QTRY_COMPARE(window.AddressText(), window.DescribeAddress(strip->AddressAt(x)));
    QVERIFY(window.AddressText().startsWith(QStringLiteral("$C")));
  }

  void showsTheSelectedTrack() {
    SoundMapWindow window;
    window.Refresh(SmallImage().image());
    const struct {
      int track;
      const char* text;
    } cases[] = {
        {0, "選択中: トラック00(曲) 14バイト"},
        {2, "選択中: トラック02(効果音) 7バイト"},
        {3,
         "選択中: トラック03(効果音) 解析失敗: "
         "ラベル位置検索中に$0B01で不明な制御命令を検出しました:04"},
        {-1, ""},
        {9, ""},
    };
    for (const auto& c : cases) {
      window.SetSelectedTrack(c.track);
      QCOMPARE(window.SelectionText(), QString::fromUtf8(c.text));
      QCOMPARE(window.Strip()->SelectedTrack(), c.track);
    }
  }

  // As after a single-track write: track 0 grows over the gap.
  void aRefreshShowsTheImageAnew() {
    SoundMapWindow window;
    window.SetSelectedTrack(0);
    TestNsf nsf = SmallImage();
    window.Refresh(nsf.image());
    nsf.At(0x8A5C, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x17})
        .At(0x8A53, {0x00, 0x8A, 0x5C, 0x8A, 0x67, 0x8A, 0x68, 0x8A, 0x69})
        .At(0x8A67, {0x17, 0x17, 0x17});
    window.Refresh(nsf.image());
    QCOMPARE(window.SelectionText(), QStringLiteral("選択中: トラック00(曲) 23バイト"));
    QCOMPARE(window.DescribeAddress(0x8A61), QStringLiteral("$8A61 トラック00(曲)"));
    QVERIFY(window.Strip()->Map().gaps.size() == 1);

    window.Refresh(TestNsf(0x200).image());  // too short for a track table
    QVERIFY(window.Strip()->Map().ranges.empty());
    QCOMPARE(window.SelectionText(), QString());
  }
};

class OverwriteQuestionTest : public QObject {
  Q_OBJECT

 private slots:
  void asksOnlyWhenSomethingIsOverwrittenAndFollowsTheAnswer() {
    const Bytes image = SmallImage().image();
    for (const bool answer : {true, false}) {
      OneAnswer questions(answer);
      QVERIFY(ConfirmTrackWrite(nullptr, questions, CheckOverwrite(image, 0x8A53, 14, 0)));
      QVERIFY(questions.asked.isEmpty());
      // Into the gap behind track 0 is no damage; on into tracks 1 and 2 is.
      QVERIFY(ConfirmTrackWrite(nullptr, questions, CheckOverwrite(image, 0x8A53, 0x1D, 0)));
      QCOMPARE(ConfirmTrackWrite(nullptr, questions, CheckOverwrite(image, 0x8A53, 0x20, 0)),
               answer);
      QCOMPARE(questions.asked,
               QStringList{QStringLiteral("トラック01の3バイトを上書きします\r\n"
                                          "トラック02の3バイトを上書きします\r\n続行しますか？")});
    }
  }

  // The real box: キャンセル is the default, so Enter cancels; 続行 goes on.
  void theMessageBoxDefaultsToCancel() {
    const struct {
      const char* press;  // the button clicked, or nullptr for Enter
      bool expected;
    } cases[] = {{kContinueButton, true}, {kCancelButton, false}, {nullptr, false}};
    for (const auto& c : cases) {
      QString shownText;
      QStringList buttons;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        shownText = box->text();
        for (QAbstractButton* button : box->buttons()) buttons.append(button->text());
        QCOMPARE(box->defaultButton()->text(), QString::fromUtf8(kCancelButton));
        if (c.press == nullptr) {
          QTest::keyClick(box, Qt::Key_Return);
          return;
        }
        for (QAbstractButton* button : box->buttons())
          if (button->text() == QString::fromUtf8(c.press)) button->click();
      });
      QtOverwriteQuestions questions;
      QCOMPARE(questions.AskToContinue(
                   nullptr, QStringLiteral("トラック01の4バイトを上書きします\r\n続行しますか？")),
               c.expected);
      QCOMPARE(shownText, QStringLiteral("トラック01の4バイトを上書きします\n続行しますか？"));
      buttons.sort();
      QStringList expectedButtons{QString::fromUtf8(kCancelButton),
                                  QString::fromUtf8(kContinueButton)};
      expectedButtons.sort();
      QCOMPARE(buttons, expectedButtons);
    }
  }
};

}  // namespace veltrano

VELTRANO_GUI_TEST_MAIN(new veltrano::SoundAreaStripTest, new veltrano::SoundMapWindowTest,
                       new veltrano::OverwriteQuestionTest)

#include "SoundMapTest.moc"
