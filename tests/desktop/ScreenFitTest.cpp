// The windows at scale factor 2 on the offscreen platform's small screen (400x400 at that scale):
// each stands wholly on the screen, and its lowest controls can be scrolled into view.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include "app/MainForm.h"
#include "app/PlayerWindow.h"
#include "app/SoundMapWindow.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "support/GuiTest.h"
#include "widgets/QtFileDialogs.h"

namespace veltrano {

namespace {

// Shows five windows of the program, and Qt's own file dialog, on a screen lower than the build
// dialog's design, and checks that each frame lies wholly on the screen and that the named
// controls can be scrolled to. A row gives a number, Window turns it into a widget, and Reachable
// then tries both bottom corners of each named control. The windows are made anew before every row
// and dropped after it, so no scroll position carries over.
QRect Available(const QWidget& window) { return window.screen()->availableGeometry(); }

// Whether a point of `control` shows inside its window once scrolled to, as a user scrolls.
bool PointReachable(QWidget& control, const QPoint& point) {
  QWidget* window = control.window();
  // The control must lie within the page of the first scroll area found, since mapTo needs an
  // ancestor; a window without a scroll area is tested as it stands.
  if (auto* area = window->findChild<QScrollArea*>()) {
    const QPoint inPage = control.mapTo(area->widget(), point);
    area->ensureVisible(inPage.x(), inPage.y(), 1, 1);
  }
  // Inside every widget up to the window: not behind the edge of a scrolled area either.
  for (QWidget* up = control.parentWidget(); up != window; up = up->parentWidget())
    if (!up->rect().contains(control.mapTo(up, point))) return false;
  return window->rect().contains(control.mapTo(window, point));
}

// The lowest row of a control, from corner to corner, is what a user must reach.
bool Reachable(QWidget& control) {
  // The corners of a QRect are its last pixels, so a 75x25 button is tried at (0,24) and (74,24),
  // both still inside it.
  const QRect rect = control.rect();
  return PointReachable(control, rect.bottomLeft()) && PointReachable(control, rect.bottomRight());
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    windows_ = CreateWindows(dialogs_, messages_);
    windows_.form1->SetSoundOutput(sound_);
  }
  void cleanup() { windows_ = Windows(); }

  void theScreenIsSmallerThanTheBuildDialog() {
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    // Guards the premise of the other tests: the build dialog is designed 435 high, so on a taller
    // screen it could fit without scrolling and they would prove little about it.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().height() < 435);
  }

  void everyWindowFitsAndItsLowestControlsAreReachable_data() {
    QTest::addColumn<int>("window");  // 1-3 the main window and dialogs, 4 player, 5 map
    QTest::addColumn<QStringList>("lowest");
    QTest::newRow("main window") << 1 << QStringList{"BtnWriteTrack", "EditWriteAddress"};
    QTest::newRow("NSF build") << 2 << QStringList{"LBTrackList", "BtnOutputNsf"};
    QTest::newRow("ROM write") << 3 << QStringList{"BtnLoadRom", "CBSelectRomType"};
    QTest::newRow("player") << 4 << QStringList{"BtnPlay", "ChkMuteDpcm"};
    // With no names listed, this row checks the frame alone.
    QTest::newRow("sound-area map") << 5 << QStringList{};
  }
  void everyWindowFitsAndItsLowestControlsAreReachable() {
    QFETCH(int, window);
    QFETCH(QStringList, lowest);
    QWidget* shown = Window(window);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QVERIFY2(Available(*shown).contains(shown->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(shown->frameGeometry().x())
                            .arg(shown->frameGeometry().y())
                            .arg(shown->frameGeometry().width())
                            .arg(shown->frameGeometry().height())));
    for (const QString& name : lowest) {
      auto* control = shown->findChild<QWidget*>(name);
      QVERIFY2(control != nullptr, qPrintable(name));
      QVERIFY2(Reachable(*control), qPrintable(name));
    }
    shown->close();
  }

  void qtsFileDialogFitsWithItsButtons() {
    QRect frame;
    QRect available;
    QStringList unreachable;
    int buttons = 0;
    // OpenFile blocks in the dialog's own event loop, so the inspection is queued first and runs
    // inside that loop; what it finds goes into the outer locals and is compared after the dialog
    // has closed.
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QVERIFY(QTest::qWaitForWindowExposed(box));
      frame = box->frameGeometry();
      available = Available(*box);
      for (QPushButton* button :
           box->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) {
        ++buttons;
        if (!Reachable(*button)) unreachable.append(button->text());
      }
      box->reject();
    });
    QtFileDialogs dialogs;
    dialogs.OpenFile(windows_.form2, {"OpenDialog1", "NSF(*.nsf)|*.nsf", ""});
    QVERIFY(available.contains(frame));
    // Without the count, a box with no buttons would leave the unreachable list empty and pass.
    QCOMPARE(buttons, 2);
    QCOMPARE(unreachable, QStringList());
  }

 private:
  QWidget* Window(int window) {
    switch (window) {
      case 1: return windows_.form1.get();
      case 2: return windows_.form2;
      case 3: return windows_.form3;
      case 4: {
        // Player can be null until the track menu has been filled, so the menu is filled once
        // before the player is asked for.
        if (windows_.form1->Player() == nullptr) windows_.form1->FillTrackMenu(menu_);
        return windows_.form1->Player();
      }
      default: windows_.form1->ShowSoundMap(); return windows_.form1->SoundMap();
    }
  }

  test::ScriptedFileDialogs dialogs_;
  test::RecordedMessages messages_;
  test::FakeSoundOutput sound_;
  QMenu menu_;
  // Declared last and so destroyed first, while the dialogs, messages and sound output handed to
  // it still exist.
  Windows windows_;
};

}  // namespace veltrano

VELTRANO_GUI_TEST_MAIN(new veltrano::ScreenFitTest)

#include "ScreenFitTest.moc"
