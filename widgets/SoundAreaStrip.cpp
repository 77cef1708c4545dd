/*
 * Paints a SoundAreaMap as a horizontal strip with limits and an axis, and reports the address
 * under the mouse. SetMap and SetSelectedTrack store their state and request a repaint, which
 * takes its colours from ColourAt. AddressAt and ColumnOf convert between pixels and addresses by
 * the current width, so painting and hovering both follow a resize.
 */
#include "widgets/SoundAreaStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <map>

#include "sound/RomLayout.h"

namespace veltrano {

namespace {

constexpr int kBarHeight = 48;  // the ranges; the axis lies below
constexpr int kAxisHeight = 16;
constexpr int kStripHeight = kBarHeight + kAxisHeight;
constexpr int kTickStep = 0x1000;
constexpr int kLabelStep = 0x2000;

bool Owns(const AreaRange& range, int track) {
  return std::find(range.owners.begin(), range.owners.end(), track) != range.owners.end();
}

}  // namespace

const QColor SoundAreaStrip::kSelectedColour(0xFF, 0xC0, 0x00);
const QColor SoundAreaStrip::kOutsideDataColour(0x60, 0x60, 0x60);
const QColor SoundAreaStrip::kSharedColour(0xD0, 0x30, 0x30);
const QColor SoundAreaStrip::kLimitColour(0x00, 0x00, 0x00);

// The map is keyed by address, which sorts the marks and merges equal limits. The definitions'
// label is put in first, so it leads if a ROM type shares its address.
std::vector<LimitMark> RomLimitMarks() {
  std::map<int, QString> labels = {{kDefinitionsLimit, QString::fromUtf8(kDefinitionsLimitLabel)}};
  for (int type = 0; type < kRomTypes; ++type) {
    // A limit not seen before starts with an empty label, so the separating space is added only
    // between names.
    QString& label = labels[RomTypeLimit(type)];
    label += (label.isEmpty() ? "" : " ") +
             QString::fromUtf8(RomTypeTable[static_cast<size_t>(type)].cliName);
  }
  std::vector<LimitMark> marks;
  for (const auto& [address, label] : labels) marks.push_back({address, label});
  return marks;
}

QColor SoundAreaStrip::KindColour(AreaKind kind) {
  switch (kind) {
    case AreaKind::Music: return QColor(0x30, 0x70, 0xD0);
    case AreaKind::SoundEffect: return QColor(0x30, 0xA0, 0x50);
    case AreaKind::Definitions: return QColor(0x90, 0x50, 0xC0);
    case AreaKind::Free: break;
  }
  return QColor(0xF0, 0xF0, 0xF0);
}

SoundAreaStrip::SoundAreaStrip(QWidget* parent) : QWidget(parent) {
  // Without tracking, move events would arrive only while a mouse button is held.
  setMouseTracking(true);
  // The strip stretches sideways, but its height stays that of sizeHint().
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SoundAreaStrip::SetMap(const SoundAreaMap& map) {
  map_ = map;
  update();
}

void SoundAreaStrip::SetSelectedTrack(int track) {
  selectedTrack_ = track;
  update();
}

void SoundAreaStrip::SetHoverHandler(std::function<void(int address)> handler) {
  hover_ = std::move(handler);
}

// Columns outside the strip give the address at its nearer edge, and a width of 0 is divided as 1.
// With a window of $8000 bytes from $8000 and 512 columns, each column spans 64 bytes, so column 3
// gives $80C0.
int SoundAreaStrip::AddressAt(int x) const {
  const int column = std::clamp(x, 0, std::max(width() - 1, 0));
  const long address =
      kSoundBase + static_cast<long>(column) * kSoundWindowSize / std::max(width(), 1);
  return static_cast<int>(std::min<long>(address, kSoundAreaEnd - 1));
}

// Rounds down: with the same window and width, $80C0 to $80FF all give column 3.
int SoundAreaStrip::ColumnOf(int address) const {
  return static_cast<int>(static_cast<long>(address - kSoundBase) * width() / kSoundWindowSize);
}

// A range's end is exclusive, and the first range that holds the address wins.
const AreaRange* SoundAreaStrip::RangeAt(int address) const {
  for (const AreaRange& range : map_.ranges)
    if (address >= range.start && address < range.end) return &range;
  return nullptr;
}

// The selected track's colour goes before the shared one, and that before the kind's. An address
// in no range is either outside the data or free.
QColor SoundAreaStrip::ColourAt(int address) const {
  if (const AreaRange* range = RangeAt(address)) {
    if (selectedTrack_ >= 0 && Owns(*range, selectedTrack_)) return kSelectedColour;
    return range->owners.size() > 1 ? kSharedColour : KindColour(range->kind);
  }
  return IsOutsideData(address) ? kOutsideDataColour : KindColour(AreaKind::Free);
}

// Relies on the first range having the lowest start. With no ranges at all, every address is
// outside.
bool SoundAreaStrip::IsOutsideData(int address) const {
  const bool beforeData = map_.ranges.empty() || address < map_.ranges.front().start;
  return beforeData || address >= map_.imageEnd;
}

QSize SoundAreaStrip::sizeHint() const { return {512, kStripHeight}; }
QSize SoundAreaStrip::minimumSizeHint() const { return {128, kStripHeight}; }

// Column by column, so that a range of a few bytes still gets the column it starts in.
void SoundAreaStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The first pass colours each column by the one address it stands for, which fills the gaps
  // between ranges but can miss a short range.
  for (int x = 0; x < width(); ++x) painter.fillRect(x, 0, 1, kBarHeight, ColourAt(AddressAt(x)));
  for (const AreaRange& range : map_.ranges) {
    const int x = ColumnOf(range.start);
    // A range from $8010 to $8020 starts and ends in column 0 at 512 columns, so its width of 0 is
    // raised to 1. Where ranges share a column, the later one shows.
    painter.fillRect(x, 0, std::max(ColumnOf(range.end) - x, 1), kBarHeight, ColourAt(range.start));
  }
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(0, 0, width() - 1, kBarHeight - 1);
  // Drawn after the ranges, so that the limits lie on top. PaintAxis then uses the small font that
  // PaintLimits left in the painter, but sets its own pen.
  PaintLimits(painter);
  PaintAxis(painter);
}

// A line across the bar at each limit, its types named at its top.
void SoundAreaStrip::PaintLimits(QPainter& painter) const {
  QFont small = font();
  small.setPixelSize(10);
  painter.setFont(small);
  for (const LimitMark& mark : RomLimitMarks()) {
    const int x = ColumnOf(mark.address);
    painter.fillRect(x - 1, 0, 2, kBarHeight, kLimitColour);
    const QRect box = painter.fontMetrics().boundingRect(mark.label).adjusted(-2, 0, 2, 0);
    const QRect at(x + 2, 1, box.width(), box.height());
    // The white box behind the label keeps it readable on any range colour.
    painter.fillRect(at, QColor(0xFF, 0xFF, 0xFF));
    painter.setPen(kLimitColour);
    painter.drawText(at, Qt::AlignCenter, mark.label);
  }
}

// A tick every $1000 and the address every $2000 under the bar.
void SoundAreaStrip::PaintAxis(QPainter& painter) const {
  painter.setPen(palette().color(QPalette::WindowText));
  for (int address = kSoundBase; address < kSoundAreaEnd; address += kTickStep) {
    const int x = ColumnOf(address);
    // Counted from kSoundBase, so the first tick is labelled and then every second one.
    const bool labelled = (address - kSoundBase) % kLabelStep == 0;
    painter.drawLine(x, kBarHeight, x, kBarHeight + (labelled ? 5 : 3));
    if (labelled)
      painter.drawText(QRect(x + 2, kBarHeight + 2, 60, kAxisHeight - 2), Qt::AlignLeft,
                       QStringLiteral("$%1").arg(address, 4, 16, QLatin1Char('0')).toUpper());
  }
}

void SoundAreaStrip::mouseMoveEvent(QMouseEvent* event) {
  // Calling an empty std::function would throw, so the handler is checked first; it is optional.
  if (hover_) hover_(AddressAt(static_cast<int>(event->position().x())));
}

void SoundAreaStrip::leaveEvent(QEvent*) {
  if (hover_) hover_(-1);
}

}  // namespace veltrano
