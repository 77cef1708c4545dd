#include "widgets/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace veltrano {

namespace {

std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogSetup& dialog,
                                     QFileDialog::AcceptMode mode) {
  QFileDialog box(parent);
  box.setAcceptMode(mode);
  box.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
  box.setNameFilter(QtNameFilter(QString::fromUtf8(dialog.filter)));
  box.setDefaultSuffix(QString::fromUtf8(dialog.defaultExtension));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return box.selectedFiles().constFirst();
}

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

}  // namespace

std::optional<QString> QtFileDialogs::openFile(QWidget* parent, const FileDialogSetup& dialog) {
  return RunFileDialog(parent, dialog, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileDialogs::saveFile(QWidget* parent, const FileDialogSetup& dialog) {
  return RunFileDialog(parent, dialog, QFileDialog::AcceptSave);
}

std::optional<QString> QtFileDialogs::chooseFolder(QWidget* parent, const QString& start) {
  const QString folder = QFileDialog::getExistingDirectory(parent, QString(), start);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

void QtMessageBoxes::showMessage(QWidget* parent, const QString& text) {
  RunMessageBox(parent, QMessageBox::NoIcon, text);
}

void QtMessageBoxes::showError(QWidget* parent, const QString& text) {
  RunMessageBox(parent, QMessageBox::Critical, text);
}

QString QtNameFilter(const QString& filter) {
  const qsizetype bar = filter.indexOf(QLatin1Char('|'));
  if (bar < 0) return filter;
  const QString text = filter.left(bar);
  const QString pattern = filter.mid(bar + 1);
  if (text.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return text;
  return text + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace veltrano
