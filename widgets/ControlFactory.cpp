#include "widgets/ControlFactory.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace veltrano {

namespace {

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

}  // namespace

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
  for (QPushButton* button : window->findChildren<QPushButton*>())
    button->installEventFilter(filter);
}

}  // namespace veltrano
