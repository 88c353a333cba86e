#ifndef TORVANE_APP_STANDARD_DIALOGS_H_
#define TORVANE_APP_STANDARD_DIALOGS_H_

#include <QString>
#include <string>

class QWidget;

namespace torvane {

// The toolkit's own modal dialogs, the defaults of the window's services.

// The chosen folder without a trailing separator, in the system's own
// spelling; empty when the user cancels. Opens at `startFolder`.
std::string BrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder);
// A message box with one OK button.
void ShowMessageBox(QWidget* owner, const QString& title, const QString& text);
// A question with Yes and No, No the default; true for Yes.
bool AskYesNo(QWidget* owner, const QString& title, const QString& text);

}  // namespace torvane

#endif  // TORVANE_APP_STANDARD_DIALOGS_H_
