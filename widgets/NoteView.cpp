/*
 * Places a song's notes as bars in channel lanes and turns clicks and keys into the choice of one
 * note. No geometry is stored: LaneRect and XOfFrame work from the font, the viewport and the
 * scroll bar's value, NoteBar builds on them, and painting, clicks and key moves share NoteBar.
 * SetNotes fills the notes and key ranges that this layout needs and sets the scroll range from
 * them. Select changes the choice and calls selectionChanged; noteActivated is left to a double
 * click or Return.
 */
#include "widgets/NoteView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cassert>
#include <climits>

#include "model/SongLength.h"

namespace veltrano {

namespace {

constexpr int kBarHeight = 5;
// Room above and below the highest and lowest bar of a lane.
constexpr int kLaneMargin = 4;
// Frames shown past the last note, so that its end is seen.
constexpr int kTailFrames = 60;
// A click this close above or below a thin bar still hits it.
constexpr int kHitSlack = 3;
// Where the position line stands after the view scrolled to it: a fifth into the view.
constexpr int kLeadDivisor = 5;
// The noise's values run from 0 to 15 whatever the song plays.
constexpr std::pair<int, int> kNoiseKeys{0, 15};

const QColor kLaneColours[kDriverChannels] = {QColor(0x3A, 0x7B, 0xD5), QColor(0x2E, 0x9E, 0x6B),
                                              QColor(0xD0, 0x6A, 0x1E), QColor(0x8A, 0x5C, 0xB8)};
const QColor kSelectedColour(0xF2, 0xC3, 0x00);
// PaintLine knows the loop's line by this colour, so the position line's colour must differ from
// it.
const QColor kLoopColour(0xC0, 0x20, 0x40);
const QColor kPositionColour(0x20, 0x20, 0x20);

}  // namespace

NoteView::NoteView(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setSingleStep(kPixelsPerFrame * 30);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
          [this] { viewport()->update(); });
}

// Each note's channel indexes keyRanges_ and must lie in 0 to kDriverChannels - 1. The key moves
// also count on the notes coming lane by lane, in playing order; nothing here sorts them.
void NoteView::SetNotes(std::vector<SongNote> notes, std::vector<int> lines, int loopFrame) {
  assert(lines.size() == notes.size());
  notes_ = std::move(notes);
  lines_ = std::move(lines);
  loopFrame_ = loopFrame;
  message_.clear();
  for (int c = 0; c < kDriverChannels; ++c) {
    // Starts inverted, so the first note sets both ends: keys 64, 60 and 67 give {60, 67}.
    std::pair<int, int> range{INT_MAX, INT_MIN};
    for (const SongNote& note : notes_) {
      if (note.channel != c) continue;
      range = {std::min(range.first, note.key), std::max(range.second, note.key)};
    }
    // A lane without notes is still inverted here; equal ends give it a valid range.
    if (range.first > range.second) range = {60, 60};
    keyRanges_[static_cast<size_t>(c)] = c == kNoiseChannel ? kNoiseKeys : range;
  }
  position_ = 0;
  UpdateScrollRange();
  horizontalScrollBar()->setValue(0);
  // Comes after the new notes are in place, so a selectionChanged handler reads the new song. The
  // handler is not called when nothing was chosen before.
  Select(-1);
  viewport()->update();
}

void NoteView::ShowMessage(const QString& text) {
  SetNotes({}, {}, -1);
  message_ = text;
}

void NoteView::SetPosition(int frame) {
  position_ = std::max(frame, 0);
  QScrollBar* bar = horizontalScrollBar();
  const int x = position_ * kPixelsPerFrame;
  const int width = std::max(viewport()->width() - LabelWidth(), 1);
  // x counts from the song's start, as the scroll value does. With 500 pixels beside the labels, x
  // = 1000 sets the value to 900, and the next move comes when x reaches 1300, 400 pixels into the
  // view. Near the start the scroll bar clamps a negative value to 0.
  if (x < bar->value() || x >= bar->value() + width - width / kLeadDivisor)
    bar->setValue(x - width / kLeadDivisor);
  viewport()->update();
}

void NoteView::Select(int index) {
  assert(index >= -1 && index < static_cast<int>(notes_.size()));
  if (index == selected_) return;
  selected_ = index;
  viewport()->update();
  if (selectionChanged) selectionChanged();
}

int NoteView::LabelWidth() const {
  int widest = 0;
  for (const char* caption : kChannelCaptions)
    widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromUtf8(caption)));
  return widest + 12;
}

int NoteView::RulerHeight() const { return fontMetrics().height() + 4; }

int NoteView::LaneHeight() const { return std::max(fontMetrics().height() * 2, 40); }

QRect NoteView::LaneRect(int channel) const {
  return {0, RulerHeight() + channel * LaneHeight(), viewport()->width(), LaneHeight()};
}

int NoteView::XOfFrame(int frame) const {
  // With labels 60 wide and the view scrolled by 50, frame 100 stands at 60 + 200 - 50 = 210.
  // Frames scrolled out to the left give an x below LabelWidth(), even a negative one.
  return LabelWidth() + frame * kPixelsPerFrame - horizontalScrollBar()->value();
}

QRect NoteView::NoteBar(int index) const {
  const SongNote& note = notes_[static_cast<size_t>(index)];
  const auto [low, high] = keyRanges_[static_cast<size_t>(note.channel)];
  const QRect lane = LaneRect(note.channel);
  const int travel = lane.height() - 2 * kLaneMargin - kBarHeight;
  // The highest key sits at the top. In a lane 40 high travel is 27: with keys 60 to 72, key 72
  // gives 0, key 66 gives 13 and key 60 gives 27. A lane with one key centres its bar, which also
  // avoids a division by zero.
  const int above = high == low ? travel / 2 : (high - note.key) * travel / (high - low);
  // One pixel short, so that two notes without a rest between them show as two bars: 4 frames give
  // 7 pixels. A note of 0 frames still gets 1.
  const int width = std::max(note.frames * kPixelsPerFrame - 1, 1);
  return {XOfFrame(note.frame), lane.top() + kLaneMargin + above, width, kBarHeight};
}

int NoteView::NoteAt(QPoint point) const {
  // Bars scrolled out to the left lie under the labels, where they are not painted and must not be
  // hit.
  if (point.x() < LabelWidth()) return -1;
  for (int i = 0; i < static_cast<int>(notes_.size()); ++i)
    if (NoteBar(i).adjusted(0, -kHitSlack, 0, kHitSlack).contains(point)) return i;
  return -1;
}

int NoteView::LastFrame() const {
  int last = std::max(loopFrame_, 0);
  for (const SongNote& note : notes_) last = std::max(last, note.frame + note.frames);
  return last + kTailFrames;
}

void NoteView::UpdateScrollRange() {
  const int width = std::max(viewport()->width() - LabelWidth(), 1);
  QScrollBar* bar = horizontalScrollBar();
  // At the greatest value the axis ends at the right edge: 1000 frames are 2000 pixels, so 500
  // visible ones leave 1500 to scroll. An axis that fits gives 0.
  bar->setRange(0, std::max(LastFrame() * kPixelsPerFrame - width, 0));
  bar->setPageStep(width);
}

QSize NoteView::sizeHint() const {
  return {720, RulerHeight() + kDriverChannels * LaneHeight() + 2 * frameWidth() +
                   horizontalScrollBar()->sizeHint().height()};
}

// The vertical scroll bar is off, so the height must not shrink below what all lanes need.
QSize NoteView::minimumSizeHint() const { return {320, sizeHint().height()}; }

void NoteView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

void NoteView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  PaintLanes(painter);
  // The lanes and their names are painted before this clip, the ruler, bars and lines after it, so
  // that what is scrolled out to the left cannot cover the names.
  painter.setClipRect(LabelWidth(), 0, viewport()->width() - LabelWidth(), viewport()->height());
  PaintRuler(painter);
  if (!message_.isEmpty()) {
    painter.setPen(palette().color(QPalette::Text));
    const QRect lanes(LabelWidth(), RulerHeight(), viewport()->width() - LabelWidth(),
                      kDriverChannels * LaneHeight());
    painter.drawText(lanes.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, message_);
    return;
  }
  PaintNotes(painter);
  if (loopFrame_ >= 0) PaintLine(painter, loopFrame_, kLoopColour);
  PaintLine(painter, position_, kPositionColour);
}

void NoteView::PaintLanes(QPainter& painter) const {
  for (int c = 0; c < kDriverChannels; ++c) {
    const QRect lane = LaneRect(c);
    if (c % 2 == 1) painter.fillRect(lane, palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(lane.bottomLeft(), lane.bottomRight());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(6, lane.top(), LabelWidth() - 6, lane.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(kChannelCaptions[static_cast<size_t>(c)]));
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(LabelWidth() - 1, 0, LabelWidth() - 1, viewport()->height());
}

// A mark at every second, numbered every five, so that a note's place reads as a time.
void NoteView::PaintRuler(QPainter& painter) const {
  const int seconds = static_cast<int>(SecondsOfFrames(LastFrame())) + 1;
  painter.setPen(palette().color(QPalette::Mid));
  for (int second = 0; second <= seconds; ++second) {
    // Each mark is worked out from its own second and rounded to the nearest frame, so rounding
    // errors do not add up.
    const int x = XOfFrame(static_cast<int>(second * kGameFramesPerSecond + 0.5));
    if (x < LabelWidth() || x > viewport()->width()) continue;
    const bool numbered = second % 5 == 0;
    painter.drawLine(x, RulerHeight() - (numbered ? 8 : 4), x, RulerHeight());
    if (!numbered) continue;
    const QString time =
        QStringLiteral("%1:%2").arg(second / 60).arg(second % 60, 2, 10, QLatin1Char('0'));
    painter.drawText(x + 3, fontMetrics().ascent() + 1, time);
  }
}

void NoteView::PaintNotes(QPainter& painter) const {
  const QRect visible(LabelWidth(), 0, viewport()->width(), viewport()->height());
  for (int i = 0; i < static_cast<int>(notes_.size()); ++i) {
    const QRect bar = NoteBar(i);
    if (!bar.intersects(visible)) continue;
    const bool chosen = i == selected_;
    const size_t channel = static_cast<size_t>(notes_[static_cast<size_t>(i)].channel);
    painter.fillRect(bar, chosen ? kSelectedColour : kLaneColours[channel]);
    if (!chosen) continue;
    painter.setPen(kPositionColour);
    // drawRect puts its right and bottom lines one pixel beyond the rectangle, so only left and
    // top are moved: the outline runs around the bar, not over it.
    painter.drawRect(bar.adjusted(-1, -1, 0, 0));
  }
}

void NoteView::PaintLine(QPainter& painter, int frame, const QColor& colour) const {
  const int x = XOfFrame(frame);
  painter.setPen(QPen(colour, 2));
  painter.drawLine(x, RulerHeight(), x, RulerHeight() + kDriverChannels * LaneHeight());
  if (colour != kLoopColour) return;
  // The loop's caption sits in the ruler, right of its line, over the time marks.
  const QString caption = QStringLiteral("ループ");
  const QRect box(x + 2, 0, fontMetrics().horizontalAdvance(caption) + 4, RulerHeight());
  painter.fillRect(box, palette().color(QPalette::Base));
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, caption);
}

void NoteView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  Select(NoteAt(event->position().toPoint()));
}

void NoteView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  Select(NoteAt(event->position().toPoint()));
  if (selected_ >= 0 && noteActivated) noteActivated();
}

// Notes come lane by lane, each lane in playing order: the next one in a lane stands next.
int NoteView::NoteAlongLane(int step) const {
  // selected_ must be a real index here; keyPressEvent calls this only with a note chosen. Where
  // two lanes meet in the list, the next index belongs to another channel and gives -1.
  const int next = selected_ + step;
  if (next < 0 || next >= static_cast<int>(notes_.size())) return -1;
  return notes_[static_cast<size_t>(next)].channel == notes_[static_cast<size_t>(selected_)].channel
             ? next
             : -1;
}

// In the nearest lane with notes that way: the last note started by the picked one's frame,
// else that lane's first.
int NoteView::NoteInNextLane(int step) const {
  const SongNote& from = notes_[static_cast<size_t>(selected_)];
  for (int lane = from.channel + step; lane >= 0 && lane < kDriverChannels; lane += step) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(notes_.size()); ++i) {
      const SongNote& note = notes_[static_cast<size_t>(i)];
      if (note.channel != lane) continue;
      // From frame 100, a lane with notes at 40, 90 and 130 gives the one at 90; a lane with 130
      // and 160 gives 130, taken because found was still -1. The break below relies on playing
      // order.
      if (found < 0 || note.frame <= from.frame) found = i;
      if (note.frame > from.frame) break;
    }
    if (found >= 0) return found;
  }
  return -1;
}

int NoteView::FirstNoteInSight() const {
  int first = -1;
  for (int i = 0; i < static_cast<int>(notes_.size()); ++i) {
    const QRect bar = NoteBar(i);
    if (bar.right() < LabelWidth()) continue;
    // Only a smaller x replaces the find, so of bars starting together the first in the list wins.
    // The find may lie right of the viewport; ScrollToNote then brings it in.
    if (first < 0 || bar.left() < NoteBar(first).left()) first = i;
  }
  return first;
}

void NoteView::ScrollToNote(int index) {
  const QRect bar = NoteBar(index);
  QScrollBar* scroll = horizontalScrollBar();
  // Only the bar's start counts. One too far left moves to the labels' edge, one too far right to
  // the middle: at x = 700 in a viewport 600 wide, the value grows by 400 and the bar lands at
  // 300.
  if (bar.left() < LabelWidth())
    scroll->setValue(scroll->value() - (LabelWidth() - bar.left()));
  else if (bar.left() >= viewport()->width())
    scroll->setValue(scroll->value() + bar.left() - viewport()->width() / 2);
}

void NoteView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (selected_ >= 0 && noteActivated) noteActivated();
    return;
  }
  int next = -1;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (notes_.empty()) return;
      if (selected_ < 0)
        next = FirstNoteInSight();
      else if (key == Qt::Key_Left || key == Qt::Key_Right)
        next = NoteAlongLane(key == Qt::Key_Left ? -1 : 1);
      else
        next = NoteInNextLane(key == Qt::Key_Up ? -1 : 1);
      break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  if (next < 0) return;  // at the end of the lane, or no lane that way: the choice stays
  ScrollToNote(next);
  Select(next);
}

}  // namespace veltrano
