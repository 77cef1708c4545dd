#include "widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace veltrano {

namespace {

// Messages break their lines with CR LF; a label shows only the LF as a break.
QString DisplayText(const QString& text) {
  QString shown = text;
  return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void RunMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QApplication::applicationName(), DisplayText(text), QMessageBox::Ok,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// The most lines a warning box shows in itself; all of them are behind its details button.
constexpr int kShownWarnings = 20;

}  // namespace

void QtMessageBoxes::ShowWarnings(QWidget* parent, const QStringList& lines) {
  QString shown = lines.mid(0, kShownWarnings).join(QLatin1Char('\n'));
  if (lines.size() > kShownWarnings)
    shown +=
        QStringLiteral("\n") + QString::fromUtf8(kMoreWarnings).arg(lines.size() - kShownWarnings);
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                  QString::fromUtf8(kWarningsHeading).arg(lines.size()), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(shown);
  box.setDetailedText(lines.join(QLatin1Char('\n')));
  box.exec();
}

void QtMessageBoxes::ShowMessage(QWidget* parent, const QString& text) {
  RunMessageBox(parent, QMessageBox::NoIcon, text);
}

void QtMessageBoxes::ShowError(QWidget* parent, const QString& text) {
  RunMessageBox(parent, QMessageBox::Critical, text);
}

}  // namespace veltrano
