#ifndef TORVANE_APP_SCRIPTED_RUN_H_
#define TORVANE_APP_SCRIPTED_RUN_H_

#include <QString>
#include <memory>

namespace torvane {

class MainWindow;
class TrappingApplication;

// What the programs that open the window share (torvane itself, with its
// smoke test, and the README's screenshot): opening the window, reading a
// switch, pressing a button as the user would, saving a picture of the window.

// Names the program to Qt (name, version, desktop entry; the window's
// settings folder follows the name, so this comes first), opens the window
// and sends the errors that escape its event handlers to its console.
std::unique_ptr<MainWindow> OpenMainWindow(TrappingApplication& app);

// The value of "--NAME=VALUE" among the program's arguments, or the empty
// text. Read from Qt's arguments, which Windows gives whole in UTF-16, so a
// path in any script survives.
QString SwitchValue(const QString& name);

// Clicks the window's button of that object name, if there is one.
void Press(MainWindow& window, const char* button);

// The picture the display server shows, frame and all where there is one,
// else the window's own rendering, saved to `file` as PNG.
bool SaveScreenshot(MainWindow& window, const QString& file);

}  // namespace torvane

#endif  // TORVANE_APP_SCRIPTED_RUN_H_
