#pragma once
// The sink the samples are heard through, behind an interface, so that playing can be
// tested (and a machine without sound can say so) without a sound device.

#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "play/NsfPlayer.h"

class QIODevice;

namespace veltrano {

// What every output pulls from its source: interleaved 16-bit samples, kOutputChannels to
// a frame, kSampleRate frames a second.
inline constexpr qint64 kBytesPerFrame = kOutputChannels * sizeof(std::int16_t);

// Where the samples are heard.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Empty when sound can be played; otherwise the message that tells why not.
  virtual QString Unavailable() const = 0;
  // Starts pulling from source; false when the device refuses.
  virtual bool Start(QIODevice* source) = 0;
  virtual void Stop() = 0;
};

}  // namespace veltrano
