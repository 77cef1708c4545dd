#include "dialogs/WriteAllTracksForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/Controls.h"
#include "app/Prompts.h"
#include "sound/Messages.h"
#include "sound/RockmanNsfConst.h"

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
  setFixedSize(572, 435);
  setFont(ProportionalFont(12));
  CreateControls();
}

void TForm2::CreateControls() {
  const QFont fixedFont = FixedPitchFont(12);
  MakeLabel(this, "Label2", QStringLiteral("モジュレーション定義ファイル"), 8, 8, font());
  EditModDef = new QLineEdit(this);
  EditModDef->setObjectName(QStringLiteral("EditModDef"));
  EditModDef->setGeometry(8, 24, 401, 20);
  EditModDef->setFont(fixedFont);
  EditModDef->setReadOnly(true);
  BtnLoadTrackList =
      MakeButton(this, "BtnLoadTrackList", "リストファイル読み込み", 416, 24, 147, 25);
  MakeLabel(this, "Label1", QStringLiteral("トラックファイルリスト"), 8, 56, font());
  MakeLabel(this, "Label3", QStringLiteral("トラック数:"), 136, 56, font());
  LblTrackSum = MakeLabel(this, "LblTrackSum", QStringLiteral("--"), 192, 56, fixedFont);
  LBTrackList = new QListWidget(this);
  LBTrackList->setObjectName(QStringLiteral("LBTrackList"));
  LBTrackList->setGeometry(8, 72, 401, 353);
  LBTrackList->setFont(fixedFont);
  LBTrackList->setUniformItemSizes(true);
  BtnOutputNsf = MakeButton(this, "BtnOutputNsf", "出力", 416, 72, 75, 25);
  BtnOutputNsf->setAutoDefault(false);
  BtnLoadTrackList->setAutoDefault(false);

  connect(BtnLoadTrackList, &QPushButton::clicked, this, &TForm2::BtnLoadTrackListClick);
  connect(BtnOutputNsf, &QPushButton::clicked, this, &TForm2::BtnOutputNsfClick);
}

void TForm2::BtnLoadTrackListClick() {
  RunHandler(this, messages_, [this] {
    const std::optional<QString> fileName = fileDialogs_.openFile(this, OpenDialog1);
    if (fileName) LoadTrackList(*fileName);
  });
}

void TForm2::LoadTrackList(const QString& fileName) {
  RunHandler(this, messages_, [this, &fileName] {
    LBTrackList->clear();
    EditModDef->clear();
    BtnOutputNsf->setEnabled(false);
    const TrackList list = ReadTrackList(ToPath(fileName));
    const int count = static_cast<int>(list.trackFiles.size());
    SetLabelText(LblTrackSum, QString::number(count));
    if (count > kMaxTracks) {
      messages_.showMessage(this, QString::fromUtf8(kMsgTooManyTracks));
      return;
    }
    EditModDef->setText(FromPath(list.modDefFile));
    for (const std::string& trackFile : list.trackFiles) {
      auto* item = new QListWidgetItem(FromPath(trackFile), LBTrackList);
      item->setSizeHint(QSize(0, ListRowHeight(LBTrackList->font(), kTrackRowHeight)));
    }
    BtnOutputNsf->setEnabled(IsUsableTrackList(list));
  });
}

TrackList TForm2::ShownTrackList() const {
  TrackList list;
  list.modDefFile = ToPath(EditModDef->text());
  for (int i = 0; i < LBTrackList->count(); ++i)
    list.trackFiles.push_back(ToPath(LBTrackList->item(i)->text()));
  return list;
}

void TForm2::BtnOutputNsfClick() {
  RunHandler(this, messages_, [this] {
    const TrackList list = ShownTrackList();
    if (!IsUsableTrackList(list)) {
      messages_.showMessage(this, QString::fromUtf8(kMsgNoTrackList));
      return;
    }
    BuildNsf(list);
    const std::optional<QString> fileName = fileDialogs_.saveFile(this, SaveDialog1);
    if (fileName) SaveBuildImage(ToPath(*fileName));
  });
}

}  // namespace veltrano
