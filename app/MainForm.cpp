#include "app/MainForm.h"

#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>

#include "files/NsfFile.h"
#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/TrackKinds.h"
#include "sound/TrackTable.h"
#include "widgets/Controls.h"
#include "widgets/FolderChooser.h"
#include "widgets/Prompts.h"

namespace veltrano {

namespace {

constexpr FileDialogSetup OpenDialog1{"OpenDialog1", "ロックマン3-6 NSF(*.nsf)|*.nsf", ""};
constexpr FileDialogSetup OpenDialog2{"OpenDialog2", "トラックデータ(*.txt)|*.txt", ""};
constexpr FileDialogSetup SaveDialog1{"SaveDialog1", "NSFファイル(*.nsf)|*.nsf", "nsf"};

constexpr int kClientWidth = 398;
constexpr int kClientHeight = 274;
constexpr int kDesignedLeft = 264;
constexpr int kDesignedTop = 610;
// Room for the title bar and frame that the window manager adds below the client area.
constexpr int kFrameAllowance = 40;
constexpr int kTrackRowHeight = 13;

const QString kNoValue = QStringLiteral("--");

}  // namespace

TForm1::TForm1(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      fileDialogs_(fileDialogs),
      messages_(messages) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Veltrano"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(ProportionalFont(12));
  CreateControls();
  FormCreate();
}

// Created in tab order; the focus chain follows the order of creation.
void TForm1::CreateControls() {
  BtnR5NSFLoad = MakeButton(this, "BtnR5NSFLoad", "ROCKMAN3-6 NSF読み込み", 8, 16, 161, 25);
  LBR5Track = new QListWidget(this);
  LBR5Track->setObjectName(QStringLiteral("LBR5Track"));
  LBR5Track->setGeometry(8, 88, 177, 169);
  LBR5Track->setFont(FixedPitchFont(13));
  LBR5Track->setSelectionMode(QAbstractItemView::SingleSelection);
  LBR5Track->setUniformItemSizes(true);
  BtnR5TrackDecode =
      MakeButton(this, "BtnR5TrackDecode", "トラックをテキスト出力", 192, 88, 137, 25);
  BtnDecodeModDef =
      MakeButton(this, "BtnDecodeModDef", "モジュレーション定義をテキスト出力", 192, 120, 193, 25);
  BtnAllTracksDecode = MakeButton(this, "BtnAllTracksDecode", "一括出力", 192, 152, 105, 25);
  EditWriteAddress = new QLineEdit(this);
  EditWriteAddress->setObjectName(QStringLiteral("EditWriteAddress"));
  EditWriteAddress->setGeometry(192, 240, 121, 20);
  BtnWriteTrack = MakeButton(this, "BtnWriteTrack", "1トラック書き込み", 192, 208, 105, 25);
  BtnWriteAllTracks = MakeButton(this, "BtnWriteAllTracks", "NSF構築", 176, 16, 107, 25);
  BtnWriteToRom = MakeButton(this, "BtnWriteToRom", "ROMに書き込み", 288, 16, 97, 25);

  const QFont labelFont = FixedPitchFont(12);
  MakeLabel(this, "Label1", QStringLiteral("トラック数:"), 8, 56, labelFont);
  LblR5TrackSum = MakeLabel(this, "LblR5TrackSum", kNoValue, 80, 56, labelFont);
  MakeLabel(this, "Label3", QStringLiteral("属性:"), 112, 56, labelFont);
  LblR5TrackProperty = MakeLabel(this, "LblR5TrackProperty", kNoValue, 144, 56, labelFont);
  MakeLabel(this, "Label2", QStringLiteral("トラック番号:"), 8, 72, labelFont);
  LblR5SelectTrack = MakeLabel(this, "LblR5SelectTrack", kNoValue, 88, 72, labelFont);
  SetActionButtonsEnabled(false);

  connect(BtnR5NSFLoad, &QPushButton::clicked, this, &TForm1::BtnR5NSFLoadClick);
  connect(LBR5Track, &QListWidget::itemSelectionChanged, this, &TForm1::LBR5TrackClick);
  connect(BtnR5TrackDecode, &QPushButton::clicked, this, &TForm1::BtnR5TrackDecodeClick);
  connect(BtnDecodeModDef, &QPushButton::clicked, this, &TForm1::BtnDecodeModDefClick);
  connect(BtnAllTracksDecode, &QPushButton::clicked, this, &TForm1::BtnAllTracksDecodeClick);
  connect(BtnWriteTrack, &QPushButton::clicked, this, &TForm1::BtnWriteTrackClick);
  connect(BtnWriteAllTracks, &QPushButton::clicked, this, &TForm1::BtnWriteAllTracksClick);
  connect(BtnWriteToRom, &QPushButton::clicked, this, &TForm1::BtnWriteToRomClick);
}

void TForm1::FormCreate() {
  SelectFolderDialog1 = new FolderChooser(this, fileDialogs_);
  SelectFolderDialog1->setDirectory(
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  // The designed place, but never below the bottom of a small screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const int top = std::max(area.top(), std::min(area.top() + kDesignedTop,
                                                area.bottom() - kClientHeight - kFrameAllowance));
  move(screen->geometry().left() + kDesignedLeft, top);
}

void TForm1::SetDialogs(QDialog* buildDialog, QDialog* romDialog) {
  buildDialog_ = buildDialog;
  romDialog_ = romDialog;
}

void TForm1::BtnR5NSFLoadClick() {
  RunHandler(this, messages_, [this] {
    const std::optional<QString> path = fileDialogs_.openFile(this, OpenDialog1);
    if (!path) return;
    const Outcome opened = OpenNsf(ToPath(*path));
    if (opened.Refused()) {
      ShowRefusedFile(opened);
      return;
    }
    FillTrackList();
    SelectFolderDialog1->setDirectory(QFileInfo(*path).absolutePath());
  });
}

void TForm1::ShowRefusedFile(const Outcome& refused) {
  LBR5Track->clear();
  SetLabelText(LblR5TrackSum, kNoValue);
  SetLabelText(LblR5TrackProperty, kNoValue);
  SetLabelText(LblR5SelectTrack, kNoValue);
  SetActionButtonsEnabled(false);
  Tell(refused);
}

void TForm1::FillTrackList() {
  LBR5Track->clear();
  SetLabelText(LblR5SelectTrack, kNoValue);
  const std::vector<int>& addresses = ListedTrackAddresses();
  SetLabelText(LblR5TrackSum, QString::number(ListedTrackCount()));
  for (int address : addresses) {
    auto* item = new QListWidgetItem(QLatin1Char('$') + ToQt(Hex4(address)), LBR5Track);
    item->setSizeHint(QSize(0, ListRowHeight(LBR5Track->font(), kTrackRowHeight)));
  }
  if (addresses.empty()) {
    SetActionButtonsEnabled(false);
    return;
  }
  SetActionButtonsEnabled(true);
  EditWriteAddress->setText(ToQt(Hex4(addresses.front())));
}

int TForm1::SelectedTrack() const {
  const QList<QListWidgetItem*> selected = LBR5Track->selectedItems();
  return selected.isEmpty() ? -1 : LBR5Track->row(selected.constFirst());
}

void TForm1::LBR5TrackClick() {
  RunHandler(this, messages_, [this] {
    const int i = SelectedTrack();
    if (i < 0) return;
    SetLabelText(LblR5SelectTrack, ToQt(Hex2(i)) + QStringLiteral("(%1)").arg(i));
    SetLabelText(LblR5TrackProperty,
                 QString::fromUtf8(InfoOf(GetTrackKind(NsfImage(), i)).caption));
  });
}

void TForm1::BtnR5TrackDecodeClick() {
  RunHandler(this, messages_, [this] {
    const int i = SelectedTrack();
    if (i < 0) return;
    Tell(ExportTrack(i, ""));
  });
}

void TForm1::BtnDecodeModDefClick() {
  RunHandler(this, messages_, [this] { Tell(ExportModDefs(ModDefFileName())); });
}

void TForm1::BtnAllTracksDecodeClick() {
  RunHandler(this, messages_, [this] {
    if (ListedTrackCount() == 0) return;
    const std::optional<QString> folder = SelectFolderDialog1->execute();
    if (!folder) return;
    Tell(ExportAll(ToPath(*folder)));
  });
}

void TForm1::BtnWriteTrackClick() {
  RunHandler(this, messages_, [this] {
    const std::string address = ToStd(EditWriteAddress->text());
    if (!Tell(CheckWriteAddress(address))) return;
    const std::optional<QString> trackFile = fileDialogs_.openFile(this, OpenDialog2);
    if (!trackFile) return;
    if (!Tell(WriteTrackFile(address, ToPath(*trackFile)))) return;
    const std::optional<QString> nsfFile = fileDialogs_.saveFile(this, SaveDialog1);
    if (nsfFile) Tell(SaveNsfAs(ToPath(*nsfFile)));
  });
}

bool TForm1::Tell(const Outcome& outcome) { return ShowOutcome(this, messages_, outcome); }

void TForm1::BtnWriteAllTracksClick() {
  if (buildDialog_ != nullptr) buildDialog_->exec();
}

void TForm1::BtnWriteToRomClick() {
  if (romDialog_ != nullptr) romDialog_->exec();
}

void TForm1::SetActionButtonsEnabled(bool enabled) {
  for (QPushButton* button : {BtnWriteAllTracks, BtnR5TrackDecode, BtnDecodeModDef,
                              BtnAllTracksDecode, BtnWriteTrack, BtnWriteToRom})
    button->setEnabled(enabled);
}

}  // namespace veltrano
