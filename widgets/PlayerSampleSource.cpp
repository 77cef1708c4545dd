#include "widgets/PlayerSampleSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "play/ModelPlayer.h"
#include "play/NsfPlayer.h"
#include "widgets/SoundOutput.h"

namespace veltrano {

namespace {

// What one pull may take: enough for the sink's buffer, small enough for the stack.
constexpr size_t kPullFrames = 4096;

}  // namespace

PlayerSampleSource::PlayerSampleSource(QObject* parent)
    : QIODevice(parent), scope_(kScopeFrames, 0) {
  // Unbuffered: a mute or a stop reaches the very next pull, not one after a buffer.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

PlayerSampleSource::~PlayerSampleSource() = default;

void PlayerSampleSource::Play(ConstByteSpan image, int song, int startMs, bool model,
                              GameChoice game) {
  std::unique_ptr<SongPlayer> player;
  if (model)
    player = std::make_unique<ModelPlayer>(image, GameToPlay(image, game));
  else
    player = std::make_unique<NsfPlayer>(image);
  player->Start(song);
  if (startMs > 0) player->SeekTo(startMs);
  std::lock_guard lock(mutex_);
  player->MuteVoices(mutedVoices_);
  player_ = std::move(player);
  playing_ = true;
}

void PlayerSampleSource::ChangeSong(int song) {
  std::lock_guard lock(mutex_);
  if (!player_) return;
  player_->Start(song);
  playing_ = true;
}

void PlayerSampleSource::Stop() {
  std::lock_guard lock(mutex_);
  playing_ = false;
  std::fill(scope_.begin(), scope_.end(), std::int16_t{0});
}

void PlayerSampleSource::Resume() {
  std::lock_guard lock(mutex_);
  playing_ = player_ != nullptr && player_->Started();
}

void PlayerSampleSource::SeekTo(int milliseconds) {
  std::lock_guard lock(mutex_);
  if (player_) player_->SeekTo(std::max(milliseconds, 0));
}

void PlayerSampleSource::SeekToDriverFrame(int frame) {
  std::lock_guard lock(mutex_);
  if (player_) player_->SeekToDriverFrame(std::max(frame, 0));
}

std::string PlayerSampleSource::TakeFailure() {
  std::lock_guard lock(mutex_);
  return std::exchange(failure_, {});
}

int PlayerSampleSource::Song() const {
  std::lock_guard lock(mutex_);
  return player_ ? player_->Song() : 0;
}

bool PlayerSampleSource::Playing() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

bool PlayerSampleSource::HasImage() const {
  std::lock_guard lock(mutex_);
  return player_ != nullptr;
}

int PlayerSampleSource::SongCount() const {
  std::lock_guard lock(mutex_);
  return player_ ? player_->SongCount() : 0;
}

int PlayerSampleSource::PlayedMilliseconds() const {
  std::lock_guard lock(mutex_);
  return player_ ? player_->PlayedMilliseconds() : 0;
}

int PlayerSampleSource::HeardDriverFrame() const {
  std::lock_guard lock(mutex_);
  return player_ ? player_->HeardDriverFrame() : 0;
}

void PlayerSampleSource::MuteVoices(int mask) {
  std::lock_guard lock(mutex_);
  mutedVoices_ = mask & kAllVoicesMask;
  if (player_) player_->MuteVoices(mutedVoices_);
}

int PlayerSampleSource::MutedVoices() const {
  std::lock_guard lock(mutex_);
  return mutedVoices_;
}

std::vector<std::int16_t> PlayerSampleSource::ScopeSamples() const {
  std::lock_guard lock(mutex_);
  std::vector<std::int16_t> ordered(scope_.begin() + static_cast<std::ptrdiff_t>(scopeNext_),
                                    scope_.end());
  ordered.insert(ordered.end(), scope_.begin(),
                 scope_.begin() + static_cast<std::ptrdiff_t>(scopeNext_));
  return ordered;
}

qint64 PlayerSampleSource::bytesAvailable() const {
  const qint64 own = Playing() ? static_cast<qint64>(kPullFrames) * kBytesPerFrame : 0;
  return own + QIODevice::bytesAvailable();
}

qint64 PlayerSampleSource::readData(char* data, qint64 maxSize) {
  std::lock_guard lock(mutex_);
  if (!playing_ || !player_ || maxSize < kBytesPerFrame) return 0;
  const size_t frames = std::min(kPullFrames, static_cast<size_t>(maxSize / kBytesPerFrame));
  std::int16_t stereo[kPullFrames * kOutputChannels];
  try {
    player_->Render(std::span(stereo, frames * kOutputChannels));
  } catch (const std::exception& error) {
    // The sink's thread is no place for an error: the song stops, and the window tells why.
    playing_ = false;
    failure_ = error.what();
    return 0;
  }
  std::memcpy(data, stereo, frames * kBytesPerFrame);
  KeepForScope(stereo, frames);
  return static_cast<qint64>(frames) * kBytesPerFrame;
}

qint64 PlayerSampleSource::writeData(const char*, qint64) { return -1; }

void PlayerSampleSource::KeepForScope(const std::int16_t* stereo, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    scope_[scopeNext_] = static_cast<std::int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
    scopeNext_ = (scopeNext_ + 1) % scope_.size();
  }
}

}  // namespace veltrano
