/*
 * Wraps Qt's event delivery so that an exception leaving a handler becomes a report and the event
 * counts as unhandled.
 */
#include "app/trapping_application.h"

#include <exception>

namespace torvane {

bool TrappingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (report) report(AsTorvaneError(error));
  } catch (...) {
    if (report) report(TorvaneError(kErrInvalidArgument));
  }
  return false;
}

}  // namespace torvane
