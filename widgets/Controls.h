#pragma once
// Building blocks the three windows share: their fonts, controls placed in pixels,
// text and path conversion, and the one place where handler errors are caught.

#include <QFont>
#include <QLabel>
#include <QString>
#include <functional>
#include <string>

class QPushButton;
class QWidget;

namespace veltrano {

// The two dialogs: fixed size, a title bar with the system menu and a close box only.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

class MessageBoxes;
struct Outcome;

// The fixed-pitch and the proportional font of the windows, asked for by their Windows
// names first and then by the IPA fonts that Debian ships, so that Japanese captions
// always find their glyphs.
QFont FixedPitchFont(int pixelSize);
QFont ProportionalFont(int pixelSize);

// The designed row height of a list, or the font's line height where the font that was
// found needs more room than the Windows font (so that underscores are not cut off).
int ListRowHeight(const QFont& font, int designedHeight);

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height);
// A label sized to its text, as long as it keeps that text; SetLabelText resizes it.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  const QFont& font);
void SetLabelText(QLabel* label, const QString& text);

// Return and Enter press the focused push button of the window, as Space does.
void PressFocusedButtonOnReturn(QWidget* window);

// One line under a window's controls that tells where the last file was written: the path
// shortened in its middle to the line's width, the whole path in the tool tip.
class WrittenPathLine : public QLabel {
 public:
  WrittenPathLine(QWidget* parent, const char* name, const QRect& place);
  void setPath(const QString& path);
  const QString& path() const { return path_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPath();
  QString path_;
};

// UTF-8 texts of the core; file names as the file system spells them.
inline QString ToQt(const std::string& text) { return QString::fromStdString(text); }
inline std::string ToStd(const QString& text) { return text.toStdString(); }
std::string ToPath(const QString& path);
QString FromPath(const std::string& path);

// Tells what a file operation returned: its refusal or its notice in a plain message box.
// False when it was refused.
bool ShowOutcome(QWidget* window, MessageBoxes& messages, const Outcome& outcome);

// Runs a handler's body; an error it raises ends the body and is shown once in an
// error box, and the event loop goes on.
void RunHandler(QWidget* window, MessageBoxes& messages, const std::function<void()>& body);

}  // namespace veltrano
