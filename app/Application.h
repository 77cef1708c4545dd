#pragma once
// Start-up of the desktop application, shared by main() and the tests.

#include <memory>

class QApplication;

namespace veltrano {

class FileDialogs;
class MessageBoxes;
class TForm1;
class TForm2;
class TForm3;

// Title, Japanese texts of Qt's own buttons and dialogs, and the window font.
void SetUpApplication(QApplication& app);

// The three windows, created main window first; the dialogs belong to the main window
// and stay hidden until its buttons show them.
struct Windows {
  std::unique_ptr<TForm1> form1;
  TForm2* form2 = nullptr;
  TForm3* form3 = nullptr;
};
Windows CreateWindows(FileDialogs& fileDialogs, MessageBoxes& messages);

// Whether a window can be shown at all: a display, or a Qt platform chosen explicitly.
bool HasDisplay();

}  // namespace veltrano
