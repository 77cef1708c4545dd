#include "widgets/HandlerMessages.h"

#include <QString>
#include <exception>

#include "files/Operations.h"
#include "widgets/MessageBoxes.h"

namespace veltrano {

bool ShowOutcome(QWidget* window, MessageBoxes& messages, const Outcome& outcome) {
  if (outcome.Refused()) {
    messages.ShowMessage(window, QString::fromStdString(outcome.refusal.Composed()));
    return false;
  }
  if (!outcome.warnings.empty()) {
    QStringList lines;
    for (const Message& warning : outcome.warnings)
      lines.append(QString::fromStdString(warning.OneLine()));
    messages.ShowWarnings(window, lines);
  }
  if (!outcome.notice.empty()) messages.ShowMessage(window, QString::fromStdString(outcome.notice));
  return true;
}

void RunHandler(QWidget* window, MessageBoxes& messages, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    messages.ShowError(window, QString::fromUtf8(error.what()));
  }
}

}  // namespace veltrano
