#ifndef TORVANE_APP_SCRIPTED_RUN_H_
#define TORVANE_APP_SCRIPTED_RUN_H_

#include <QString>

namespace torvane {

class MainWindow;

// What the scripted runs of the window share (the smoke test of a built
// program, the README's screenshot): reading a switch, pressing a button as
// the user would, saving a picture of the window.

// The value of "--NAME=VALUE" among the arguments, or the empty text.
QString SwitchValue(int argc, char** argv, const QString& name);

// Clicks the window's button of that object name, if there is one.
void Press(MainWindow& window, const char* button);

// The picture the display server shows, frame and all where there is one,
// else the window's own rendering, saved to `file` as PNG.
bool SaveScreenshot(MainWindow& window, const QString& file);

}  // namespace torvane

#endif  // TORVANE_APP_SCRIPTED_RUN_H_
