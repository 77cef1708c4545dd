#include "dialogs/WriteAllTracksForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "files/Operations.h"
#include "widgets/ControlFactory.h"
#include "widgets/FileDialogs.h"
#include "widgets/Fonts.h"
#include "widgets/HandlerMessages.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"
#include "widgets/ScreenFit.h"
#include "widgets/WrittenPathLine.h"

namespace veltrano {

namespace {

constexpr FileDialogSetup OpenDialog1{"OpenDialog1", "トラックリストファイル(*.txt)|*.txt", ""};
constexpr FileDialogSetup SaveDialog1{"SaveDialog1", "NSFファイル(*.nsf)|*.nsf", "nsf"};

constexpr int kTrackRowHeight = 12;

}  // namespace

TForm2::TForm2(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), fileDialogs_(fileDialogs), messages_(messages) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("NSF構築"));
  setFont(ProportionalFont(12));
  page_ = new QWidget(this);
  page_->setFixedSize(572, 435);
  CreateControls();
  ScrollWhenLarger(*this, *page_);
}

void TForm2::CreateControls() {
  const QFont fixedFont = FixedPitchFont(12);
  MakeLabel(page_, "Label2", QStringLiteral("モジュレーション定義ファイル"), 8, 8, font());
  EditModDef = new QLineEdit(page_);
  EditModDef->setObjectName(QStringLiteral("EditModDef"));
  EditModDef->setGeometry(8, 24, 401, 20);
  EditModDef->setFont(fixedFont);
  EditModDef->setReadOnly(true);
  BtnLoadTrackList =
      MakeButton(page_, "BtnLoadTrackList", "リストファイル読み込み", 416, 24, 147, 25);
  MakeLabel(page_, "Label1", QStringLiteral("トラックファイルリスト"), 8, 56, font());
  MakeLabel(page_, "Label3", QStringLiteral("トラック数:"), 136, 56, font());
  LblTrackSum = MakeLabel(page_, "LblTrackSum", QStringLiteral("--"), 192, 56, fixedFont);
  LBTrackList = new QListWidget(page_);
  LBTrackList->setObjectName(QStringLiteral("LBTrackList"));
  LBTrackList->setGeometry(8, 72, 401, 353);
  LBTrackList->setFont(fixedFont);
  LBTrackList->setUniformItemSizes(true);
  BtnOutputNsf = MakeButton(page_, "BtnOutputNsf", "出力", 416, 72, 75, 25);
  BtnOutputNsf->setAutoDefault(false);
  BtnLoadTrackList->setAutoDefault(false);
  // In the free column under the output button.
  LblWritten = new WrittenPathLine(page_, "LblWritten", QRect(416, 104, 147, 96));
  LblWritten->setWordWrap(true);
  LblWritten->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PressFocusedButtonOnReturn(this);

  connect(BtnLoadTrackList, &QPushButton::clicked, this, &TForm2::BtnLoadTrackListClick);
  connect(BtnOutputNsf, &QPushButton::clicked, this, &TForm2::BtnOutputNsfClick);
}

void TForm2::BtnLoadTrackListClick() {
  RunHandler(this, messages_, [this] {
    const std::optional<QString> fileName = fileDialogs_.OpenFile(this, OpenDialog1);
    if (fileName) LoadTrackList(*fileName);
  });
}

void TForm2::LoadTrackList(const QString& fileName) {
  RunHandler(this, messages_, [this, &fileName] {
    LBTrackList->clear();
    EditModDef->clear();
    BtnOutputNsf->setEnabled(false);
    list_ = {};
    const TrackListOutcome read = OpenTrackList(ToPath(fileName));
    SetLabelText(LblTrackSum, QString::number(read.list.trackFiles.size()));
    if (!ShowOutcome(this, messages_, read.outcome)) return;
    list_ = read.list;
    EditModDef->setText(FromPath(list_.modDefFile));
    for (const std::string& trackFile : list_.trackFiles) {
      auto* item = new QListWidgetItem(FromPath(trackFile), LBTrackList);
      item->setSizeHint(QSize(0, ListRowHeight(LBTrackList->font(), kTrackRowHeight)));
    }
    BtnOutputNsf->setEnabled(IsUsableTrackList(list_));
  });
}

void TForm2::BtnOutputNsfClick() {
  RunHandler(this, messages_, [this] {
    if (!ShowOutcome(this, messages_, BuildFromList(list_))) return;
    const std::optional<QString> fileName = fileDialogs_.SaveFile(this, SaveDialog1);
    if (!fileName) return;
    const Outcome saved = SaveBuiltNsfAs(ToPath(*fileName));
    if (ShowOutcome(this, messages_, saved)) LblWritten->SetPath(FromPath(saved.written));
  });
}

QString TForm2::WrittenPath() const { return LblWritten->Path(); }

}  // namespace veltrano
