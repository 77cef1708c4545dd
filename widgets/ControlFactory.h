#pragma once
// The windows' controls placed in pixels, as the windows were designed, and the frame of
// the two dialogs.

#include <QLabel>
#include <QString>

class QFont;
class QPushButton;
class QWidget;

namespace veltrano {

// The two dialogs: fixed size, a title bar with the system menu and a close box only.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height);
// A label sized to its text, as long as it keeps that text; SetLabelText resizes it.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  const QFont& font);
void SetLabelText(QLabel* label, const QString& text);

// Return and Enter press the focused push button of the window, as Space does.
void PressFocusedButtonOnReturn(QWidget* window);

}  // namespace veltrano
