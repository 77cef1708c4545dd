#include "widgets/Oscilloscope.h"

#include <QPainter>
#include <QPolygonF>

namespace veltrano {

Oscilloscope::Oscilloscope(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(256, 80);
}

void Oscilloscope::SetSamples(std::vector<std::int16_t> samples) {
  samples_ = std::move(samples);
  update();
}

void Oscilloscope::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const double middle = height() / 2.0;
  painter.setPen(QColor(40, 80, 40));
  painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
  if (samples_.size() < 2) return;
  // Full scale fills the height; one point per sample, stretched over the width.
  QPolygonF trace;
  trace.reserve(static_cast<qsizetype>(samples_.size()));
  const double step = static_cast<double>(width() - 1) / static_cast<double>(samples_.size() - 1);
  for (size_t i = 0; i < samples_.size(); ++i)
    trace.append(QPointF(static_cast<double>(i) * step, middle - samples_[i] * middle / 32768.0));
  painter.setPen(QColor(80, 255, 80));
  painter.drawPolyline(trace);
}

}  // namespace veltrano
