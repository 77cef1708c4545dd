#include "play/NsfPlayer.h"

#include <gme/gme.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

#include "play/PlayMessages.h"
#include "sound/Errors.h"
#include "sound/NsfHeader.h"

namespace veltrano {

namespace {

void ThrowIfFailed(gme_err_t error) {
  if (error != nullptr) throw Exception(std::string(kMsgCannotPlay) + ": " + error);
}

std::int64_t FramesOf(int milliseconds) {
  return static_cast<std::int64_t>(milliseconds) * kSampleRate / 1000;
}

// The master clock ticks 12 times a CPU cycle; an NTSC frame is 262 lines of 341 PPU dots
// (4 master clocks each), two clocks fewer.
constexpr double kMasterClocksPerCycle = 12;
constexpr double kNtscCpuHz = 1789772.72727;
constexpr double kNtscFrameClocks = 262 * 341 * 4 - 2;
constexpr double kPalCpuHz = 1662607.125;
constexpr double kPalFrameClocks = 33247 * kMasterClocksPerCycle;
constexpr int kNtscStandardTick = 16666;
constexpr int kPalStandardTick = 20000;

}  // namespace

double PlayCallSeconds(ConstByteSpan image) {
  const size_t region = static_cast<size_t>(kNsfRegion.offset);
  const bool palOnly = image.size() > region && (image[region] & 0x03) == 1;
  const double cpuHz = palOnly ? kPalCpuHz : kNtscCpuHz;
  const int standard = palOnly ? kPalStandardTick : kNtscStandardTick;
  const int tick = NsfWord(image, palOnly ? kNsfPalTick : kNsfNtscTick);
  double clocks = palOnly ? kPalFrameClocks : kNtscFrameClocks;
  if (tick != 0 && tick != standard)
    clocks = std::floor(tick * cpuHz * kMasterClocksPerCycle / 1e6);
  return clocks / kMasterClocksPerCycle / cpuHz;
}

NsfPlayer::NsfPlayer(ConstByteSpan image)
    : songCount_(SongCountOf(image)), samplesPerPlayCall_(PlayCallSeconds(image) * kSampleRate) {
  if (image.size() > static_cast<size_t>(LONG_MAX)) throw Exception(kMsgCannotPlay);
  ThrowIfFailed(gme_open_data(image.data(), static_cast<long>(image.size()), &emu_, kSampleRate));
  // A song that starts with rests must start with them, and one that goes quiet for a
  // while has not ended: the editor wants to hear exactly what the data does.
  gme_ignore_silence(emu_, 1);
  gme_set_autoload_playback_limit(emu_, 0);
}

NsfPlayer::~NsfPlayer() { gme_delete(emu_); }

void NsfPlayer::Start(int song) {
  if (song < 1 || song > songCount_) throw Exception(SongOutOfRangeMessage(songCount_));
  ThrowIfFailed(gme_start_track(emu_, song - 1));
  gme_mute_voices(emu_, mutedVoices_);
  song_ = song;
  framesPlayed_ = 0;
}

void NsfPlayer::Render(std::span<std::int16_t> stereo) {
  assert(stereo.size() % kOutputChannels == 0);
  if (!Started()) {
    std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
    return;
  }
  // gme_play takes an int count; chunks keep every call inside that range.
  constexpr size_t kChunk = 1 << 16;
  for (size_t done = 0; done < stereo.size(); done += kChunk) {
    const size_t count = std::min(kChunk, stereo.size() - done);
    ThrowIfFailed(gme_play(emu_, static_cast<int>(count), stereo.data() + done));
  }
  if (fadeStartFrame_ >= 0) {
    for (size_t i = 0; i < stereo.size(); i += kOutputChannels) {
      const double gain = GainAt(framesPlayed_ + static_cast<std::int64_t>(i / kOutputChannels));
      for (int c = 0; c < kOutputChannels; ++c)
        stereo[i + c] = static_cast<std::int16_t>(std::lround(stereo[i + c] * gain));
    }
  }
  framesPlayed_ += static_cast<std::int64_t>(stereo.size() / kOutputChannels);
}

void NsfPlayer::MuteVoices(int mask) {
  mutedVoices_ = mask & kAllVoicesMask;
  gme_mute_voices(emu_, mutedVoices_);
}

void NsfPlayer::Skip(int milliseconds) {
  assert(milliseconds >= 0);
  if (!Started()) return;
  SeekToFrame(framesPlayed_ + FramesOf(milliseconds));
}

void NsfPlayer::SeekTo(int milliseconds) {
  assert(milliseconds >= 0);
  if (!Started()) return;
  SeekToFrame(FramesOf(milliseconds));
}

void NsfPlayer::SeekToFrame(std::int64_t frame) {
  // The emulator counts left and right apart and from the song's start; going back it
  // starts the song again.
  const std::int64_t target = frame * kOutputChannels;
  if (target > INT_MAX) throw Exception(kMsgCannotPlay);
  ThrowIfFailed(gme_seek_samples(emu_, static_cast<int>(target)));
  framesPlayed_ = frame;
}

void NsfPlayer::SeekToDriverFrame(int frame) {
  assert(frame >= 0);
  if (!Started()) return;
  // The first sample at or after the call: none of the frame before is heard.
  SeekToFrame(static_cast<std::int64_t>(std::ceil(frame * samplesPerPlayCall_ - 1e-6)));
}

int NsfPlayer::HeardDriverFrame() const {
  return static_cast<int>(
      std::floor((static_cast<double>(framesPlayed_) + 1e-6) / samplesPerPlayCall_));
}

int NsfPlayer::PlayedMilliseconds() const {
  return static_cast<int>(framesPlayed_ * 1000 / kSampleRate);
}

void NsfPlayer::SetFade(int startMs, int lengthMs) {
  fadeStartFrame_ = FramesOf(std::max(startMs, 0));
  fadeFrames_ = FramesOf(std::max(lengthMs, 0));
}

double NsfPlayer::GainAt(std::int64_t frame) const {
  if (frame < fadeStartFrame_) return 1.0;
  if (frame >= fadeStartFrame_ + fadeFrames_) return 0.0;
  return 1.0 - static_cast<double>(frame - fadeStartFrame_) / static_cast<double>(fadeFrames_);
}

}  // namespace veltrano
