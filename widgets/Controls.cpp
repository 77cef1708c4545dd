#include "widgets/Controls.h"

#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "files/Operations.h"
#include "widgets/Prompts.h"

namespace veltrano {

namespace {

QFont FontOf(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(pixelSize);
  return font;
}

// Widgets outside a dialog take no Return, and the dialogs' buttons are no default buttons
// (the original windows' buttons are not): the key goes to the focused button here.
class ReturnPressesButton : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr || !button->isEnabled()) return false;
    button->click();
    return true;
  }
};

const QString kWrittenPrefix = QStringLiteral("出力先: ");

}  // namespace

QFont FixedPitchFont(int pixelSize) {
  return FontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")}, QFont::TypeWriter,
                pixelSize);
}

QFont ProportionalFont(int pixelSize) {
  return FontOf({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")}, QFont::SansSerif,
                pixelSize);
}

int ListRowHeight(const QFont& font, int designedHeight) {
  return std::max(designedHeight, QFontMetrics(font).height());
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(left, top, width, height);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  const QFont& font) {
  auto* label = new QLabel(caption, parent);
  label->setFont(font);
  label->setObjectName(QString::fromUtf8(name));
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

void PressFocusedButtonOnReturn(QWidget* window) {
  auto* filter = new ReturnPressesButton(window);
  for (QPushButton* button : window->findChildren<QPushButton*>()) button->installEventFilter(filter);
}

WrittenPathLine::WrittenPathLine(QWidget* parent, const char* name, const QRect& place)
    : QLabel(parent) {
  setObjectName(QString::fromUtf8(name));
  setTextFormat(Qt::PlainText);
  setGeometry(place);
}

void WrittenPathLine::setPath(const QString& path) {
  path_ = path;
  setToolTip(path);
  showPath();
}

void WrittenPathLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showPath();
}

void WrittenPathLine::showPath() {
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

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

bool ShowOutcome(QWidget* window, MessageBoxes& messages, const Outcome& outcome) {
  if (outcome.Refused()) {
    messages.showMessage(window, QString::fromStdString(outcome.refusal.Composed()));
    return false;
  }
  if (!outcome.notice.empty()) messages.showMessage(window, QString::fromStdString(outcome.notice));
  return true;
}

void RunHandler(QWidget* window, MessageBoxes& messages, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    messages.showError(window, QString::fromUtf8(error.what()));
  }
}

}  // namespace veltrano
