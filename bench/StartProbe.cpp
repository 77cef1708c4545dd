// veltrano-start-probe [NSF]: starts the desktop application as veltrano does and ends it
// right after the main window's first paint, printing the milliseconds from main() to that
// paint; given NSF, it then loads it through the window's own handler and prints the
// milliseconds that took instead. veltrano-bench runs it offscreen.
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/MainForm.h"
#include "startup/Application.h"
#include "widgets/QtFileDialogs.h"
#include "widgets/QtMessageBoxes.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Notes the first paint of a widget and runs `then` once that paint is done.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QMetaObject::invokeMethod(this, then_, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> then_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point start = Clock::now();
  QApplication app(argc, argv);
  veltrano::SetUpApplication(app);
  veltrano::QtFileDialogs fileDialogs;
  veltrano::QtMessageBoxes messageBoxes;
  const veltrano::Windows windows = veltrano::CreateWindows(fileDialogs, messageBoxes);
  const QStringList arguments = QApplication::arguments().mid(1);
  FirstPaint painted([&] {
    double ms = MillisecondsSince(start);
    if (!arguments.isEmpty()) {
      const Clock::time_point loading = Clock::now();
      windows.form1->LoadNsfFile(arguments.front());
      ms = MillisecondsSince(loading);
    }
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    // What follows the figure is no part of it: no teardown.
    ::_exit(0);
  });
  windows.form1->installEventFilter(&painted);
  windows.form1->show();
  return QApplication::exec();
}
