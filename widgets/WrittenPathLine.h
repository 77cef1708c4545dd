#pragma once

#include <QLabel>
#include <QString>

class QRect;
class QResizeEvent;
class QWidget;

namespace veltrano {

// One line under a window's controls that tells where the last file was written: the path
// shortened in its middle to the line's width, the whole path in the tool tip.
class WrittenPathLine : public QLabel {
 public:
  WrittenPathLine(QWidget* parent, const char* name, const QRect& place);
  void SetPath(const QString& path);
  const QString& Path() const { return path_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPath();
  QString path_;
};

}  // namespace veltrano
