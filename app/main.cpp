#include <QApplication>
#include <iostream>

#include "app/Application.h"
#include "app/MainForm.h"
#include "widgets/Prompts.h"

int main(int argc, char** argv) {
  // Qt would abort with a long text of its own; one line says what to do instead.
  if (!veltrano::HasDisplay()) {
    std::cerr << "veltrano: no display found (DISPLAY/WAYLAND_DISPLAY unset); run it in a "
                 "desktop session, or use veltrano-cli (veltrano-cli --help)\n";
    return 1;
  }
  QApplication app(argc, argv);
  veltrano::SetUpApplication(app);
  veltrano::QtFileDialogs fileDialogs;
  veltrano::QtMessageBoxes messageBoxes;
  const veltrano::Windows windows = veltrano::CreateWindows(fileDialogs, messageBoxes);
  windows.form1->show();
  return QApplication::exec();
}
