#include "app/MainForm.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <algorithm>

#include "app/PlayerWindow.h"
#include "app/SoundMapWindow.h"
#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/TrackKinds.h"
#include "widgets/ControlFactory.h"
#include "widgets/EditorStarter.h"
#include "widgets/FileDialogs.h"
#include "widgets/FolderChooser.h"
#include "widgets/Fonts.h"
#include "widgets/HandlerMessages.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OverwriteQuestions.h"
#include "widgets/QtFileDialogs.h"
#include "widgets/QtOverwriteQuestions.h"
#include "widgets/QtSoundOutput.h"
#include "widgets/QtText.h"
#include "widgets/QtUnsavedChangesQuestions.h"
#include "widgets/ScreenFit.h"
#include "widgets/SoundOutput.h"
#include "widgets/UnsavedChangesQuestions.h"
#include "widgets/WrittenPathLine.h"

namespace veltrano {

namespace {

constexpr FileDialogSetup OpenDialog1{"OpenDialog1", "ロックマン3-6 NSF(*.nsf)|*.nsf", ""};
constexpr FileDialogSetup OpenDialog2{"OpenDialog2", "トラックデータ(*.txt)|*.txt", ""};
constexpr FileDialogSetup SaveDialog1{"SaveDialog1", "NSFファイル(*.nsf)|*.nsf", "nsf"};

constexpr int kClientWidth = 398;
constexpr int kClientHeight = 274;
constexpr int kDesignedLeft = 264;
constexpr int kDesignedTop = 610;
constexpr int kTrackRowHeight = 13;

const QString kNoValue = QStringLiteral("--");
const QString kTitle = QStringLiteral("Veltrano");
const QString kPlaceKey = QStringLiteral("MainWindow/Position");

}  // namespace

TForm1::TForm1(FileDialogs& fileDialogs, MessageBoxes& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      fileDialogs_(fileDialogs),
      messages_(messages),
      ownUnsaved_(std::make_unique<QtUnsavedChangesQuestions>()),
      ownOverwrite_(std::make_unique<QtOverwriteQuestions>()),
      unsaved_(ownUnsaved_.get()),
      overwrite_(ownOverwrite_.get()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kTitle);
  setAcceptDrops(true);
  setFont(ProportionalFont(12));
  page_ = new QWidget(this);
  page_->setFixedSize(kClientWidth, kClientHeight);
  CreateControls();
  ScrollWhenLarger(*this, *page_);
  FormCreate();
}

// Created in tab order; the focus chain follows the order of creation.
void TForm1::CreateControls() {
  BtnR5NSFLoad = MakeButton(page_, "BtnR5NSFLoad", "ROCKMAN3-6 NSF読み込み", 8, 16, 161, 25);
  LBR5Track = new QListWidget(page_);
  LBR5Track->setObjectName(QStringLiteral("LBR5Track"));
  LBR5Track->setGeometry(8, 88, 177, 169);
  LBR5Track->setFont(FixedPitchFont(13));
  LBR5Track->setSelectionMode(QAbstractItemView::SingleSelection);
  LBR5Track->setUniformItemSizes(true);
  BtnR5TrackDecode =
      MakeButton(page_, "BtnR5TrackDecode", "トラックをテキスト出力", 192, 88, 137, 25);
  BtnDecodeModDef =
      MakeButton(page_, "BtnDecodeModDef", "モジュレーション定義をテキスト出力", 192, 120, 193, 25);
  BtnAllTracksDecode = MakeButton(page_, "BtnAllTracksDecode", "一括出力", 192, 152, 105, 25);
  EditWriteAddress = new QLineEdit(page_);
  EditWriteAddress->setObjectName(QStringLiteral("EditWriteAddress"));
  EditWriteAddress->setGeometry(192, 240, 121, 20);
  BtnWriteTrack = MakeButton(page_, "BtnWriteTrack", "1トラック書き込み", 192, 208, 105, 25);
  BtnWriteAllTracks = MakeButton(page_, "BtnWriteAllTracks", "NSF構築", 176, 16, 107, 25);
  BtnWriteToRom = MakeButton(page_, "BtnWriteToRom", "ROMに書き込み", 288, 16, 97, 25);

  const QFont labelFont = FixedPitchFont(12);
  MakeLabel(page_, "Label1", QStringLiteral("トラック数:"), 8, 56, labelFont);
  LblR5TrackSum = MakeLabel(page_, "LblR5TrackSum", kNoValue, 80, 56, labelFont);
  MakeLabel(page_, "Label3", QStringLiteral("属性:"), 112, 56, labelFont);
  LblR5TrackProperty = MakeLabel(page_, "LblR5TrackProperty", kNoValue, 144, 56, labelFont);
  MakeLabel(page_, "Label2", QStringLiteral("トラック番号:"), 8, 72, labelFont);
  LblR5SelectTrack = MakeLabel(page_, "LblR5SelectTrack", kNoValue, 88, 72, labelFont);
  SetActionButtonsEnabled(false);

  connect(BtnR5NSFLoad, &QPushButton::clicked, this, &TForm1::BtnR5NSFLoadClick);
  connect(LBR5Track, &QListWidget::itemSelectionChanged, this, &TForm1::LBR5TrackClick);
  connect(BtnR5TrackDecode, &QPushButton::clicked, this, &TForm1::BtnR5TrackDecodeClick);
  connect(BtnDecodeModDef, &QPushButton::clicked, this, &TForm1::BtnDecodeModDefClick);
  connect(BtnAllTracksDecode, &QPushButton::clicked, this, &TForm1::BtnAllTracksDecodeClick);
  connect(BtnWriteTrack, &QPushButton::clicked, this, &TForm1::BtnWriteTrackClick);
  connect(BtnWriteAllTracks, &QPushButton::clicked, this, &TForm1::BtnWriteAllTracksClick);
  connect(BtnWriteToRom, &QPushButton::clicked, this, &TForm1::BtnWriteToRomClick);

  // Below the list and the edit box, in the margin of the window.
  LblWritten = new WrittenPathLine(page_, "LblWritten", QRect(8, 260, 382, 14));
  LblWritten->setFont(ProportionalFont(11));
  PressFocusedButtonOnReturn(this);
  connect(EditWriteAddress, &QLineEdit::returnPressed, BtnWriteTrack, &QPushButton::click);
  LBR5Track->installEventFilter(this);
  LBR5Track->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LBR5Track, &QListWidget::itemDoubleClicked, this, &TForm1::PlaySelectedTrack);
  connect(LBR5Track, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    FillTrackMenu(menu);
    menu.exec(LBR5Track->viewport()->mapToGlobal(at));
  });
}

TForm1::~TForm1() {
  // The player stops its output in its destructor, before the output it may own here goes.
  delete player_;
}

void TForm1::SetQuestions(UnsavedChangesQuestions& unsaved, OverwriteQuestions& overwrite) {
  unsaved_ = &unsaved;
  overwrite_ = &overwrite;
}

void TForm1::SetSoundOutput(SoundOutput& output) {
  delete player_;
  player_ = nullptr;
  output_ = &output;
}

void TForm1::SetEditorStarter(EditorStarter& editor) {
  delete player_;
  player_ = nullptr;
  editor_ = &editor;
}

void TForm1::FormCreate() {
  SelectFolderDialog1 = new FolderChooser(this, fileDialogs_);
  // The place the window had when it was last closed, or the designed place; either way
  // wholly on the screen that holds it, whatever its size and scale factor.
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  QPoint wanted = primary->geometry().topLeft() + QPoint(kDesignedLeft, kDesignedTop);
  const QVariant kept = QSettings().value(kPlaceKey);
  if (kept.canConvert<QPoint>()) wanted = kept.toPoint();
  const QScreen* screen = QGuiApplication::screenAt(wanted);
  if (screen == nullptr) screen = primary;
  const QSize frame = size() + QSize(kSideFrameAllowance, kFrameAllowance);
  move(KeepOnScreen(wanted, frame, screen->availableGeometry()));
}

QPoint KeepOnScreen(const QPoint& wanted, const QSize& frameSize, const QRect& area) {
  const int left =
      std::max(area.left(), std::min(wanted.x(), area.right() + 1 - frameSize.width()));
  const int top =
      std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - frameSize.height()));
  return {left, top};
}

void TForm1::SetDialogs(QDialog* buildDialog, QDialog* romDialog) {
  buildDialog_ = buildDialog;
  romDialog_ = romDialog;
}

void TForm1::BtnR5NSFLoadClick() {
  if (!MayDropChanges()) return;
  RunHandler(this, messages_, [this] {
    const std::optional<QString> path = fileDialogs_.OpenFile(this, OpenDialog1);
    if (path) LoadNsfFile(*path);
  });
}

void TForm1::LoadNsfFile(const QString& path) {
  RunHandler(this, messages_, [this, &path] {
    const Outcome opened = OpenNsf(ToPath(path));
    // A refused file leaves the NSF open until now as it was, playing and unsaved changes
    // included.
    if (!Tell(opened)) return;
    StopPlaying();
    nsfPath_ = path;
    fileDialogs_.Place().NsfOpened(path);
    SetUnsavedChanges(false);
    RefreshSoundMap();
    FillTrackList();
  });
}

QString TForm1::DroppedNsf(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty() &&
        QFileInfo(path).suffix().compare(QLatin1String("nsf"), Qt::CaseInsensitive) == 0)
      return path;
  }
  return {};
}

void TForm1::OpenDroppedFiles(const QMimeData& data) {
  const QString path = DroppedNsf(data);
  if (path.isEmpty() || !MayDropChanges()) return;
  LoadNsfFile(path);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedNsf(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  if (DroppedNsf(*event->mimeData()).isEmpty()) return;
  event->acceptProposedAction();
  OpenDroppedFiles(*event->mimeData());
}

bool TForm1::MayDropChanges() {
  if (!unsavedChanges_) return true;
  switch (unsaved_->AskToSave(this, QFileInfo(nsfPath_).fileName())) {
    case UnsavedAnswer::Save: return SaveAs();
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Cancel: return false;
  }
  return false;
}

bool TForm1::SaveAs() {
  bool saved = false;
  RunHandler(this, messages_, [this, &saved] {
    const std::optional<QString> nsfFile = fileDialogs_.SaveFile(this, SaveDialog1, nsfPath_);
    if (!nsfFile || !Tell(SaveNsfAs(ToPath(*nsfFile)))) return;
    nsfPath_ = *nsfFile;
    fileDialogs_.Place().NsfOpened(nsfPath_);
    SetUnsavedChanges(false);
    saved = true;
  });
  return saved;
}

void TForm1::SetUnsavedChanges(bool unsaved) {
  unsavedChanges_ = unsaved;
  UpdateTitle();
}

// "name.nsf* - Veltrano" while there are unsaved changes, as desktop editors write it.
void TForm1::UpdateTitle() {
  if (nsfPath_.isEmpty()) {
    setWindowTitle(kTitle);
  } else {
    setWindowTitle(QFileInfo(nsfPath_).fileName() + QStringLiteral("[*] - ") + kTitle);
  }
  setWindowModified(unsavedChanges_);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!MayDropChanges()) {
    event->ignore();
    return;
  }
  StopPlaying();
  QSettings().setValue(kPlaceKey, pos());
  event->accept();
}

void TForm1::FillTrackList() {
  LBR5Track->clear();
  SetLabelText(LblR5SelectTrack, kNoValue);
  const std::vector<ListedTrack> tracks = ListedTracks();
  SetLabelText(LblR5TrackSum, QString::number(tracks.size()));
  for (const ListedTrack& track : tracks) {
    auto* item = new QListWidgetItem(QLatin1Char('$') + ToQt(Hex4(track.address)), LBR5Track);
    item->setSizeHint(QSize(0, ListRowHeight(LBR5Track->font(), kTrackRowHeight)));
  }
  if (tracks.empty()) {
    SetActionButtonsEnabled(false);
    return;
  }
  SetActionButtonsEnabled(true);
  EditWriteAddress->setText(ToQt(Hex4(tracks.front().address)));
}

int TForm1::SelectedTrack() const {
  const QList<QListWidgetItem*> selected = LBR5Track->selectedItems();
  return selected.isEmpty() ? -1 : LBR5Track->row(selected.constFirst());
}

void TForm1::LBR5TrackClick() {
  RunHandler(this, messages_, [this] {
    const int i = SelectedTrack();
    if (i < 0) return;
    SetLabelText(LblR5SelectTrack, ToQt(TrackIndexText(i)));
    SetLabelText(LblR5TrackProperty, QString::fromUtf8(InfoOf(ListedTrackKind(i)).caption));
    if (soundMap_ != nullptr) soundMap_->SetSelectedTrack(i);
  });
}

void TForm1::BtnR5TrackDecodeClick() {
  RunHandler(this, messages_, [this] {
    const int i = SelectedTrack();
    if (i < 0) return;
    // Beside the NSF and its definitions file, where the user looks for it.
    const QString folder = QFileInfo(FromPath(LoadedNsfPath())).absolutePath();
    if (!ConfirmTextReplace(this, *overwrite_, ExportTrackWouldChange(i, ToPath(folder)))) return;
    if (Tell(ExportTrack(i, ToPath(folder)))) fileDialogs_.Place().ExportedTo(folder);
  });
}

void TForm1::BtnDecodeModDefClick() {
  RunHandler(this, messages_, [this] {
    const std::string fileName = ModDefFileName();
    if (!ConfirmTextReplace(this, *overwrite_, ExportModDefsWouldChange(fileName))) return;
    if (Tell(ExportModDefs(fileName)))
      fileDialogs_.Place().ExportedTo(QFileInfo(FromPath(fileName)).absolutePath());
  });
}

void TForm1::BtnAllTracksDecodeClick() {
  RunHandler(this, messages_, [this] {
    if (ListedTrackCount() == 0) return;
    const std::optional<QString> folder = SelectFolderDialog1->Execute();
    if (!folder) return;
    if (!ConfirmTextReplace(this, *overwrite_, ExportAllWouldChange(ToPath(*folder)))) return;
    if (Tell(ExportAll(ToPath(*folder)))) fileDialogs_.Place().ExportedTo(*folder);
  });
}

void TForm1::BtnWriteTrackClick() {
  RunHandler(this, messages_, [this] {
    const std::string address = ToStd(EditWriteAddress->text());
    if (!Tell(CheckWriteAddress(address))) return;
    const std::optional<QString> trackFile = fileDialogs_.OpenFile(this, OpenDialog2);
    if (!trackFile) return;
    const PreparedTrackWrite prepared = PrepareTrackWrite(address, ToPath(*trackFile));
    if (!Tell(prepared.outcome)) return;
    const WriteAnswer answer =
        ConfirmTrackWriteOrMove(this, *overwrite_, prepared.warning, prepared.listedTrack >= 0);
    if (answer == WriteAnswer::Cancel) return;
    if (answer == WriteAnswer::MoveToFreeSpace) {
      if (!MoveTrack(prepared.listedTrack, ToPath(*trackFile))) return;
    } else if (!Tell(CommitTrackWrite(prepared))) {
      return;
    }
    SetUnsavedChanges(true);
    RefreshSoundMap();
    SaveAs();
  });
}

// The track listed as `index` goes where it fits; the list and the edit box show its new
// address.
bool TForm1::MoveTrack(int index, const std::string& trackFile) {
  const PlacedTrack placed = PlaceTrackWhereItFits(index, trackFile, kSoundAreaEnd);
  if (!Tell(placed.outcome)) return false;
  FillTrackList();
  LBR5Track->setCurrentRow(index);
  EditWriteAddress->setText(ToQt(Hex4(placed.address)));
  return true;
}

bool TForm1::Tell(const Outcome& outcome) {
  if (!ShowOutcome(this, messages_, outcome)) return false;
  if (!outcome.written.empty()) LblWritten->SetPath(FromPath(outcome.written));
  return true;
}

QString TForm1::WrittenPath() const { return LblWritten->Path(); }

PlayerWindow& TForm1::EnsurePlayer() {
  if (player_ == nullptr) {
    if (output_ == nullptr) {
      ownOutput_ = std::make_unique<QtSoundOutput>();
      output_ = ownOutput_.get();
    }
    if (editor_ == nullptr) {
      ownEditor_ = std::make_unique<QtEditorStarter>();
      editor_ = ownEditor_.get();
    }
    player_ = new PlayerWindow(*output_, messages_, fileDialogs_, *editor_, this);
  }
  return *player_;
}

// Song N of an NSF plays listed track N-1.
void TForm1::PlaySelectedTrack() {
  const int i = SelectedTrack();
  if (i < 0) return;
  EnsurePlayer().Play(LoadedImage(), i + 1);
}

void TForm1::StopPlaying() {
  if (player_ != nullptr) player_->Stop();
}

void TForm1::ShowSoundMap() {
  if (soundMap_ == nullptr) soundMap_ = new SoundMapWindow(this);
  RefreshSoundMap();
  soundMap_->show();
  soundMap_->raise();
}

void TForm1::RefreshSoundMap() {
  if (soundMap_ == nullptr) return;
  soundMap_->Refresh(LoadedImage());
  soundMap_->SetSelectedTrack(SelectedTrack());
}

void TForm1::FillTrackMenu(QMenu& menu) {
  const bool selected = SelectedTrack() >= 0;
  const PlayerWindow& player = EnsurePlayer();
  QAction* play = menu.addAction(QStringLiteral("再生"), this, &TForm1::PlaySelectedTrack);
  play->setEnabled(selected && player.CanPlay());
  QAction* stop = menu.addAction(QStringLiteral("停止"), this, &TForm1::StopPlaying);
  stop->setEnabled(player.IsPlaying());
  menu.addSeparator();
  QAction* map = menu.addAction(QStringLiteral("サウンド領域マップ"), this, &TForm1::ShowSoundMap);
  map->setEnabled(!nsfPath_.isEmpty());
}

// Space in the track list plays the track, as a double-click does.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LBR5Track && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    PlaySelectedTrack();
    return true;
  }
  return QWidget::eventFilter(watched, event);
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
