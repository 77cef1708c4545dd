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

#include "app/Controls.h"
#include "app/FolderChooser.h"
#include "app/Prompts.h"
#include "files/Export.h"
#include "files/NsfFile.h"
#include "files/TrackWrite.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/ModDefs.h"
#include "sound/Numbers.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"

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

QString KindCaption(TrackKind kind) {
  switch (kind) {
    case TrackKind::Music: return QStringLiteral("曲");
    case TrackKind::SoundEffect: return QStringLiteral("効果音");
    case TrackKind::Null: return QStringLiteral("NULL");
  }
  return kNoValue;
}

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
    try {
      LoadNsf(ToPath(*path));
    } catch (const InvalidNsfException&) {
      ShowRefusedFile();
      return;
    }
    FillTrackList();
    SelectFolderDialog1->setDirectory(QFileInfo(*path).absolutePath());
  });
}

void TForm1::ShowRefusedFile() {
  LBR5Track->clear();
  SetLabelText(LblR5TrackSum, kNoValue);
  SetLabelText(LblR5TrackProperty, kNoValue);
  SetLabelText(LblR5SelectTrack, kNoValue);
  SetActionButtonsEnabled(false);
  messages_.showMessage(this, QString::fromUtf8(kMsgInvalidFile));
}

void TForm1::FillTrackList() {
  LBR5Track->clear();
  SetLabelText(LblR5SelectTrack, kNoValue);
  const std::vector<int> addresses = ScanTrackTable(NsfImage());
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
    SetLabelText(LblR5TrackProperty, KindCaption(GetTrackKind(NsfImage(), i)));
  });
}

void TForm1::BtnR5TrackDecodeClick() {
  RunHandler(this, messages_, [this] {
    const int i = SelectedTrack();
    if (i < 0) return;
    // The entry reads "$" and the address in hex.
    const int address = static_cast<int>(ParseHex(ToStd(LBR5Track->item(i)->text().mid(1))));
    const std::string baseName = TrackBaseName(i);
    DecodeTrack(address - kSoundBase, baseName, SoundData(NsfImage()));
  });
}

void TForm1::BtnDecodeModDefClick() {
  RunHandler(this, messages_, [this] {
    const std::string fileName = PathWithoutExtension(LoadedNsfPath()) + kModDefFileSuffix;
    if (!DecodeModDefs(fileName, NsfImage()))
      messages_.showMessage(this, QString::fromUtf8(kMsgInvalidData));
  });
}

void TForm1::BtnAllTracksDecodeClick() {
  RunHandler(this, messages_, [this] {
    if (ListedTrackCount() == 0) return;
    const std::optional<QString> folder = SelectFolderDialog1->execute();
    if (!folder) return;
    const bool done = ExportAllTracks(ToPath(*folder));
    messages_.showMessage(this, QString::fromUtf8(done ? kMsgDone : kMsgInvalidData));
  });
}

void TForm1::BtnWriteTrackClick() {
  RunHandler(this, messages_, [this] {
    int address = 0;
    if (!ReadWriteAddress(ToStd(EditWriteAddress->text()), address)) {
      messages_.showMessage(this, QString::fromUtf8(kMsgInvalidAddress));
      return;
    }
    const std::optional<QString> trackFile = fileDialogs_.openFile(this, OpenDialog2);
    if (!trackFile) return;
    if (!WriteTrackAt(ToPath(*trackFile), address - kSoundBase)) {
      messages_.showMessage(this, ToQt(WithFileName(ToStd(*trackFile), kMsgNoTrackHeader)));
      return;
    }
    const std::optional<QString> nsfFile = fileDialogs_.saveFile(this, SaveDialog1);
    if (nsfFile) SaveNsf(ToPath(*nsfFile));
  });
}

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
