#include "app/PlayerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "files/Operations.h"
#include "model/SongLength.h"
#include "play/NsfPlayer.h"
#include "play/PlayMessages.h"
#include "sound/NsfHeader.h"
#include "sound/Numbers.h"
#include "widgets/BuildWatch.h"
#include "widgets/EditorStarter.h"
#include "widgets/FileDialogs.h"
#include "widgets/Fonts.h"
#include "widgets/HandlerMessages.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NoteView.h"
#include "widgets/Oscilloscope.h"
#include "widgets/PlayerSampleSource.h"
#include "widgets/QtText.h"
#include "widgets/ScreenFit.h"
#include "widgets/SoundOutput.h"

namespace veltrano {

namespace {

struct MuteButton {
  const char* name;
  const char* caption;
  int voiceBit;
};
constexpr MuteButton kMuteButtons[] = {
    {"ChkMuteSquare1", kChannelCaptions[0], kSquare1Bit},
    {"ChkMuteSquare2", kChannelCaptions[1], kSquare2Bit},
    {"ChkMuteTriangle", kChannelCaptions[kTriangleChannel], kTriangleBit},
    {"ChkMuteNoise", kChannelCaptions[kNoiseChannel], kNoiseBit},
    {"ChkMuteDpcm", "DPCM", kDpcmBit},
};
static_assert(std::size(kMuteButtons) == kVoiceCount);

// About 30 pictures a second: the scope follows the music without loading the machine.
constexpr int kRepaintMs = 33;

// The slider's reach until a song plays longer: songs do not say how long they are.
constexpr int kSliderSeconds = 180;

constexpr FileDialogSetup OpenListDialog{"OpenListDialog", "トラックリストファイル(*.txt)|*.txt",
                                         ""};
constexpr FileDialogSetup SaveBuildDialog{"SaveBuildDialog", "NSFファイル(*.nsf)|*.nsf", "nsf"};

// The game box's entries, in the order of Game.
constexpr const char* kGameCaptions[] = {"ロックマン3", "ロックマン4", "ロックマン5",
                                         "ロックマン6"};
static_assert(static_cast<int>(Game::Rockman6) + 1 == std::size(kGameCaptions));

constexpr int kFileRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;

// m:ss.ss of a number of the game's frames.
QString SecondsText(int frames) {
  const double seconds = SecondsOfFrames(frames);
  const int whole = static_cast<int>(seconds);
  return QStringLiteral("%1:%2")
      .arg(whole / 60)
      .arg(seconds - whole / 60 * 60, 5, 'f', 2, QLatin1Char('0'));
}

QString ClockNow() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

// One line of the error list, with the place it is about.
QListWidgetItem* ErrorLine(const Message& message) {
  auto* item = new QListWidgetItem(QString::fromStdString(message.OneLine()));
  item->setToolTip(item->text());  // a long line is cut in the list
  item->setData(kFileRole, FromPath(message.file));
  item->setData(kLineRole, message.line);
  return item;
}

// A control under the name the tests find it by, put at the end of row.
template <typename Control>
Control* Placed(QBoxLayout* row, Control* control, const char* name) {
  control->setObjectName(QString::fromUtf8(name));
  row->addWidget(control);
  return control;
}

}  // namespace

QString PlayTimeText(int milliseconds) {
  const int seconds = std::max(milliseconds, 0) / 1000;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

PlayerWindow::PlayerWindow(SoundOutput& output, MessageBoxes& messages, FileDialogs& fileDialogs,
                           EditorStarter& editor, QWidget* parent)
    : QWidget(parent, Qt::Window),
      output_(output),
      messages_(messages),
      fileDialogs_(fileDialogs),
      editor_(editor) {
  setObjectName(QStringLiteral("PlayerWindow"));
  setWindowTitle(QStringLiteral("再生[*]"));
  setFont(ProportionalFont(12));
  source_ = new PlayerSampleSource(this);
  timer_ = new QTimer(this);
  timer_->setInterval(kRepaintMs);
  buildWatch_ = new BuildWatch(this);
  buildWatch_->built = [this](const ListFileBuild& round) { BuildRoundDone(round); };
  page_ = new QWidget(this);
  CreateControls();
  ScrollLaidOutPageWhenLarger(*this, *page_);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  connect(SpinSong, &QSpinBox::valueChanged, this, [this](int song) { SpinSongChanged(song); });
  SpinSong->installEventFilter(this);
  connect(BtnPlay, &QPushButton::clicked, this, [this] { BtnPlayClick(); });
  // A step of the spin box plays the song it lands on, as choosing it there does.
  connect(BtnPrevSong, &QPushButton::clicked, SpinSong, &QSpinBox::stepDown);
  connect(BtnNextSong, &QPushButton::clicked, SpinSong, &QSpinBox::stepUp);
  // The program moves the slider with its signals blocked: what comes is the user's.
  connect(SliderPosition, &QSlider::valueChanged, this, [this] {
    if (!SliderPosition->isSliderDown()) SliderPositionMoved();
  });
  connect(SliderPosition, &QSlider::sliderReleased, this, [this] { SliderPositionMoved(); });
  for (QCheckBox* button : muteButtons_)
    connect(button, &QCheckBox::toggled, this, [this] { MuteButtonClick(); });
  connect(ChkModel, &QCheckBox::clicked, this, [this] { ChkModelClick(); });
  connect(CmbGame, &QComboBox::currentIndexChanged, this, [this] { CmbGameChanged(); });
  NoteView->selectionChanged = [this] { NoteSelectionChanged(); };
  NoteView->noteActivated = [this] { BtnPlayFromNoteClick(); };
  connect(BtnPlayFromNote, &QPushButton::clicked, this, [this] { BtnPlayFromNoteClick(); });
  connect(ChkAutoBuild, &QCheckBox::clicked, this, [this] { ChkAutoBuildClick(); });
  connect(BtnChooseList, &QPushButton::clicked, this, [this] { BtnChooseListClick(); });
  connect(BtnAB, &QPushButton::clicked, this, [this] { BtnABClick(); });
  connect(BtnSaveBuild, &QPushButton::clicked, this, [this] { BtnSaveBuildClick(); });
  connect(ListBuildErrors, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ListBuildErrorsActivated(item); });
  connect(EditEditorCommand, &QLineEdit::editingFinished, this,
          [this] { EditEditorCommandFinished(); });
}

PlayerWindow::~PlayerWindow() { output_.Stop(); }

void PlayerWindow::CreateControls() {
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("曲番号"), page_));
  SpinSong = new QSpinBox(page_);
  SpinSong->setObjectName(QStringLiteral("SpinSong"));
  SpinSong->setRange(1, 1);
  top->addWidget(SpinSong);
  LblTime = new QLabel(PlayTimeText(0), page_);
  LblTime->setObjectName(QStringLiteral("LblTime"));
  LblTime->setFont(FixedPitchFont(13));
  top->addWidget(LblTime);
  top->addStretch();
  BtnPrevSong = Placed(top, new QPushButton(QStringLiteral("前の曲"), page_), "BtnPrevSong");
  BtnPlay = Placed(top, new QPushButton(QStringLiteral("再生"), page_), "BtnPlay");
  BtnNextSong = Placed(top, new QPushButton(QStringLiteral("次の曲"), page_), "BtnNextSong");

  SliderPosition = new QSlider(Qt::Horizontal, page_);
  SliderPosition->setObjectName(QStringLiteral("SliderPosition"));
  SliderPosition->setRange(0, kSliderSeconds);
  SliderPosition->setPageStep(10);
  LblLength = new QLabel(page_);
  LblLength->setObjectName(QStringLiteral("LblLength"));
  // Room for the longest text from the start: a song's length must not widen the window.
  LblLength->setMinimumWidth(LblLength->fontMetrics().horizontalAdvance(
      QStringLiteral("イントロ 00:00.00 + ループ 00:00.00")));

  auto* mutes = new QHBoxLayout;
  mutes->addWidget(new QLabel(QStringLiteral("ミュート"), page_));
  for (size_t i = 0; i < muteButtons_.size(); ++i) {
    muteButtons_[i] = new QCheckBox(QString::fromUtf8(kMuteButtons[i].caption), page_);
    muteButtons_[i]->setObjectName(QString::fromUtf8(kMuteButtons[i].name));
    mutes->addWidget(muteButtons_[i]);
  }
  mutes->addStretch();
  ChkModel = new QCheckBox(QStringLiteral("モデルで再生"), page_);
  ChkModel->setObjectName(QStringLiteral("ChkModel"));
  ChkModel->setToolTip(QStringLiteral(
      "NSFのドライバではなく、Veltranoのサウンドドライバと音源のモデルで鳴らします"));
  mutes->addWidget(ChkModel);
  CmbGame = Placed(mutes, new QComboBox(page_), "CmbGame");
  for (const char* caption : kGameCaptions) CmbGame->addItem(QString::fromUtf8(caption));
  CmbGame->setToolTip(QStringLiteral("モデルで鳴らし、長さと音符を求めるサウンドドライバのゲーム"));

  NoteView = new veltrano::NoteView(page_);
  NoteView->setObjectName(QStringLiteral("NoteView"));
  auto* note = new QHBoxLayout;
  LblNote = Placed(note, new QLabel(page_), "LblNote");
  LblNote->setFont(FixedPitchFont(12));
  note->addStretch();
  BtnPlayFromNote =
      Placed(note, new QPushButton(QStringLiteral("ここから再生"), page_), "BtnPlayFromNote");
  BtnPlayFromNote->setEnabled(false);

  Scope = new Oscilloscope(page_);
  Scope->setObjectName(QStringLiteral("Scope"));
  LblStatus = new QLabel(page_);
  LblStatus->setObjectName(QStringLiteral("LblStatus"));
  // Its room is kept while hidden: a line that comes later must not push the window's
  // controls under a scroll bar.
  QSizePolicy keepRoom = LblStatus->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  LblStatus->setSizePolicy(keepRoom);
  LblStatus->hide();

  auto* layout = new QVBoxLayout(page_);
  layout->addLayout(top);
  auto* position = new QHBoxLayout;
  position->addWidget(SliderPosition, 1);
  position->addWidget(LblLength);
  layout->addLayout(position);
  layout->addLayout(mutes);
  layout->addWidget(NoteView);
  layout->addLayout(note);
  layout->addWidget(Scope, 1);
  layout->addLayout(CreateBuildControls());
  layout->addWidget(LblStatus);
}

QLayout* PlayerWindow::CreateBuildControls() {
  auto* list = new QHBoxLayout;
  ChkAutoBuild = Placed(list, new QCheckBox(QStringLiteral("自動ビルド"), page_), "ChkAutoBuild");
  EditListFile = new QLineEdit(page_);
  EditListFile->setObjectName(QStringLiteral("EditListFile"));
  EditListFile->setReadOnly(true);
  list->addWidget(EditListFile, 1);
  BtnChooseList = Placed(list, new QPushButton(QStringLiteral("リストファイル読み込み"), page_),
                         "BtnChooseList");

  auto* build = new QHBoxLayout;
  ChkSamePosition =
      Placed(build, new QCheckBox(QStringLiteral("同じ位置から"), page_), "ChkSamePosition");
  BtnAB = new QPushButton(QStringLiteral("A/B"), page_);
  BtnAB->setObjectName(QStringLiteral("BtnAB"));
  BtnAB->setEnabled(false);
  build->addWidget(BtnAB);
  LblHeard = Placed(build, new QLabel(page_), "LblHeard");
  build->addStretch();
  BtnSaveBuild = new QPushButton(QStringLiteral("ビルド結果を保存"), page_);
  BtnSaveBuild->setObjectName(QStringLiteral("BtnSaveBuild"));
  BtnSaveBuild->setEnabled(false);
  build->addWidget(BtnSaveBuild);

  auto* editor = new QHBoxLayout;
  editor->addWidget(new QLabel(QStringLiteral("エディタ"), page_));
  EditEditorCommand = new QLineEdit(page_);
  EditEditorCommand->setObjectName(QStringLiteral("EditEditorCommand"));
  EditEditorCommand->setText(QSettings().value(QLatin1String(kEditorCommandKey)).toString());
  const QString fromEnvironment = EditorCommandFromEnvironment();
  EditEditorCommand->setPlaceholderText(
      fromEnvironment.isEmpty() ? QStringLiteral("既定のアプリケーション") : fromEnvironment);
  editor->addWidget(EditEditorCommand, 1);

  LblBuildState = new QLabel(page_);
  LblBuildState->setObjectName(QStringLiteral("LblBuildState"));
  ListBuildErrors = new QListWidget(page_);
  ListBuildErrors->setObjectName(QStringLiteral("ListBuildErrors"));
  ListBuildErrors->setFont(FixedPitchFont(12));
  ListBuildErrors->setMaximumHeight(ListBuildErrors->fontMetrics().height() * 6);

  auto* layout = new QVBoxLayout;
  layout->addLayout(list);
  layout->addLayout(build);
  layout->addLayout(editor);
  layout->addWidget(LblBuildState);
  layout->addWidget(ListBuildErrors);
  ShowHeard();
  return layout;
}

bool PlayerWindow::Play(const Bytes& image, int song) {
  // An image without driver code sounds only through the model; one with the game's driver
  // plays through the emulator until the user switches.
  ChkModel->setChecked(!NsfHasDriverCode(image));
  {
    // A new image is the image's own game's until the user says otherwise.
    const QSignalBlocker blocker(CmbGame);
    CmbGame->setCurrentIndex(static_cast<int>(GameToPlay(image, std::nullopt)));
  }
  if (!Reload(image, song, 0, true)) return false;
  loaded_ = image;
  hearingBuild_ = false;
  ShowHeard();
  show();
  raise();
  return true;
}

bool PlayerWindow::Reload(const Bytes& image, int song, int startMs, bool play) {
  if (const QString why = output_.Unavailable(); !why.isEmpty()) {
    ShowUnavailable(why);
    return false;
  }
  bool started = false;
  RunHandler(this, messages_, [&] {
    source_->Play(image, song, startMs, ChkModel->isChecked(), ChosenGame());
    started = true;
  });
  if (!started) return false;
  for (QWidget* control : {static_cast<QWidget*>(SpinSong), static_cast<QWidget*>(BtnPlay),
                           static_cast<QWidget*>(BtnPrevSong), static_cast<QWidget*>(BtnNextSong)})
    control->setEnabled(true);
  // The timer runs and the scope stays flat: the line says why, without a box to close.
  LblStatus->setText(QString::fromUtf8(kMsgNoSoundDriver));
  LblStatus->setVisible(!ChkModel->isChecked() && !NsfHasDriverCode(image));
  {
    const QSignalBlocker blocker(SpinSong);
    SpinSong->setRange(1, source_->SongCount());
    SpinSong->setValue(source_->Song());
  }
  ShowSong(image, source_->Song());
  if (play) return StartOutput();
  Stop();
  return true;
}

Game PlayerWindow::ChosenGame() const { return static_cast<Game>(CmbGame->currentIndex()); }

void PlayerWindow::ShowSong(const Bytes& image, int song) {
  if (image != notesImage_ || song != notesSong_ || ChosenGame() != notesGame_)
    ShowNotes(image, song);
  ShowSongLength(notesLength_);
}

void PlayerWindow::ShowNotes(const Bytes& image, int song) {
  notesImage_ = image;
  notesSong_ = song;
  notesGame_ = ChosenGame();
  SongNotesOutcome notes = ListImageSongNotes(image, song, notesGame_);
  notesTrack_ = notes.track;
  notesLength_ = notes.song.length;
  if (notes.outcome.Refused()) {
    NoteView->ShowMessage(QString::fromStdString(notes.outcome.refusal.OneLine()));
    return;
  }
  // The loop's line stands where its first note is heard, at the start of that note's bar.
  const SongLength& length = notes.song.length;
  const int loopFrame = length.kind == SongLength::Kind::Loops ? length.intro + 1 : -1;
  NoteView->SetNotes(std::move(notes.song.notes), std::move(notes.lines), loopFrame);
}

void PlayerWindow::ShowSongLength(const SongLength& length) {
  int reach = kSliderSeconds;
  switch (length.kind) {
    case SongLength::Kind::Loops:
      LblLength->setText(QStringLiteral("イントロ %1 + ループ %2")
                             .arg(SecondsText(length.intro), SecondsText(length.loop)));
      reach = static_cast<int>(SecondsOfFrames(length.intro + 2 * length.loop)) + 1;
      break;
    case SongLength::Kind::Ends:
      LblLength->setText(QStringLiteral("長さ %1").arg(SecondsText(length.end)));
      reach = static_cast<int>(SecondsOfFrames(length.end)) + 1;
      break;
    case SongLength::Kind::NoEnd: LblLength->clear(); break;
  }
  // The image's own driver code may not be the games' driver: through the emulator the
  // slider keeps its usual reach as well.
  if (!ChkModel->isChecked()) reach = std::max(reach, kSliderSeconds);
  const QSignalBlocker blocker(SliderPosition);
  SliderPosition->setMaximum(std::max(reach, 1));
}

void PlayerWindow::Stop() {
  output_.Stop();
  source_->Stop();
  timer_->stop();
  TimerTick();
}

void PlayerWindow::ShowPlayState() {
  BtnPlay->setText(IsPlaying() ? QStringLiteral("一時停止") : QStringLiteral("再生"));
}

bool PlayerWindow::CanPlay() const { return output_.Unavailable().isEmpty(); }

bool PlayerWindow::IsPlaying() const { return source_->Playing(); }

// Choosing a song plays it, also after the stop button.
void PlayerWindow::SpinSongChanged(int song) {
  if (!source_->HasImage()) return;
  bool changed = false;
  RunHandler(this, messages_, [&] {
    source_->ChangeSong(song);
    changed = true;
  });
  if (!changed) return;
  ShowSong(HeardImage(), song);
  StartOutput();
}

void PlayerWindow::BtnPlayClick() {
  if (IsPlaying()) {
    Stop();
    return;
  }
  if (SpinSong->value() != source_->Song()) {
    SpinSongChanged(SpinSong->value());
    return;
  }
  source_->Resume();
  StartOutput();
}

void PlayerWindow::SliderPositionMoved() {
  if (!source_->HasImage()) return;
  RunHandler(this, messages_, [&] { source_->SeekTo(SliderPosition->value() * 1000); });
  // What the sink holds is of the old time.
  if (IsPlaying()) StartOutput();
  ShowPosition(source_->PlayedMilliseconds());
}

void PlayerWindow::MuteButtonClick() {
  int mask = 0;
  for (size_t i = 0; i < muteButtons_.size(); ++i)
    if (muteButtons_[i]->isChecked()) mask |= kMuteButtons[i].voiceBit;
  source_->MuteVoices(mask);
}

void PlayerWindow::TimerTick() {
  if (const std::string failure = source_->TakeFailure(); !failure.empty()) {
    LblStatus->setText(QString::fromStdString(failure));
    LblStatus->show();
  }
  ShowPosition(source_->PlayedMilliseconds());
  NoteView->SetPosition(source_->HeardDriverFrame());
  Scope->SetSamples(source_->ScopeSamples());
  // A song that came to its end stops without the button.
  ShowPlayState();
}

void PlayerWindow::ShowPosition(int milliseconds) {
  LblTime->setText(PlayTimeText(milliseconds));
  if (SliderPosition->isSliderDown()) return;
  const QSignalBlocker blocker(SliderPosition);
  const int seconds = milliseconds / 1000;
  // A song that plays on past the slider's end makes it a minute longer.
  if (seconds > SliderPosition->maximum()) SliderPosition->setMaximum((seconds / 60 + 1) * 60);
  SliderPosition->setValue(seconds);
}

void PlayerWindow::ChkAutoBuildClick() {
  if (!ChkAutoBuild->isChecked()) {
    buildWatch_->Stop();
    return;
  }
  QString list = EditListFile->text();
  if (list.isEmpty()) list = FromPath(LastTrackListPath());
  if (list.isEmpty()) {
    const std::optional<QString> chosen = fileDialogs_.OpenFile(this, OpenListDialog);
    if (chosen) list = *chosen;
  }
  if (list.isEmpty()) {
    ChkAutoBuild->setChecked(false);
    return;
  }
  EditListFile->setText(list);
  StartBuildWatch(ToPath(list));
}

void PlayerWindow::BtnChooseListClick() {
  const std::optional<QString> chosen = fileDialogs_.OpenFile(this, OpenListDialog);
  if (!chosen) return;
  EditListFile->setText(*chosen);
  if (ChkAutoBuild->isChecked()) StartBuildWatch(ToPath(*chosen));
}

void PlayerWindow::StartBuildWatch(const std::string& listPath) {
  try {
    buildWatch_->Start(listPath);
  } catch (const std::system_error& error) {
    ChkAutoBuild->setChecked(false);
    messages_.ShowError(this, QString::fromLocal8Bit(error.what()));
  }
}

void PlayerWindow::BuildRoundDone(const ListFileBuild& round) {
  ListBuildErrors->clear();
  if (round.outcome.Refused()) ListBuildErrors->addItem(ErrorLine(round.outcome.refusal));
  for (const Message& warning : round.outcome.warnings)
    ListBuildErrors->addItem(ErrorLine(warning));
  if (round.outcome.Refused()) {
    // The last good build plays on: the user hears what worked while mending the file.
    LblBuildState->setText(ClockNow() + QStringLiteral(" ビルドできませんでした"));
    return;
  }
  LblBuildState->setText(ClockNow() + QStringLiteral(" ビルドしました"));
  build_ = BuiltImage();
  buildUnsaved_ = true;
  setWindowModified(true);
  const int startMs = ChkSamePosition->isChecked() ? source_->PlayedMilliseconds() : 0;
  hearingBuild_ = true;
  ShowHeard();
  // Without a sound device the loop still builds and lists errors; the device's absence was
  // told once, not at every save.
  if (CanPlay()) Reload(build_, SongOf(build_), startMs, true);
  show();
}

void PlayerWindow::ChkModelClick() {
  if (!source_->HasImage()) return;
  Reload(HeardImage(), SongOf(HeardImage()), source_->PlayedMilliseconds(), IsPlaying());
}

void PlayerWindow::CmbGameChanged() {
  if (!source_->HasImage()) return;
  // The emulator runs the image's own driver: only what the model measures changes.
  if (!ChkModel->isChecked()) {
    ShowSong(HeardImage(), source_->Song());
    return;
  }
  Reload(HeardImage(), SongOf(HeardImage()), source_->PlayedMilliseconds(), IsPlaying());
}

void PlayerWindow::NoteSelectionChanged() {
  const int chosen = NoteView->Selected();
  BtnPlayFromNote->setEnabled(chosen >= 0);
  if (chosen < 0) {
    LblNote->clear();
    return;
  }
  const SongNote& note = NoteView->Notes()[static_cast<size_t>(chosen)];
  QStringList parts;
  if (notesTrack_ >= 0) parts << QStringLiteral("トラック ") + ToQt(TrackIndexText(notesTrack_));
  if (const int line = NoteView->LineOf(chosen); line > 0)
    parts << QStringLiteral("%1行目").arg(line);
  parts << QStringLiteral("%1 %2  %3から")
               .arg(QString::fromUtf8(kChannelCaptions[static_cast<size_t>(note.channel)]),
                    ToQt(PitchName(note.channel, note.key)), SecondsText(note.frame));
  LblNote->setText(parts.join(QStringLiteral("  ")));
}

void PlayerWindow::BtnPlayFromNoteClick() {
  const int chosen = NoteView->Selected();
  if (chosen < 0 || !source_->HasImage()) return;
  const int frame = NoteView->Notes()[static_cast<size_t>(chosen)].frame;
  RunHandler(this, messages_, [&] { source_->SeekToDriverFrame(frame); });
  source_->Resume();
  // What the sink holds is of the old time.
  StartOutput();
  TimerTick();
}

void PlayerWindow::BtnABClick() {
  if (build_.empty()) return;
  const int atMs = source_->PlayedMilliseconds();
  const bool playing = IsPlaying();
  hearingBuild_ = !hearingBuild_;
  ShowHeard();
  Reload(HeardImage(), SongOf(HeardImage()), atMs, playing);
}

// The song heard so far, or the last of an image with fewer songs.
int PlayerWindow::SongOf(const Bytes& image) const {
  return std::clamp(source_->Song(), 1, std::max(SongCountOf(image), 1));
}

void PlayerWindow::ShowHeard() {
  BtnAB->setEnabled(!build_.empty());
  BtnSaveBuild->setEnabled(!build_.empty());
  LblHeard->setText(hearingBuild_ ? QStringLiteral("B: ビルド結果")
                                  : QStringLiteral("A: 読み込んだNSF"));
}

void PlayerWindow::BtnSaveBuildClick() {
  if (build_.empty()) return;
  RunHandler(this, messages_, [this] {
    const QString proposed =
        FromPath(std::filesystem::path(buildWatch_->ListPath()).replace_extension(".nsf").string());
    const std::optional<QString> fileName = fileDialogs_.SaveFile(this, SaveBuildDialog, proposed);
    if (!fileName) return;
    if (!ShowOutcome(this, messages_, SaveBytesAs(ToPath(*fileName), build_))) return;
    buildUnsaved_ = false;
    setWindowModified(false);
  });
}

void PlayerWindow::ListBuildErrorsActivated(QListWidgetItem* item) {
  const QString file = item->data(kFileRole).toString();
  if (file.isEmpty()) return;
  if (!editor_.Open(file, item->data(kLineRole).toInt()))
    messages_.ShowMessage(this,
                          QStringLiteral("エディタを起動できませんでした: ") + EditorCommand());
}

void PlayerWindow::EditEditorCommandFinished() {
  QSettings().setValue(QLatin1String(kEditorCommandKey), EditEditorCommand->text().trimmed());
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  Stop();
  // Closing ends the loop: saves no longer start a song the user has put away.
  buildWatch_->Stop();
  ChkAutoBuild->setChecked(false);
  event->accept();
}

// The song box takes every key it is given; Space and B are the window's there too, as no
// song number holds them.
bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SpinSong && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_B) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Space:
      // Space plays or pauses from anywhere in the window, as the button does.
      if (BtnPlay->isEnabled()) BtnPlayClick();
      return;
    case Qt::Key_B:
      // One key for A/B, as the button: the ear compares best without a look at the mouse.
      if (BtnAB->isEnabled()) BtnABClick();
      return;
    default: QWidget::keyPressEvent(event);
  }
}

// Restarting the sink drops what it had buffered of the previous song.
bool PlayerWindow::StartOutput() {
  if (!output_.Start(source_)) {
    source_->Stop();
    ShowUnavailable(QString::fromUtf8(kMsgNoAudioDevice));
    return false;
  }
  timer_->start();
  ShowPlayState();
  return true;
}

void PlayerWindow::ShowUnavailable(const QString& why) {
  for (QWidget* control : {static_cast<QWidget*>(SpinSong), static_cast<QWidget*>(BtnPlay),
                           static_cast<QWidget*>(BtnPrevSong), static_cast<QWidget*>(BtnNextSong)})
    control->setEnabled(false);
  ShowPlayState();
  LblStatus->setText(why);
  LblStatus->show();
  messages_.ShowMessage(this, why);
}

}  // namespace veltrano
