#include "app/form_layout.h"

#include <algorithm>
#include <cmath>

namespace torvane {

namespace {

// Left to right from `start`, `kTopRowGapTwips` apart; a control that
// would pass `right` starts the next row at `start`, unless it is the first
// of its row (then nothing narrower would help). Returns the control's left
// and moves `x` and `row` on.
double Flow(double width, double start, double right, double& x, int& row) {
  if (x > start && x + width > right) {
    ++row;
    x = start;
  }
  const double left = x;
  x += width + kTopRowGapTwips;
  return left;
}

void LayOutTopRow(double W, double moduleSystemWidth, FormLayout& l) {
  const double right = W - kRightMarginTwips;
  l.moduleSystemWidth = moduleSystemWidth;
  // The clear button keeps its designed distance from the chooser's right.
  const double gained = std::max(moduleSystemWidth - kModuleSystemButton.width(), 0.0);
  const double clearOffset = kClearModuleSystemButton.left() - kModuleSystemButton.left() + gained;
  const double pairWidth = clearOffset + kClearModuleSystemButton.width();
  l.aboutLeft = right - kAboutButton.width();
  const double missing = (kBlocksButton.right() + kTopRowGapTwips) - l.aboutLeft + gained;
  const double shrinkable = kModuleList.width() - kModuleListMinWidth;
  if (missing <= shrinkable) {
    const double shrink = std::max(missing, 0.0);
    l.moduleListWidth = kModuleList.width() - shrink;
    l.moduleSystemLeft = kModuleSystemButton.left() - shrink;
    l.clearModuleSystemLeft = l.moduleSystemLeft + clearOffset;
    l.chooseRootLeft = kChooseRootButton.left() - shrink + gained;
    l.loadLeft = kLoadButton.left() - shrink + gained;
    l.blocksLeft = kBlocksButton.left() - shrink + gained;
    return;
  }
  // The list has the first row, with the module-system pair at its end
  // while the list keeps its least width; the buttons the rows beneath.
  const double start = kModuleList.left();
  const double beside = right - start - kTopRowGapTwips - pairWidth;
  const bool pairBeside = beside >= kModuleListMinWidth;
  l.moduleListWidth = std::max(pairBeside ? beside : right - start, 0.0);
  double x = start;
  int row = 1;
  const auto top = [&] { return kChooseRootButton.top() + row * kRowPitchTwips; };
  if (pairBeside) {
    l.moduleSystemLeft = right - pairWidth;
    l.clearModuleSystemLeft = l.moduleSystemLeft + clearOffset;
  } else {
    // The two lead the rows beneath.
    l.moduleSystemWidth = std::max(std::min(moduleSystemWidth, right - start), 0.0);
    l.moduleSystemLeft = Flow(l.moduleSystemWidth, start, right, x, row);
    l.moduleSystemTop = top();
    l.clearModuleSystemLeft = Flow(kClearModuleSystemButton.width(), start, right, x, row);
    l.clearModuleSystemTop = top();
  }
  l.chooseRootLeft = Flow(kChooseRootButton.width(), start, right, x, row);
  l.chooseRootTop = top();
  l.loadLeft = Flow(kLoadButton.width(), start, right, x, row);
  l.loadTop = top();
  l.blocksLeft = Flow(kBlocksButton.width(), start, right, x, row);
  l.blocksTop = top();
  // 关于…… keeps to the right edge, in the last row if there is room.
  if (x > l.aboutLeft) ++row;
  l.aboutLeft = std::max(l.aboutLeft, start);
  l.aboutTop = top();
  l.msCodeTop = kMsEditor.top() + row * kRowPitchTwips;
}

// Returns the number of rows the strip takes.
int LayOutStrip(double W, const StripWidths& widths, FormLayout& l) {
  l.frameWidth =
      std::clamp(W - (kDesignInnerWidthTwips - kOptionStrip.right()) - kOptionStrip.left(), 0.0, kOptionStrip.width());
  const double right = W - kRightMarginTwips - kOptionStrip.left();  // in OptionStrip
  // What a wider caption gains pushes the controls after it in its group
  // along; the gap between the groups takes up the first group's gain.
  std::array<double, kStripControls.size()> lefts{};
  double gained = 0;
  for (std::size_t i = 0; i < kStripControls.size(); ++i) {
    if (i == kStripFirstAction) gained = 0;
    lefts[i] = kStripControls[i].left() + gained;
    gained += std::max(widths[i] - kStripControls[i].width(), 0.0);
  }
  const std::size_t last = kStripControls.size() - 1;
  const double missing = std::max(lefts[last] + widths[last] - right, 0.0);
  const double closable = lefts[kStripFirstAction] - (lefts[kStripFirstAction - 1] + widths[kStripFirstAction - 1]) -
                          kTopRowGapTwips;
  for (std::size_t i = 0; i < kStripControls.size(); ++i) {
    const double shift = i < kStripFirstAction ? 0 : std::min(missing, std::max(closable, 0.0));
    l.strip[i] = QPointF(lefts[i] - shift, kStripControls[i].top());
  }
  if (missing <= closable) return 1;

  // The first group flows from the frame's left, the second starts a row
  // of its own.
  const double start = kStripControls.front().left();
  double x = start;
  int row = 0;
  for (std::size_t i = 0; i < kStripControls.size(); ++i) {
    if (i == kStripFirstAction) {
      ++row;
      x = start;
    }
    const double left = Flow(widths[i], start, right, x, row);
    l.strip[i] = QPointF(left, kStripControls[i].top() + row * kRowPitchTwips);
  }
  return row + 1;
}

}  // namespace

FormLayout ComputeLayout(double W, double H, const StripWidths& stripWidths, double moduleSystemWidth) {
  FormLayout l;
  W = std::round(W);
  H = std::round(H);
  LayOutTopRow(W, std::max(moduleSystemWidth, kModuleSystemButton.width()), l);
  const int stripRows = LayOutStrip(W, stripWidths, l);
  const double topExtra = l.msCodeTop - kMsEditor.top();
  const double stripExtra = (stripRows - 1) * kRowPitchTwips;
  l.frameHeight = kOptionStrip.height() + stripExtra;

  l.msCodeWidth = W - kConsoleView.width() - 350;
  const double msCodeHeight = H * 0.48;
  l.msCodeHeight = msCodeHeight - topExtra;
  l.frameTop = kMsEditor.top() + msCodeHeight;
  l.txtCodeTop = l.frameTop + l.frameHeight + 120;
  l.txtCodeWidth = l.msCodeWidth;
  l.txtCodeHeight = (H - msCodeHeight) + kOptionStrip.height() - 2200 - stripExtra;
  l.consoleHeight = H - 240;
  l.msgLineMax = static_cast<int>(std::floor((H - 200) / kConsoleLineTwips));
  return l;
}

}  // namespace torvane
