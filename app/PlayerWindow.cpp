#include "app/PlayerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "play/NsfPlayer.h"
#include "play/PlayMessages.h"
#include "sound/NsfHeader.h"
#include "widgets/Fonts.h"
#include "widgets/HandlerMessages.h"
#include "widgets/MessageBoxes.h"
#include "widgets/Oscilloscope.h"
#include "widgets/PlayerSampleSource.h"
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
    {"ChkMuteSquare1", "矩形波1", kSquare1Bit},  {"ChkMuteSquare2", "矩形波2", kSquare2Bit},
    {"ChkMuteTriangle", "三角波", kTriangleBit}, {"ChkMuteNoise", "ノイズ", kNoiseBit},
    {"ChkMuteDpcm", "DPCM", kDpcmBit},
};
static_assert(std::size(kMuteButtons) == kVoiceCount);

// About 30 pictures a second: the scope follows the music without loading the machine.
constexpr int kRepaintMs = 33;

}  // namespace

QString PlayTimeText(int milliseconds) {
  const int seconds = std::max(milliseconds, 0) / 1000;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

PlayerWindow::PlayerWindow(SoundOutput& output, MessageBoxes& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), output_(output), messages_(messages) {
  setObjectName(QStringLiteral("PlayerWindow"));
  setWindowTitle(QStringLiteral("再生"));
  setFont(ProportionalFont(12));
  source_ = new PlayerSampleSource(this);
  timer_ = new QTimer(this);
  timer_->setInterval(kRepaintMs);
  page_ = new QWidget(this);
  CreateControls();
  ScrollLaidOutPageWhenLarger(*this, *page_);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  connect(SpinSong, &QSpinBox::valueChanged, this, [this](int song) { SpinSongChanged(song); });
  connect(BtnPlay, &QPushButton::clicked, this, [this] { BtnPlayClick(); });
  // A step of the spin box plays the song it lands on, as choosing it there does.
  connect(BtnPrevSong, &QPushButton::clicked, SpinSong, &QSpinBox::stepDown);
  connect(BtnNextSong, &QPushButton::clicked, SpinSong, &QSpinBox::stepUp);
  for (QCheckBox* button : muteButtons_)
    connect(button, &QCheckBox::toggled, this, [this] { MuteButtonClick(); });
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
  BtnPrevSong = new QPushButton(QStringLiteral("前の曲"), page_);
  BtnPrevSong->setObjectName(QStringLiteral("BtnPrevSong"));
  top->addWidget(BtnPrevSong);
  BtnPlay = new QPushButton(QStringLiteral("再生"), page_);
  BtnPlay->setObjectName(QStringLiteral("BtnPlay"));
  top->addWidget(BtnPlay);
  BtnNextSong = new QPushButton(QStringLiteral("次の曲"), page_);
  BtnNextSong->setObjectName(QStringLiteral("BtnNextSong"));
  top->addWidget(BtnNextSong);

  auto* mutes = new QHBoxLayout;
  mutes->addWidget(new QLabel(QStringLiteral("ミュート"), page_));
  for (size_t i = 0; i < muteButtons_.size(); ++i) {
    muteButtons_[i] = new QCheckBox(QString::fromUtf8(kMuteButtons[i].caption), page_);
    muteButtons_[i]->setObjectName(QString::fromUtf8(kMuteButtons[i].name));
    mutes->addWidget(muteButtons_[i]);
  }
  mutes->addStretch();

  Scope = new Oscilloscope(page_);
  Scope->setObjectName(QStringLiteral("Scope"));
  LblStatus = new QLabel(page_);
  LblStatus->setObjectName(QStringLiteral("LblStatus"));
  LblStatus->hide();

  auto* layout = new QVBoxLayout(page_);
  layout->addLayout(top);
  layout->addLayout(mutes);
  layout->addWidget(Scope, 1);
  layout->addWidget(LblStatus);
}

bool PlayerWindow::Play(const Bytes& image, int song) {
  if (const QString why = output_.Unavailable(); !why.isEmpty()) {
    ShowUnavailable(why);
    return false;
  }
  bool started = false;
  RunHandler(this, messages_, [&] {
    source_->Play(image, song);
    started = true;
  });
  if (!started) return false;
  for (QWidget* control : {static_cast<QWidget*>(SpinSong), static_cast<QWidget*>(BtnPlay),
                           static_cast<QWidget*>(BtnPrevSong), static_cast<QWidget*>(BtnNextSong)})
    control->setEnabled(true);
  // The timer runs and the scope stays flat: the line says why, without a box to close.
  LblStatus->setText(QString::fromUtf8(kMsgNoSoundDriver));
  LblStatus->setVisible(!NsfHasDriverCode(image));
  {
    const QSignalBlocker blocker(SpinSong);
    SpinSong->setRange(1, source_->SongCount());
    SpinSong->setValue(song);
  }
  show();
  raise();
  return StartOutput();
}

void PlayerWindow::Stop() {
  output_.Stop();
  source_->Stop();
  timer_->stop();
  TimerTick();
}

void PlayerWindow::ShowPlayState() {
  BtnPlay->setText(IsPlaying() ? QStringLiteral("停止") : QStringLiteral("再生"));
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
  if (changed) StartOutput();
}

void PlayerWindow::BtnPlayClick() {
  if (IsPlaying()) {
    Stop();
    return;
  }
  SpinSongChanged(SpinSong->value());
}

void PlayerWindow::MuteButtonClick() {
  int mask = 0;
  for (size_t i = 0; i < muteButtons_.size(); ++i)
    if (muteButtons_[i]->isChecked()) mask |= kMuteButtons[i].voiceBit;
  source_->MuteVoices(mask);
}

void PlayerWindow::TimerTick() {
  LblTime->setText(PlayTimeText(source_->PlayedMilliseconds()));
  Scope->SetSamples(source_->ScopeSamples());
  // A song that came to its end stops without the button.
  ShowPlayState();
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  Stop();
  event->accept();
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Space:
      // Space plays or stops from anywhere in the window, as the button does.
      if (BtnPlay->isEnabled()) BtnPlayClick();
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
