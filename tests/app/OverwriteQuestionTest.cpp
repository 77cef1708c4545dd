// The question before an overwriting write: when it is asked, and the real message box.

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "sound/SoundAreaMap.h"
#include "support/GuiTest.h"
#include "support/SmallSoundImage.h"
#include "widgets/OverwriteQuestions.h"
#include "widgets/QtOverwriteQuestions.h"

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
  bool AskToReplace(QWidget*, const QString& text) override {
    asked.append(text);
    return answer_;
  }
  WriteAnswer AskToContinueOrMove(QWidget*, const QString& text) override {
    asked.append(text);
    return answer_ ? WriteAnswer::MoveToFreeSpace : WriteAnswer::Cancel;
  }
  QStringList asked;

 private:
  bool answer_;
};

// Answers the next modal box once it shows: clicks the button captioned press, or Enter
// for nullptr, after recording its text and its buttons' captions and checking that
// キャンセル is its default.
void AnswerNextBox(const char* press, QString* text, QStringList* buttons) {
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    if (text != nullptr) *text = box->text();
    for (QAbstractButton* button : box->buttons()) buttons->append(button->text());
    QCOMPARE(box->defaultButton()->text(), QString::fromUtf8(kCancelButton));
    if (press == nullptr) {
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    for (QAbstractButton* button : box->buttons())
      if (button->text() == QString::fromUtf8(press)) button->click();
  });
}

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

  // Before an export replaces edited files: asked only when one would change, naming how
  // many and the first five.
  void theReplaceQuestionNamesTheFirstFiveOfHowMany() {
    for (const bool answer : {true, false}) {
      OneAnswer questions(answer);
      QVERIFY(ConfirmTextReplace(nullptr, questions, {}));
      QVERIFY(questions.asked.isEmpty());
      QCOMPARE(ConfirmTextReplace(nullptr, questions, {"/d/a.txt"}), answer);
      QCOMPARE(ConfirmTextReplace(nullptr, questions,
                                  {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6", "/d/7"}),
               answer);
      const QString head =
          QStringLiteral("個のファイルは内容が変わります(以前の内容は「名前~」に残します):\r\n");
      QCOMPARE(questions.asked,
               (QStringList{"次の1" + head + "/d/a.txt\r\n上書きしますか？",
                            "次の7" + head +
                                "/d/1\r\n/d/2\r\n/d/3\r\n/d/4\r\n/d/5\r\n…ほか2個\r\n"
                                "上書きしますか？"}));
    }
  }

  // The real box with three answers: each button its own, キャンセル by default.
  void theMoveQuestionOffersThreeAnswers() {
    const struct {
      const char* press;  // nullptr for Enter
      WriteAnswer expected;
    } cases[] = {{kContinueButton, WriteAnswer::Continue},
                 {kMoveButton, WriteAnswer::MoveToFreeSpace},
                 {kCancelButton, WriteAnswer::Cancel},
                 {nullptr, WriteAnswer::Cancel}};
    for (const auto& c : cases) {
      QStringList buttons;
      AnswerNextBox(c.press, nullptr, &buttons);
      QtOverwriteQuestions questions;
      QVERIFY(questions.AskToContinueOrMove(nullptr, QStringLiteral("続行しますか？")) ==
              c.expected);
      buttons.sort();
      QStringList expected{QString::fromUtf8(kContinueButton), QString::fromUtf8(kMoveButton),
                           QString::fromUtf8(kCancelButton)};
      expected.sort();
      QCOMPARE(buttons, expected);
    }
  }

  // The real boxes: キャンセル is the default, so Enter cancels; 続行 or 上書き goes on.
  void theMessageBoxDefaultsToCancel() {
    const struct {
      bool replace;       // the replace question, else the continue question
      const char* press;  // the button clicked, or nullptr for Enter
      bool expected;
    } cases[] = {{false, kContinueButton, true}, {false, kCancelButton, false},
                 {false, nullptr, false},        {true, kReplaceButton, true},
                 {true, kCancelButton, false},   {true, nullptr, false}};
    for (const auto& c : cases) {
      QString shownText;
      QStringList buttons;
      AnswerNextBox(c.press, &shownText, &buttons);
      QtOverwriteQuestions questions;
      const QString text = QStringLiteral("トラック01の4バイトを上書きします\r\n続行しますか？");
      QCOMPARE(c.replace ? questions.AskToReplace(nullptr, text)
                         : questions.AskToContinue(nullptr, text),
               c.expected);
      QCOMPARE(shownText, QStringLiteral("トラック01の4バイトを上書きします\n続行しますか？"));
      buttons.sort();
      QStringList expectedButtons{QString::fromUtf8(kCancelButton),
                                  QString::fromUtf8(c.replace ? kReplaceButton : kContinueButton)};
      expectedButtons.sort();
      QCOMPARE(buttons, expectedButtons);
    }
  }
};

}  // namespace veltrano

QObject* NewOverwriteQuestionTest() { return new veltrano::OverwriteQuestionTest; }

#include "OverwriteQuestionTest.moc"
