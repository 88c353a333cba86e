#ifndef TORVANE_APP_WINDOW_FONTS_H_
#define TORVANE_APP_WINDOW_FONTS_H_

#include <QFont>
#include <QString>

namespace torvane {

// The faces the windows write with. Chinese text wants a CJK face where one
// is installed; the editors want a fixed-width one.

// The first installed CJK family of those the window knows, best first, or
// the empty text where none is installed.
QString InstalledCjkFamily();

// The editors' fixed-width font, 12 points.
QFont EditorFont();

// The module list's font: the CJK face at 15.75 points.
QFont ModuleListFont();

}  // namespace torvane

#endif  // TORVANE_APP_WINDOW_FONTS_H_
