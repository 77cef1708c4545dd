#pragma once

#include <QString>
#include <memory>

#include "widgets/SoundOutput.h"

class QAudioSink;

namespace veltrano {

// The default output device through Qt Multimedia.
class QtSoundOutput : public SoundOutput {
 public:
  QtSoundOutput();
  ~QtSoundOutput() override;
  QString Unavailable() const override;
  bool Start(QIODevice* source) override;
  void Stop() override;

 private:
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace veltrano
