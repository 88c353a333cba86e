#include "app/form_layout.h"

#include <algorithm>
#include <cmath>

namespace torvane {

FormLayout ComputeLayout(double W, double H) {
  FormLayout l;
  W = std::round(W);
  H = std::round(H);
  l.cmdAboutLeft = W - kCmdAbout.width() - 120;
  const double missing = (kCmdBlocks.right() + kTopRowGapTwips) - l.cmdAboutLeft;
  const double shrink = std::clamp(missing, 0.0, kCmbSelectmod.width() - kCmbSelectmodMinWidth);
  l.cmbSelectmodWidth = kCmbSelectmod.width() - shrink;
  l.cmdSelectModLeft = kCmdSelectMod.left() - shrink;
  l.cmdSetDicLeft = kCmdSetDic.left() - shrink;
  l.cmdBlocksLeft = kCmdBlocks.left() - shrink;
  l.cmdAboutLeft = std::max(l.cmdAboutLeft, l.cmdBlocksLeft + kCmdBlocks.width() + kTopRowGapTwips);
  l.msCodeWidth = W - kPicMsg.width() - 350;
  l.msCodeHeight = H * 0.48;
  l.frameTop = kTMsCode.top() + l.msCodeHeight;
  l.txtCodeTop = l.frameTop + kFrame1.height() + 120;
  l.txtCodeWidth = l.msCodeWidth;
  l.txtCodeHeight = (H - l.msCodeHeight) + kFrame1.height() - 2200;
  l.picMsgHeight = H - 240;
  l.msgLineMax = static_cast<int>(std::floor((H - 200) / kConsoleLineTwips));
  return l;
}

}  // namespace torvane
