#ifndef TORVANE_APP_FORM_LAYOUT_H_
#define TORVANE_APP_FORM_LAYOUT_H_

#include <QPointF>
#include <QRectF>
#include <array>
#include <cstddef>

namespace torvane {

// Where the main window's controls stand: their designed places in twips
// (see Twips), and the layout that follows the window's size. Plain numbers,
// so the rules are tested without a window.

// The designed places, twips from the top left of the inner area (of OptionStrip
// for the controls inside it).
inline constexpr QRectF kConsoleView(120, 120, 6615, 10335);
inline constexpr QRectF kModuleList(6840, 120, 3405, 435);
// The module-system folder's chooser and the button that clears it stand
// between the list and 选择MOD文件夹, in room the list gave up.
inline constexpr QRectF kModuleSystemButton(10350, 120, 2100, 495);
inline constexpr QRectF kClearModuleSystemButton(12555, 120, 300, 495);
inline constexpr QRectF kChooseRootButton(12960, 120, 1575, 495);
inline constexpr QRectF kLoadButton(14640, 120, 1575, 495);
inline constexpr QRectF kAboutButton(19320, 120, 1695, 495);
inline constexpr QRectF kBlocksButton(16320, 120, 1575, 495);
inline constexpr QRectF kMsEditor(6840, 720, 14175, 5895);
inline constexpr QRectF kOptionStrip(6960, 6600, 14055, 615);
inline constexpr QRectF kTxtEditor(6840, 7440, 14175, 4815);
inline constexpr QRectF kNoLineBreaksOption(0, 240, 975, 255);
inline constexpr QRectF kLineBreaksOption(1080, 240, 855, 255);
inline constexpr QRectF kWithCountOption(2040, 240, 1095, 255);
inline constexpr QRectF kClearConsoleButton(3240, 120, 1215, 495);
inline constexpr QRectF kMsToTxtButton(6120, 120, 1215, 495);
inline constexpr QRectF kTxtToMsButton(7440, 120, 1215, 495);
inline constexpr QRectF kTestButton(10800, 120, 1335, 495);
inline constexpr QRectF kLanguageButton(8760, 120, 1935, 495);
// "源码格式" at the strip's right end, in room the designed strip left there.
inline constexpr QRectF kSourceFormOption(12240, 240, 1095, 255);

inline constexpr double kMinOuterWidthTwips = 20000;
inline constexpr double kMinOuterHeightTwips = 12000;
inline constexpr double kDesignInnerWidthTwips = 21105;
inline constexpr double kDesignInnerHeightTwips = 12345;

// The controls of the option strip, left to right as designed: two groups,
// the options with 清屏 and, after a gap, the buttons that act.
inline constexpr std::array<QRectF, 9> kStripControls = {
    kNoLineBreaksOption, kLineBreaksOption, kWithCountOption, kClearConsoleButton, kMsToTxtButton,
    kTxtToMsButton,      kLanguageButton,   kTestButton,      kSourceFormOption};
inline constexpr std::size_t kStripFirstAction = 4;  // MsToTxtButton starts the second group
// The options, whose captions may ask for more than their designed width.
inline constexpr std::array<std::size_t, 4> kStripOptions = {0, 1, 2, 8};

// Where the controls stand after a layout of an inner area W x H (twips).
// Negative sizes mean the layout stops at that step, as on a minimized
// window; `msgLineMax` is then not to be applied.
//
// Everything keeps its designed place while it fits; a narrower window (a
// screen below about 1320 pixels wide) gives up room in steps, so no control
// ever covers another or leaves the window:
// - The top row: the module list gives up the missing width, down to
//   `kModuleListMinWidth`, and the buttons move left together. Narrower
//   still (below about 1210 pixels), the list and the module-system pair
//   take the whole row and the other buttons stand in a row beneath it,
//   关于…… at the right edge as ever; the MS editor starts a row lower. Where
//   the pair leaves the list too little, it leads the rows beneath.
// - The option strip: the gap between its two groups closes; narrower still,
//   the second group (编译MS码 … Test) starts a row of its own under the
//   first, and the TXT editor gives up that row's height.
// A row that cannot hold even one more control goes on in the next, so the
// window stays usable down to a few hundred pixels.
inline constexpr double kTopRowGapTwips = 105;
inline constexpr double kModuleListMinWidth = 1800;
// From one row of buttons to the next: a button's height and the gap.
inline constexpr double kRowPitchTwips = kChooseRootButton.height() + kTopRowGapTwips;
// The margin the controls keep from the window's right edge, as 关于…… does.
inline constexpr double kRightMarginTwips = 120;

// Where the console's lines start and how far apart they stand.
inline constexpr int kConsoleMarginTwips = 100;
inline constexpr int kConsoleLineTwips = 185;

struct FormLayout {
  double moduleListWidth = 0;
  double moduleSystemLeft = 0;
  double clearModuleSystemLeft = 0;
  double moduleSystemWidth = kModuleSystemButton.width();  // no wider than a row
  double moduleSystemTop = kModuleSystemButton.top();
  double clearModuleSystemTop = kClearModuleSystemButton.top();
  double chooseRootLeft = 0;
  double loadLeft = 0;
  double blocksLeft = 0;
  double aboutLeft = 0;
  double chooseRootTop = kChooseRootButton.top();
  double loadTop = kLoadButton.top();
  double blocksTop = kBlocksButton.top();
  double aboutTop = kAboutButton.top();
  double msCodeTop = kMsEditor.top();
  double msCodeWidth = 0;
  double msCodeHeight = 0;
  double frameTop = 0;
  double frameWidth = kOptionStrip.width();
  double frameHeight = kOptionStrip.height();
  // The top left of each of kStripControls inside OptionStrip, at the widths
  // the layout was given.
  std::array<QPointF, kStripControls.size()> strip{};
  double txtCodeTop = 0;
  double txtCodeWidth = 0;
  double txtCodeHeight = 0;
  double consoleHeight = 0;
  int msgLineMax = 0;  // the console's MsgLineMax: floor((H - 200) / kConsoleLineTwips)
};
// The widths of the strip's controls: the designed ones, or wider where a
// caption needs more (the English option labels); the controls after a
// wider one move right by what it gained.
using StripWidths = std::array<double, kStripControls.size()>;
constexpr StripWidths DesignedStripWidths() {
  StripWidths widths{};
  for (std::size_t i = 0; i < kStripControls.size(); ++i) widths[i] = kStripControls[i].width();
  return widths;
}
// `moduleSystemWidth`: the chooser's, wider than designed where its caption
// needs it (English); the list gives up what it gains.
FormLayout ComputeLayout(double innerWidthTwips, double innerHeightTwips,
                         const StripWidths& stripWidths = DesignedStripWidths(),
                         double moduleSystemWidth = kModuleSystemButton.width());

}  // namespace torvane

#endif  // TORVANE_APP_FORM_LAYOUT_H_
