// Renders the three windows, a message box and a file dialog to PNG pictures on Qt's
// offscreen platform, with a small generated NSF loaded, so that anyone can look at
// them without a display. Usage: veltrano-screenshot FOLDER
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <iostream>

#include "app/Application.h"
#include "app/MainForm.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "support/GuiTest.h"
#include "support/TestNsf.h"

namespace veltrano {
namespace {

bool Save(QWidget& widget, const QString& folder, const char* name) {
  widget.show();
  QApplication::processEvents();
  const QString path = QDir(folder).filePath(QString::fromUtf8(name));
  if (!widget.grab().save(path)) {
    std::cerr << "veltrano-screenshot: cannot write " << path.toStdString() << "\n";
    return false;
  }
  std::cout << path.toStdString() << "\n";
  widget.hide();
  return true;
}

// A sound-effect track, a music track and a null track behind four definitions.
test::TestNsf SampleNsf() {
  test::TestNsf nsf(0x1000);
  nsf.Table(0x8A4B, {0x8A6B, 0x8A70, 0, 0x8A80});
  nsf.At(0x8A4B, {0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08});
  nsf.At(0x8A6B, {0x0A, 0xFF}).At(0x8A80, {0x0A, 0xFF});
  return nsf;
}

int Run(const QString& folder) {
  QDir().mkpath(folder);
  const QString work = QDir(folder).filePath(QStringLiteral(".work"));
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  const QString nsfPath = QDir(work).filePath(QStringLiteral("sample.nsf"));
  SampleNsf().Save(nsfPath.toStdString());
  const QString listPath = QDir(work).filePath(QStringLiteral("sample_TrackList.txt"));
  test::WriteFileText(listPath.toStdString(),
                      "moddef=/home/user/sample_moddef.txt\r\n"
                      "track00=/home/user/sample_Track00_SE.txt\r\n"
                      "track01=/home/user/sample_Track01_music.txt\r\n"
                      "track02=/home/user/sample_Track02_null.txt\r\n"
                      "track03=/home/user/sample_Track03_SE.txt\r\n");

  test::ScriptedFileDialogs dialogs;
  test::RecordedMessages messages;
  Windows windows = CreateWindows(dialogs, messages);
  dialogs.answer(nsfPath);
  windows.form1->BtnR5NSFLoadClick();
  windows.form1->findChild<QListWidget*>(QStringLiteral("LBR5Track"))->setCurrentRow(1);
  windows.form2->LoadTrackList(listPath);
  windows.form3->findChild<QComboBox*>(QStringLiteral("CBSelectRomType"))->setCurrentIndex(4);

  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                  QStringLiteral("正常なファイルではありません"), QMessageBox::Ok);
  QFileDialog fileDialog(nullptr, QString(), work,
                         QtNameFilter(QStringLiteral("ロックマン3-6 NSF(*.nsf)|*.nsf")));
  fileDialog.setOption(QFileDialog::DontUseNativeDialog);
  const bool saved = Save(*windows.form1, folder, "main-window.png") &&
                     Save(*windows.form2, folder, "nsf-build.png") &&
                     Save(*windows.form3, folder, "rom-write.png") &&
                     Save(box, folder, "message-box.png") &&
                     Save(fileDialog, folder, "file-dialog.png");
  QDir(work).removeRecursively();
  return saved ? 0 : 1;
}

}  // namespace
}  // namespace veltrano

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  veltrano::SetUpApplication(app);
  if (argc != 2) {
    std::cerr << "usage: veltrano-screenshot FOLDER\n";
    return 2;
  }
  return veltrano::Run(QString::fromLocal8Bit(argv[1]));
}
