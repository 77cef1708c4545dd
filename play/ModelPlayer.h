#pragma once
// One song of an image heard without the image's own driver code: the driver model's
// register writes, frame by frame at the NES's rate, played by the sound chip synthesizer.
// So an image that holds no driver (the example NSF, a build on a bare base) sounds as the
// game would play it. The same surface as NsfPlayer: interleaved 16-bit stereo at 44.1 kHz.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/Apu.h"
#include "model/DriverModel.h"
#include "play/SongPlayer.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

class ModelPlayer : public SongPlayer {
 public:
  // Keeps its own copy of the image. Throws Exception for an image the model cannot read.
  ModelPlayer(ConstByteSpan image, Game game);
  ~ModelPlayer() override;
  ModelPlayer(const ModelPlayer&) = delete;
  ModelPlayer& operator=(const ModelPlayer&) = delete;

  // As SongPlayer says; besides, Start throws when the driver cannot start the song, and
  // Render when it meets bytes it cannot run (a read outside the sound data), naming the
  // address.
  int SongCount() const override { return songCount_; }
  void Start(int song) override;
  int Song() const override { return song_; }
  void Render(std::span<std::int16_t> stereo) override;
  void MuteVoices(int mask) override;
  int MutedVoices() const override { return mutedVoices_; }
  void Skip(int milliseconds) override;
  void SeekTo(int milliseconds) override;
  int PlayedMilliseconds() const override;
  // Exact to the sample: the frames before are run without output, whole.
  void SeekToDriverFrame(int frame) override;
  int HeardDriverFrame() const override;
  void SetFade(int startMs, int lengthMs) override;

 private:
  void PlayFrame();
  void Restart();

  Bytes image_;
  Game game_;
  int songCount_ = 0;
  int song_ = 0;
  int mutedVoices_ = 0;
  std::unique_ptr<DriverModel> driver_;
  std::unique_ptr<Apu> apu_;
  // Samples the last frame made that no Render has taken yet.
  std::vector<float> pending_;
  size_t pendingNext_ = 0;
  // CPU half-cycles owed to the next frame: an NTSC frame is 29780.5 cycles.
  std::int64_t halfCycles_ = 0;
  std::int64_t framesPlayed_ = 0;
  // The driver's per-frame calls made so far; the pending samples come before the last's
  // writes.
  int driverCalls_ = 0;
  std::int64_t fadeStartFrame_ = -1;
  std::int64_t fadeFrames_ = 0;
};

}  // namespace veltrano
