#pragma once
// Start-up of the desktop application, shared by main() and the tests.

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

// Why no window can be shown, as one line for standard error; empty when one can (a
// display that answers, Wayland, or a Qt platform chosen explicitly). Asked before
// QApplication, which would abort instead.
std::string DisplayProblem();

}  // namespace veltrano
