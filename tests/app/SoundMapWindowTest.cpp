// The window of the sound-area map: the address under the mouse, the selection and the
// totals.

#include "app/SoundMapWindow.h"
#include "generators/TestNsf.h"
#include "sound/SoundAreaMap.h"
#include "support/GuiTest.h"
#include "support/SmallSoundImage.h"
#include "widgets/SoundAreaStrip.h"

namespace veltrano {

using test::SmallImage;
using test::TestNsf;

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
             QStringLiteral("使用 29バイト / 空き 15バイト / イメージの終端まで残り 1289バイト"));
  }

  void escapeClosesTheWindow() {
    SoundMapWindow window;
    window.Refresh(SmallImage().image());
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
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

}  // namespace veltrano

QObject* NewSoundMapWindowTest() { return new veltrano::SoundMapWindowTest; }

#include "SoundMapWindowTest.moc"
