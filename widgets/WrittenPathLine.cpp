/*
 * Keeps the full path apart from the text on display, so that each new path or width is fitted
 * from the whole.
 */
#include "widgets/WrittenPathLine.h"

#include <QFontMetrics>
#include <QRect>

namespace veltrano {

namespace {

const QString kWrittenPrefix = QStringLiteral("出力先: ");

}  // namespace

WrittenPathLine::WrittenPathLine(QWidget* parent, const char* name, const QRect& place)
    : QLabel(parent) {
  setObjectName(QString::fromUtf8(name));
  // Under QLabel's automatic detection, a path with tag-like parts could be rendered as rich text.
  setTextFormat(Qt::PlainText);
  setGeometry(place);
}

void WrittenPathLine::SetPath(const QString& path) {
  path_ = path;
  setToolTip(path);
  ShowPath();
}

void WrittenPathLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowPath();
}

void WrittenPathLine::ShowPath() {
  // Without a path the prefix goes too, leaving the line blank.
  if (path_.isEmpty()) {
    clear();
    return;
  }
  if (!wordWrap()) {
    setText(fontMetrics().elidedText(kWrittenPrefix + path_, Qt::ElideMiddle, width()));
    return;
  }
  // A path has no spaces to break at: let it break after every folder.
  setText(kWrittenPrefix + QString(path_).replace(QLatin1Char('/'), QStringLiteral("/\u200B")));
}

}  // namespace veltrano
