#pragma once
// Start-up of the desktop application, shared by main() and the tests.

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <string>

class QApplication;

namespace veltrano {

class FileDialogs;
class MessageBoxes;
class TForm1;
class TForm2;
class TForm3;

// Title, icon, the place of the settings, Japanese texts of Qt's own buttons and dialogs,
// and the window font.
void SetUpApplication(QApplication& app);

// The three windows, created main window first; the dialogs belong to the main window
// and stay hidden until its buttons show them.
struct Windows {
  std::unique_ptr<TForm1> form1;
  TForm2* form2 = nullptr;
  TForm3* form3 = nullptr;
};
Windows CreateWindows(FileDialogs& fileDialogs, MessageBoxes& messages);

// Loads the NSF named by the first argument that is no option (arguments without the
// program's name, as QApplication leaves them), if there is one.
void OpenStartFile(TForm1& form1, const QStringList& arguments);

// Where the windows go: `problem` is why none can be shown, as one line for standard error
// (empty when an X or Wayland display answers, or another Qt platform is chosen
// explicitly); `platform` is the Qt platform to ask for, empty for Qt's own choice. Asked
// before QApplication, which would abort instead.
struct DisplayChoice {
  std::string problem;
  QByteArray platform;
};
DisplayChoice ChooseDisplay();

}  // namespace veltrano
