/*
 * Runs the program from the argument check to the event loop. It ends early with 0 after a printed
 * answer, 1 without a display and 2 on a usage error.
 */
#include <QApplication>
#include <iostream>

#include "app/MainForm.h"
#include "startup/Application.h"
#include "startup/StartArguments.h"
#include "widgets/QtFileDialogs.h"
#include "widgets/QtMessageBoxes.h"

// veltrano [FILE.nsf]
int main(int argc, char** argv) {
  if (const std::string answer = veltrano::StartAnswer({argv + 1, argv + argc}); !answer.empty()) {
    std::cout << answer;
    return 0;
  }
  // Qt would abort with a long text of its own; one line says what to do instead.
  const veltrano::DisplayChoice display = veltrano::ChooseDisplay();
  if (!display.problem.empty()) {
    std::cerr << display.problem << "\n";
    return 1;
  }
  // Qt reads this variable while QApplication is being constructed, so setting it later would have
  // no effect.
  if (!display.platform.isEmpty()) qputenv("QT_QPA_PLATFORM", display.platform);
  QApplication app(argc, argv);
  std::vector<std::string> files;
  for (const QString& argument : QApplication::arguments().mid(1))
    files.push_back(argument.toStdString());
  if (const std::string error = veltrano::StartFileError(files); !error.empty()) {
    std::cerr << error;
    return 2;
  }
  veltrano::SetUpApplication(app);
  // Both are declared before the windows, which are given references to them, and so outlive them.
  veltrano::QtFileDialogs fileDialogs;
  veltrano::QtMessageBoxes messageBoxes;
  const veltrano::Windows windows = veltrano::CreateWindows(fileDialogs, messageBoxes);
  windows.form1->show();
  veltrano::OpenStartFile(*windows.form1, QApplication::arguments().mid(1));
  return QApplication::exec();
}
