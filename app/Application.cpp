#include "app/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/MainForm.h"
#include "dialogs/WriteAllTracksForm.h"
#include "dialogs/WriteToRom.h"
#include "widgets/Controls.h"

namespace veltrano {

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  QGuiApplication::setDesktopFileName(QStringLiteral("veltrano"));
  // Every caption is Japanese, so Qt's own buttons and dialogs are too, whatever the
  // user's locale.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_ja"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  QApplication::setFont(ProportionalFont(12));
}

Windows CreateWindows(FileDialogs& fileDialogs, MessageBoxes& messages) {
  Windows windows;
  windows.form1 = std::make_unique<TForm1>(fileDialogs, messages);
  windows.form2 = new TForm2(fileDialogs, messages, windows.form1.get());
  windows.form3 = new TForm3(fileDialogs, messages, windows.form1.get());
  windows.form1->SetDialogs(windows.form2, windows.form3);
  return windows;
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  return false;
}

}  // namespace veltrano
