#ifndef TORVANE_APP_FORM_LAYOUT_H_
#define TORVANE_APP_FORM_LAYOUT_H_

#include <QRectF>

namespace torvane {

// Where the main window's controls stand: their designed places in twips
// (see Twips), and the layout that follows the window's size. Plain numbers,
// so the rules are tested without a window.

// The designed places, twips from the top left of the inner area (of Frame1
// for the controls inside it).
inline constexpr QRectF kPicMsg(120, 120, 6615, 10335);
inline constexpr QRectF kCmbSelectmod(6840, 120, 6015, 435);
inline constexpr QRectF kCmdSelectMod(12960, 120, 1575, 495);
inline constexpr QRectF kCmdSetDic(14640, 120, 1575, 495);
inline constexpr QRectF kCmdAbout(19320, 120, 1695, 495);
inline constexpr QRectF kCmdBlocks(16320, 120, 1575, 495);
inline constexpr QRectF kTMsCode(6840, 720, 14175, 5895);
inline constexpr QRectF kFrame1(6960, 6600, 14055, 615);
inline constexpr QRectF kTTxtCode(6840, 7440, 14175, 4815);
inline constexpr QRectF kOptNoCrlf(0, 240, 975, 255);
inline constexpr QRectF kOptCrlf(1080, 240, 855, 255);
inline constexpr QRectF kChkIsCodeNum(2040, 240, 1095, 255);
inline constexpr QRectF kCmdPicCls(3240, 120, 1215, 495);
inline constexpr QRectF kCmdMsToTxt(6120, 120, 1215, 495);
inline constexpr QRectF kCmdTxttoMs(7440, 120, 1215, 495);
inline constexpr QRectF kCommand4(10800, 120, 1335, 495);
inline constexpr QRectF kCmdLanguage(8760, 120, 1935, 495);

inline constexpr double kMinOuterWidthTwips = 20000;
inline constexpr double kMinOuterHeightTwips = 12000;
inline constexpr double kDesignInnerWidthTwips = 21105;
inline constexpr double kDesignInnerHeightTwips = 12345;

// Where the controls stand after a layout of an inner area W x H (twips).
// Negative sizes mean the layout stops at that step, as on a minimized
// window; `msgLineMax` is then not to be applied.
//
// The top row keeps its designed places while 关于…… fits at the right edge
// beside 代码块……; on a narrower window (a screen below about 1320 pixels
// wide) the module list gives up the missing width, so the buttons move
// left together and never cover one another. `kCmbSelectmodMinWidth` is as
// far as the list shrinks; below that the row runs past the right edge.
inline constexpr double kTopRowGapTwips = 105;
inline constexpr double kCmbSelectmodMinWidth = 1800;

// Where the console's lines start and how far apart they stand.
inline constexpr int kConsoleMarginTwips = 100;
inline constexpr int kConsoleLineTwips = 185;

struct FormLayout {
  double cmbSelectmodWidth = 0;
  double cmdSelectModLeft = 0;
  double cmdSetDicLeft = 0;
  double cmdBlocksLeft = 0;
  double cmdAboutLeft = 0;
  double msCodeWidth = 0;
  double msCodeHeight = 0;
  double frameTop = 0;
  double txtCodeTop = 0;
  double txtCodeWidth = 0;
  double txtCodeHeight = 0;
  double picMsgHeight = 0;
  int msgLineMax = 0;  // the console's MsgLineMax: floor((H - 200) / kConsoleLineTwips)
};
FormLayout ComputeLayout(double innerWidthTwips, double innerHeightTwips);

}  // namespace torvane

#endif  // TORVANE_APP_FORM_LAYOUT_H_
