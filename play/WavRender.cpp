#include "play/WavRender.h"

#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "disk/WholeFile.h"
#include "play/ModelPlayer.h"
#include "play/NsfPlayer.h"
#include "play/PlayMessages.h"
#include "sound/Errors.h"

namespace veltrano {

namespace {

// A growable file in memory behind libsndfile's virtual I/O.
struct MemoryFile {
  Bytes bytes;
  sf_count_t position = 0;
};

MemoryFile& FileOf(void* user) { return *static_cast<MemoryFile*>(user); }

sf_count_t Length(void* user) { return static_cast<sf_count_t>(FileOf(user).bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  MemoryFile& file = FileOf(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = file.position;
  if (whence == SEEK_END) base = static_cast<sf_count_t>(file.bytes.size());
  if (base + offset < 0) return -1;
  file.position = base + offset;
  return file.position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  MemoryFile& file = FileOf(user);
  const sf_count_t size = static_cast<sf_count_t>(file.bytes.size());
  const sf_count_t n = std::clamp<sf_count_t>(size - file.position, 0, count);
  if (n > 0) std::memcpy(out, file.bytes.data() + file.position, static_cast<size_t>(n));
  file.position += n;
  return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user) {
  MemoryFile& file = FileOf(user);
  const size_t end = static_cast<size_t>(file.position + count);
  if (end > file.bytes.size()) file.bytes.resize(end);
  std::memcpy(file.bytes.data() + file.position, in, static_cast<size_t>(count));
  file.position += count;
  return count;
}

sf_count_t Tell(void* user) { return FileOf(user).position; }

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

Exception WavError(const char* reason) { return Exception(CannotWriteWavMessage(reason)); }

// Either player: both give the same surface.
template <typename Player>
Bytes RenderWith(Player& player, const RenderRequest& request) {
  const double seconds = request.seconds;
  player.MuteVoices(request.mutedVoices);
  player.Start(request.song);
  player.Skip(static_cast<int>(std::lround(request.startSeconds * 1000)));
  // The fade counts from the song's start, as the player counts.
  const double fade = std::min(seconds, request.fadeSeconds);
  player.SetFade(static_cast<int>(std::lround((request.startSeconds + seconds - fade) * 1000)),
                 static_cast<int>(std::lround(fade * 1000)));

  MemoryFile file;
  SF_VIRTUAL_IO io = {Length, Seek, Read, Write, Tell};
  SF_INFO info = {};
  info.samplerate = kSampleRate;
  info.channels = kOutputChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::unique_ptr<SNDFILE, SndfileCloser> wav(sf_open_virtual(&io, SFM_WRITE, &info, &file));
  if (!wav) throw WavError(sf_strerror(nullptr));

  const sf_count_t totalFrames = std::llround(seconds * kSampleRate);
  std::vector<std::int16_t> buffer(4096 * kOutputChannels);
  for (sf_count_t done = 0; done < totalFrames;) {
    const sf_count_t frames = std::min<sf_count_t>(
        totalFrames - done, static_cast<sf_count_t>(buffer.size() / kOutputChannels));
    const std::span<std::int16_t> chunk(buffer.data(),
                                        static_cast<size_t>(frames) * kOutputChannels);
    player.Render(chunk);
    if (sf_writef_short(wav.get(), chunk.data(), frames) != frames)
      throw WavError(sf_strerror(wav.get()));
    done += frames;
  }
  // Closing writes the final chunk sizes into the header.
  if (sf_close(wav.release()) != 0) throw WavError("close");
  return std::move(file.bytes);
}

}  // namespace

Bytes RenderSongToWavBytes(ConstByteSpan image, const RenderRequest& request) {
  assert(request.startSeconds >= 0 && request.startSeconds <= kMaxRenderStartSeconds);
  if (!(request.seconds > 0 && request.seconds <= kMaxRenderSeconds))
    throw Exception("演奏時間は" + std::to_string(static_cast<int>(kMaxRenderSeconds)) +
                    "秒以内の正の数で指定して下さい");
  if (request.model) {
    ModelPlayer player(image, GameToPlay(image, request.game));
    return RenderWith(player, request);
  }
  NsfPlayer player(image);
  return RenderWith(player, request);
}

void RenderSongToWav(ConstByteSpan image, int song, const std::string& path, double seconds) {
  WriteFileReplacing(path, RenderSongToWavBytes(image, {.song = song, .seconds = seconds}));
}

}  // namespace veltrano
