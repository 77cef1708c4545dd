#include "widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace veltrano {

QSize RoomOnScreen(const QRect& available) {
  return {std::max(available.width() - kSideFrameAllowance, 1),
          std::max(available.height() - kFrameAllowance, 1)};
}

QSize RoomFor(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return RoomOnScreen(screen->availableGeometry());
}

namespace {

QScrollArea* PutInScrollArea(QWidget& window, QWidget& page, bool resizable) {
  auto* area = new QScrollArea(&window);
  area->setObjectName(QStringLiteral("PageScroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(resizable);
  area->setWidget(&page);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
  return area;
}

}  // namespace

QScrollArea* ScrollLaidOutPageWhenLarger(QWidget& window, QWidget& page) {
  QScrollArea* area = PutInScrollArea(window, page, true);
  window.resize(page.sizeHint().boundedTo(RoomFor(window)));
  return area;
}

QScrollArea* ScrollWhenLarger(QWidget& window, QWidget& page) {
  const QSize designed = page.size();
  const QSize fitted = designed.boundedTo(RoomFor(window));
  // Where it fits, the page fills the window as designed, with nothing between.
  if (fitted == designed) {
    Q_ASSERT(page.parentWidget() == &window);
    page.move(0, 0);
    window.setFixedSize(designed);
    return nullptr;
  }
  QScrollArea* area = PutInScrollArea(window, page, false);
  // Scrolled one way, the bar of the other way takes room that the window gives back.
  const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QSize size = fitted;
  if (fitted.height() < designed.height())
    size.setWidth(std::min(designed.width() + bar, RoomFor(window).width()));
  if (fitted.width() < designed.width())
    size.setHeight(std::min(designed.height() + bar, RoomFor(window).height()));
  window.setFixedSize(size);
  return area;
}

void FitToScreen(QWidget& window) {
  // Not resized yet, a window takes its size hint when shown.
  const QSize wanted = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
  // The layout keeps the window at its minimum size at least.
  window.resize(wanted.boundedTo(RoomFor(window)));
}

}  // namespace veltrano
