/*
 * Plays sound on the default output device by letting a QAudioSink pull samples from the caller's
 * source. sink_ is null until a Start succeeds and again after Stop.
 */
#include "widgets/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "play/PlayMessages.h"

namespace veltrano {

namespace {

QAudioFormat OutputFormat() {
  QAudioFormat format;
  format.setSampleRate(kSampleRate);
  format.setChannelCount(kOutputChannels);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

}  // namespace

// Defined here, where QAudioSink is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
QtSoundOutput::QtSoundOutput() = default;
QtSoundOutput::~QtSoundOutput() = default;

QString QtSoundOutput::Unavailable() const {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !device.isFormatSupported(OutputFormat()))
    return QString::fromUtf8(kMsgNoAudioDevice);
  return {};
}

bool QtSoundOutput::Start(QIODevice* source) {
  Stop();
  // Looked up at each start, so a changed default device is picked up by the next one.
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return false;
  sink_ = std::make_unique<QAudioSink>(device, OutputFormat());
  // A tenth of a second: mute buttons and song changes are heard soon after the click.
  sink_->setBufferSize(kSampleRate / 10 * kBytesPerFrame);
  sink_->start(source);
  // A refused start drops the sink, leaving the same state as Stop.
  if (sink_->error() == QAudio::NoError) return true;
  sink_.reset();
  return false;
}

void QtSoundOutput::Stop() {
  if (!sink_) return;
  sink_->stop();
  sink_.reset();
}

}  // namespace veltrano
