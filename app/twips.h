#ifndef TORVANE_APP_TWIPS_H_
#define TORVANE_APP_TWIPS_H_

#include <QRect>
#include <QRectF>
#include <cmath>

class QScreen;

namespace torvane {

// The windows are designed in twips, 1/1440 of an inch, as their places and
// sizes were first written; this is the one conversion to a screen's pixels,
// shared by the main window, the About window and the console.
class Twips {
 public:
  explicit Twips(double pixelsPerTwip = 1.0 / 15) : pixelsPerTwip_(pixelsPerTwip) {}
  // The scale of `screen` (its logical dots per inch); 96 dpi where there is
  // no screen or it reports none.
  static Twips OfScreen(const QScreen* screen);

  double pixelsPerTwip() const { return pixelsPerTwip_; }
  int ToPixels(double twips) const { return static_cast<int>(std::lround(twips * pixelsPerTwip_)); }
  // Edges are converted, not sizes, so neighbours that touch in twips touch
  // on the screen as well.
  QRect ToPixels(const QRectF& twips) const {
    const int left = ToPixels(twips.left());
    const int top = ToPixels(twips.top());
    return QRect(left, top, ToPixels(twips.left() + twips.width()) - left,
                 ToPixels(twips.top() + twips.height()) - top);
  }
  double FromPixels(double pixels) const { return pixels / pixelsPerTwip_; }

 private:
  double pixelsPerTwip_;
};

}  // namespace torvane

#endif  // TORVANE_APP_TWIPS_H_
