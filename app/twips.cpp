/*
 * Turns a screen's logical dpi into pixels per twip: 96 / 1440 = 1/15.
 */
#include "app/twips.h"

#include <QScreen>

namespace torvane {

Twips Twips::OfScreen(const QScreen* screen) {
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  return Twips((dpi > 0 ? dpi : 96.0) / 1440.0);
}

}  // namespace torvane
