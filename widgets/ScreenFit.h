#pragma once
// Windows that stay whole on small screens and at large scale factors: a window larger than
// the room its screen leaves scrolls its content or is sized to fit, instead of losing its
// bottom rows beyond the screen's edge.

#include <QSize>

class QRect;
class QScrollArea;
class QWidget;

namespace veltrano {

// Room for the title bar and the frame that the window manager adds around a window.
inline constexpr int kFrameAllowance = 40;
inline constexpr int kSideFrameAllowance = 10;

// The largest client size whose framed window fits the screen's available geometry.
QSize RoomOnScreen(const QRect& available);
// The room on the screen `window` shows on (the primary screen before it has one).
QSize RoomFor(const QWidget& window);

// Makes `page` (a child of `window`, laid out by hand at its fixed designed size) the
// content of `window`: the window is the page's size where that fits, and scrolls the page
// where it does not (the scroll area returned; none where the page fits).
QScrollArea* ScrollWhenLarger(QWidget& window, QWidget& page);
// The same for a page laid out by Qt, which the window shows at its size hint where that
// fits and scrolls where even its minimum size does not.
QScrollArea* ScrollLaidOutPageWhenLarger(QWidget& window, QWidget& page);
// Shrinks a window laid out by Qt to the room on its screen, no smaller than its layout
// allows.
void FitToScreen(QWidget& window);

}  // namespace veltrano
