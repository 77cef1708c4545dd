#pragma once
// The notes of one song as a reader of music sees them: a lane per driver channel, each
// note a bar at its pitch from the frame it is heard in, the loop point and the playing
// position as vertical lines. Scrolls sideways; a click picks a note, a double click asks
// to play from it. From the keyboard: Left and Right pick the note before or after in its
// lane, Up and Down the note sounding at the same time in the lane above or below, Return
// plays from it.

#include <QAbstractScrollArea>
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "model/SongNotes.h"

namespace veltrano {

class NoteView : public QAbstractScrollArea {
 public:
  // Width of a frame on the time axis.
  static constexpr int kPixelsPerFrame = 2;

  explicit NoteView(QWidget* parent = nullptr);

  // The notes (heard frames) with the line of each in its track's text (0: unknown), and
  // the frame the loop's first note is heard in (-1: the song does not loop). Forgets the
  // choice and any message, and shows the start.
  void SetNotes(std::vector<SongNote> notes, std::vector<int> lines, int loopFrame);
  // Why the song has no notes to show (the driver cannot run it), in their place.
  void ShowMessage(const QString& text);
  // The playing position; the view scrolls to keep it in sight.
  void SetPosition(int frame);

  const std::vector<SongNote>& Notes() const { return notes_; }
  int LineOf(int index) const { return lines_[static_cast<size_t>(index)]; }
  int LoopFrame() const { return loopFrame_; }
  int Position() const { return position_; }
  const QString& Message() const { return message_; }
  // The chosen note's index; -1 for none.
  int Selected() const { return selected_; }
  void Select(int index);

  // Where things lie in the viewport as it is scrolled now: what paints and what a click
  // hits are the same rectangles.
  QRect LaneRect(int channel) const;
  QRect NoteBar(int index) const;
  int XOfFrame(int frame) const;
  // The note whose bar is at a point of the viewport; -1 for none.
  int NoteAt(QPoint point) const;

  std::function<void()> selectionChanged;
  std::function<void()> noteActivated;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int LabelWidth() const;
  int RulerHeight() const;
  int LaneHeight() const;
  int LastFrame() const;
  void UpdateScrollRange();
  void PaintLanes(QPainter& painter) const;
  void PaintRuler(QPainter& painter) const;
  void PaintNotes(QPainter& painter) const;
  void PaintLine(QPainter& painter, int frame, const QColor& colour) const;
  // The note picked by a step along the lane (-1, +1) or to the lane above or below; the
  // note the keys start from when none is picked. -1 where there is none.
  int NoteAlongLane(int step) const;
  int NoteInNextLane(int step) const;
  int FirstNoteInSight() const;
  void ScrollToNote(int index);

  std::vector<SongNote> notes_;
  std::vector<int> lines_;
  // Per channel the lowest and highest key, for the bars' heights in its lane.
  std::array<std::pair<int, int>, kDriverChannels> keyRanges_{};
  int loopFrame_ = -1;
  int position_ = 0;
  int selected_ = -1;
  QString message_;
};

// The channels' names, which the mute boxes give their voices too.
inline constexpr std::array<const char*, kDriverChannels> kChannelCaptions = {"矩形波1", "矩形波2",
                                                                              "三角波", "ノイズ"};

}  // namespace veltrano
