#pragma once
// The output's waveform, as the player window last handed it over.

#include <QWidget>
#include <cstdint>
#include <vector>

namespace veltrano {

class Oscilloscope : public QWidget {
 public:
  explicit Oscilloscope(QWidget* parent = nullptr);

  // Mono samples, oldest first; the widget repaints.
  void SetSamples(std::vector<std::int16_t> samples);
  const std::vector<std::int16_t>& Samples() const { return samples_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::int16_t> samples_;
};

}  // namespace veltrano
