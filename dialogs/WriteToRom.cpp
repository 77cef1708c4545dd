#include "dialogs/WriteToRom.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/RomLayout.h"
#include "widgets/ControlFactory.h"
#include "widgets/FileDialogs.h"
#include "widgets/Fonts.h"
#include "widgets/HandlerMessages.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OverwriteQuestions.h"
#include "widgets/QtOverwriteQuestions.h"
#include "widgets/QtText.h"
#include "widgets/ScreenFit.h"
#include "widgets/WrittenPathLine.h"

namespace veltrano {

namespace {

constexpr FileDialogSetup OpenDialog1{"OpenDialog1", "ロックマン3-6 ROMイメージ(*.nes)|*.nes",
                                      "nes"};
constexpr FileDialogSetup SaveDialog1{"SaveDialog1", "ロックマン3-6 ROMイメージ(*.nes)|*.nes",
                                      "nes"};

const QString kRomTypeKey = QStringLiteral("RomType");
const QString kBpsPatchKey = QStringLiteral("RomBpsPatch");
constexpr int kRomTypeWidth = 233;
constexpr int kLargestFontPixels = 12;
constexpr int kSmallestFontPixels = 8;

// The largest font, down to a readable size, in which the closed box of its designed width
// shows every entry whole.
void FitEntries(QComboBox* box) {
  for (int pixels = kLargestFontPixels; pixels >= kSmallestFontPixels; --pixels) {
    box->setFont(ProportionalFont(pixels));
    if (box->sizeHint().width() <= kRomTypeWidth) return;
  }
}

}  // namespace

TForm3::TForm3(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags),
      fileDialogs_(fileDialogs),
      messages_(messages),
      ownQuestions_(std::make_unique<QtOverwriteQuestions>()),
      questions_(ownQuestions_.get()) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("ROMに書き込み"));
  setFont(ProportionalFont(12));
  page_ = new QWidget(this);
  page_->setFixedSize(249, 116);
  CreateControls();
  ScrollWhenLarger(*this, *page_);
}

void TForm3::CreateControls() {
  MakeLabel(page_, "Label1", QStringLiteral("書き込み先ROMの種類："), 8, 8, font());
  CBSelectRomType = new QComboBox(page_);
  CBSelectRomType->setObjectName(QStringLiteral("CBSelectRomType"));
  CBSelectRomType->setGeometry(8, 24, kRomTypeWidth, 20);
  CBSelectRomType->setEditable(false);
  CBSelectRomType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (const RomType& type : RomTypeTable)
    CBSelectRomType->addItem(QString::fromUtf8(type.entryText));
  FitEntries(CBSelectRomType);
  CBSelectRomType->setCurrentIndex(QSettings().value(kRomTypeKey, -1).toInt());
  connect(CBSelectRomType, &QComboBox::currentIndexChanged, this, [this](int index) {
    QSettings().setValue(kRomTypeKey, index);
    ShowRomBudget();
  });
  // The box keeps its designed width; the opened list shows the longest entry whole.
  CBSelectRomType->view()->setMinimumWidth(CBSelectRomType->view()->sizeHintForColumn(0) + 8);
  BtnLoadRom = MakeButton(page_, "BtnLoadRom", "ROM選択", 48, 56, 75, 25);
  BtnLoadRom->setAutoDefault(false);
  // Beside the button, before a ROM is chosen: whether the data fits the type.
  LblRomBudget = new QLabel(page_);
  LblRomBudget->setObjectName(QStringLiteral("LblRomBudget"));
  LblRomBudget->setGeometry(128, 54, 117, 29);
  LblRomBudget->setFont(ProportionalFont(10));
  ChkBpsPatch = new QCheckBox(QStringLiteral("BPSパッチも保存(元のROMとの差分)"), page_);
  ChkBpsPatch->setObjectName(QStringLiteral("ChkBpsPatch"));
  ChkBpsPatch->setGeometry(8, 84, 233, 16);
  ChkBpsPatch->setFont(ProportionalFont(11));
  ChkBpsPatch->setChecked(QSettings().value(kBpsPatchKey, false).toBool());
  connect(ChkBpsPatch, &QCheckBox::toggled, this,
          [](bool checked) { QSettings().setValue(kBpsPatchKey, checked); });
  // Under the check box, the last line of the dialog.
  LblWritten = new WrittenPathLine(page_, "LblWritten", QRect(8, 102, 233, 14));
  LblWritten->setFont(ProportionalFont(11));
  PressFocusedButtonOnReturn(this);

  connect(BtnLoadRom, &QPushButton::clicked, this, &TForm3::BtnLoadRomClick);
}

TForm3::~TForm3() = default;

void TForm3::showEvent(QShowEvent* event) {
  ShowRomBudget();
  QDialog::showEvent(event);
}

void TForm3::ShowRomBudget() {
  const int romType = CBSelectRomType->currentIndex();
  if (romType < 0 || ListedTrackCount() == 0) {
    LblRomBudget->clear();
    return;
  }
  const SoundAreaMap map = LoadedSoundMap();
  const RomBudget budget = RomBudgetOf(map, romType);
  const QString used = QStringLiteral("使用 %1バイト").arg(map.totals().used);
  LblRomBudget->setText(used + QStringLiteral("\n") +
                        (budget.fits()
                             ? QStringLiteral("残り %1バイト").arg(budget.left)
                             : QStringLiteral("%1バイト入りきりません").arg(budget.over)));
  LblRomBudget->setToolTip(
      QStringLiteral("$%1まで").arg(QString::fromStdString(Hex4(budget.limit - 1))));
}

void TForm3::SetQuestions(OverwriteQuestions& questions) { questions_ = &questions; }

void TForm3::BtnLoadRomClick() {
  RunHandler(this, messages_, [this] {
    const int romType = CBSelectRomType->currentIndex();
    if (romType < 0) {
      messages_.ShowMessage(this, QString::fromUtf8(kMsgChooseRomType));
      return;
    }
    const std::optional<QString> romFile = fileDialogs_.OpenFile(this, OpenDialog1);
    if (!romFile) return;
    // Another game's ROM would have its code overwritten; a driver another hack moved is
    // the user's to know about.
    const std::string mismatch = RomGameMismatchOf(ToPath(*romFile), romType);
    if (!mismatch.empty() &&
        !questions_->AskToContinue(this, QString::fromStdString(mismatch) + QStringLiteral("\r\n") +
                                             QString::fromUtf8(kContinueQuestion)))
      return;
    if (!ShowOutcome(this, messages_, OpenRomAndCopy(ToPath(*romFile), romType, !mismatch.empty())))
      return;
    const std::optional<QString> outFile = fileDialogs_.SaveFile(this, SaveDialog1);
    if (!outFile) return;
    const Outcome saved = SaveRomAs(ToPath(*outFile));
    if (!ShowOutcome(this, messages_, saved)) return;
    LblWritten->SetPath(FromPath(saved.written));
    if (ChkBpsPatch->isChecked()) ShowOutcome(this, messages_, SaveRomPatchBeside(saved.written));
  });
}

QString TForm3::WrittenPath() const { return LblWritten->Path(); }

}  // namespace veltrano
