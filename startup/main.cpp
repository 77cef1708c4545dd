#include <QApplication>
#include <iostream>

#include "app/MainForm.h"
#include "startup/Application.h"
#include "widgets/QtFileDialogs.h"
#include "widgets/QtMessageBoxes.h"

// veltrano [FILE.nsf]
int main(int argc, char** argv) {
  // Qt would abort with a long text of its own; one line says what to do instead.
  if (const std::string problem = veltrano::DisplayProblem(); !problem.empty()) {
    std::cerr << problem << "\n";
    return 1;
  }
  QApplication app(argc, argv);
  veltrano::SetUpApplication(app);
  veltrano::QtFileDialogs fileDialogs;
  veltrano::QtMessageBoxes messageBoxes;
  const veltrano::Windows windows = veltrano::CreateWindows(fileDialogs, messageBoxes);
  windows.form1->show();
  veltrano::OpenStartFile(*windows.form1, QApplication::arguments().mid(1));
  return QApplication::exec();
}
