#ifndef TORVANE_APP_ABOUT_WINDOW_H_
#define TORVANE_APP_ABOUT_WINDOW_H_

#include <QDialog>
#include <QString>

namespace torvane {

// AboutWindow, the About window: a fixed-size dialog with the program's picture,
// five lines naming the program, its version, its release date, its author
// and where to report problems, and a close button. Shown modally, centred
// on its owner, with the owner's icon.
class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  // `pixelsPerTwip` places the controls at their designed size on this screen.
  AboutWindow(QWidget* owner, double pixelsPerTwip);

  // The five lines of AboutText, joined by "\n".
  static QString LabelText();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace torvane

#endif  // TORVANE_APP_ABOUT_WINDOW_H_
