#ifndef TORVANE_APP_TRAPPING_APPLICATION_H_
#define TORVANE_APP_TRAPPING_APPLICATION_H_

#include <QApplication>
#include <functional>

#include "support/errors.h"

namespace torvane {

// The window program's application: an exception that escapes any event
// handler (memory running out in a paint, a tooltip, a paste) reaches
// `report` as the usual error, 7 for exhausted memory, and the program goes
// on, instead of Qt ending it. The handlers' own traps see their errors
// first; this one catches what no handler does.
class TrappingApplication : public QApplication {
 public:
  TrappingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  // Where an escaped error goes; unset, it is dropped.
  std::function<void(const TorvaneError&)> report;

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace torvane

#endif  // TORVANE_APP_TRAPPING_APPLICATION_H_
