// The question before an overwriting write: when it is asked, and the real message box.

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/OverwriteQuestions.h"
#include "app/QtOverwriteQuestions.h"
#include "sound/SoundAreaMap.h"
#include "support/GuiTest.h"
#include "support/SmallSoundImage.h"

namespace veltrano {
namespace {

using test::SmallImage;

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

QObject* NewOverwriteQuestionTest() { return new veltrano::OverwriteQuestionTest; }

#include "OverwriteQuestionTest.moc"
