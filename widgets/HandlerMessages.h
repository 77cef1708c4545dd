#pragma once
// How a window's handler ends in front of the user: the outcome of a file operation, and
// the one place where the errors of handlers are caught.

#include <functional>

class QWidget;

namespace veltrano {

class MessageBoxes;
struct Outcome;

// Tells what a file operation returned: its refusal or its notice in a plain message box,
// and before the notice its warnings, all in one box. False when it was refused.
bool ShowOutcome(QWidget* window, MessageBoxes& messages, const Outcome& outcome);

// Runs a handler's body; an error it raises ends the body and is shown once in an
// error box, and the event loop goes on.
void RunHandler(QWidget* window, MessageBoxes& messages, const std::function<void()>& body);

}  // namespace veltrano
