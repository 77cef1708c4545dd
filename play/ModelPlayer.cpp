#include "play/ModelPlayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "files/Messages.h"
#include "play/NsfPlayer.h"
#include "sound/Errors.h"
#include "sound/NsfHeader.h"

namespace veltrano {

namespace {

// One NTSC frame of the CPU: 29780.5 cycles, so two frames are 59561 half-cycles.
constexpr std::int64_t kHalfCyclesPerFrame = 59561;

static_assert(kApuSampleRate == kSampleRate);

std::int64_t OutputFramesOf(int milliseconds) {
  return static_cast<std::int64_t>(milliseconds) * kSampleRate / 1000;
}

}  // namespace

ModelPlayer::ModelPlayer(ConstByteSpan image, Game game)
    : image_(image.begin(), image.end()), game_(game), songCount_(SongCountOf(image)) {}

ModelPlayer::~ModelPlayer() = default;

void ModelPlayer::Restart() {
  driver_ = std::make_unique<DriverModel>(image_, game_);
  apu_ = std::make_unique<Apu>();
  apu_->MuteVoices(mutedVoices_);
  pending_.clear();
  pendingNext_ = 0;
  halfCycles_ = 0;
  framesPlayed_ = 0;
  driverCalls_ = 0;
  const DriverFrame started = driver_->Start(song_ - 1);
  for (const RegisterWrite& write : started.writes) apu_->Write(write.address, write.value);
}

void ModelPlayer::Start(int song) {
  if (song < 1 || song > songCount_) throw Exception(SongOutOfRangeMessage(songCount_));
  song_ = song;
  Restart();
}

// The samples of the time until the next call: the writes of a frame land at its start.
void ModelPlayer::PlayFrame() {
  halfCycles_ += kHalfCyclesPerFrame;
  const std::int64_t cycles = halfCycles_ / 2;
  halfCycles_ -= cycles * 2;
  pending_.clear();
  pendingNext_ = 0;
  apu_->Run(cycles, pending_);
  const DriverFrame& frame = driver_->Advance();
  ++driverCalls_;
  for (const RegisterWrite& write : frame.writes) apu_->Write(write.address, write.value);
}

void ModelPlayer::Render(std::span<std::int16_t> stereo) {
  assert(stereo.size() % kOutputChannels == 0);
  for (size_t i = 0; i < stereo.size(); i += kOutputChannels) {
    if (!Started()) {
      stereo[i] = stereo[i + 1] = 0;
      continue;
    }
    while (pendingNext_ == pending_.size()) PlayFrame();
    double level = pending_[pendingNext_++];
    if (fadeStartFrame_ >= 0 && framesPlayed_ >= fadeStartFrame_) {
      const std::int64_t into = framesPlayed_ - fadeStartFrame_;
      level *= into >= fadeFrames_ ? 0.0 : 1.0 - static_cast<double>(into) / fadeFrames_;
    }
    const auto sample =
        static_cast<std::int16_t>(std::lround(std::clamp(level, -1.0, 1.0) * 32767.0));
    stereo[i] = stereo[i + 1] = sample;
    ++framesPlayed_;
  }
}

void ModelPlayer::MuteVoices(int mask) {
  mutedVoices_ = mask & kApuAllVoicesMask;
  if (apu_) apu_->MuteVoices(mutedVoices_);
}

void ModelPlayer::Skip(int milliseconds) {
  assert(milliseconds >= 0);
  if (!Started()) return;
  std::vector<std::int16_t> discard(4096 * kOutputChannels);
  for (std::int64_t left = OutputFramesOf(milliseconds); left > 0;) {
    const std::int64_t n = std::min<std::int64_t>(left, 4096);
    Render(std::span(discard.data(), static_cast<size_t>(n) * kOutputChannels));
    left -= n;
  }
}

void ModelPlayer::SeekTo(int milliseconds) {
  assert(milliseconds >= 0);
  if (!Started()) return;
  if (OutputFramesOf(milliseconds) < framesPlayed_) Restart();
  Skip(static_cast<int>((OutputFramesOf(milliseconds) - framesPlayed_) * 1000 / kSampleRate));
}

void ModelPlayer::SeekToDriverFrame(int frame) {
  assert(frame >= 0);
  if (!Started()) return;
  // Once a later call's writes are made, the frame's start lies behind.
  if (driverCalls_ > frame) Restart();
  // A time in milliseconds falls inside a frame: the samples to skip are counted here
  // instead, up to the last one before the frame's writes.
  for (;;) {
    framesPlayed_ += static_cast<std::int64_t>(pending_.size() - pendingNext_);
    pendingNext_ = pending_.size();
    if (driverCalls_ >= frame) return;
    PlayFrame();
  }
}

int ModelPlayer::HeardDriverFrame() const {
  const bool beforeLastWrites = pendingNext_ < pending_.size();
  return beforeLastWrites ? driverCalls_ - 1 : driverCalls_;
}

int ModelPlayer::PlayedMilliseconds() const {
  return static_cast<int>(framesPlayed_ * 1000 / kSampleRate);
}

void ModelPlayer::SetFade(int startMs, int lengthMs) {
  fadeStartFrame_ = OutputFramesOf(std::max(startMs, 0));
  fadeFrames_ = std::max<std::int64_t>(OutputFramesOf(std::max(lengthMs, 0)), 1);
}

}  // namespace veltrano
