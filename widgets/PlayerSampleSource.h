#pragma once
// What the player window hears: the emulator's samples as a device an audio sink pulls
// from.

#include <QIODevice>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/DriverModel.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

class SongPlayer;

// Interleaved 16-bit stereo at 44.1 kHz, for as long as a song plays; nothing when none
// does. The sink may pull on its own thread, so every member takes the lock.
class PlayerSampleSource : public QIODevice {
 public:
  // Frames the oscilloscope shows: about 46 ms.
  static constexpr size_t kScopeFrames = 2048;

  explicit PlayerSampleSource(QObject* parent = nullptr);
  ~PlayerSampleSource() override;

  // A new player on a copy of the image, at `song` from startMs on, keeping the voices
  // muted so far: the emulator running the image's driver code, or with `model` the driver
  // model of game's driver (none: the image's own, GameToPlay) through the sound chip
  // synthesizer. Throws Exception when the image cannot be played or the song is out of
  // range; what played before then goes on.
  void Play(ConstByteSpan image, int song, int startMs = 0, bool model = false,
            GameChoice game = std::nullopt);
  // Another song of the image playing now (or last played), from its start. Throws like
  // Play.
  void ChangeSong(int song);
  // Silent from the next pull on; Resume goes on where it stopped.
  void Stop();
  void Resume();
  // The song playing (or paused) at `milliseconds` from its start.
  void SeekTo(int milliseconds);
  // The same from where the driver's call `frame` makes its writes (see SongPlayer).
  void SeekToDriverFrame(int frame);

  bool Playing() const;
  bool HasImage() const;
  // Why the song stopped by itself (a player error while the sink pulled), once; empty
  // when it did not.
  std::string TakeFailure();
  // The song playing or paused; 0 before the first.
  int Song() const;
  int SongCount() const;
  int PlayedMilliseconds() const;
  // The driver call the next sample hears; 0 without a song.
  int HeardDriverFrame() const;
  void MuteVoices(int mask);
  int MutedVoices() const;
  // The last kScopeFrames frames pulled, left and right mixed, oldest first.
  std::vector<std::int16_t> ScopeSamples() const;

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  void KeepForScope(const std::int16_t* stereo, size_t frames);

  mutable std::mutex mutex_;
  std::unique_ptr<SongPlayer> player_;
  bool playing_ = false;
  std::string failure_;
  int mutedVoices_ = 0;
  std::vector<std::int16_t> scope_;
  size_t scopeNext_ = 0;
};

}  // namespace veltrano
