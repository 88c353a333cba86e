/*
 * Lays out a modal dialog of fixed size, its measures given in twips and turned into pixels by the
 * one factor the caller passes. The constructor builds and fills the controls once, taking its
 * text from LabelText, and showEvent places the dialog over its owner again at each showing.
 */
#include "app/about_window.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>

#include "app/twips.h"

namespace torvane {

QString AboutWindow::LabelText() {
  return QStringList{
      tr("程序名称：Torvane"),
      tr("当前版本：V%1").arg(QStringLiteral(TORVANE_VERSION)),
      tr("发布时间：2024年10月28日"),
      tr("作    者：Brannoc"),
      // A no-break space keeps "issue tracker" together when the line wraps.
      tr("联系方式：项目的问题跟踪器（issue\u00A0tracker）"),
      tr("许可协议：MIT 许可证"),
  }.join(QLatin1Char('\n'));
}

AboutWindow::AboutWindow(QWidget* owner, double pixelsPerTwip) : QDialog(owner) {
  const Twips twips(pixelsPerTwip);
  setObjectName(QStringLiteral("AboutWindow"));
  setWindowTitle(tr("关于程序"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  if (owner) setWindowIcon(owner->windowIcon());
  // At 1/15 pixel per twip this gives 457 by 247 pixels.
  setFixedSize(twips.ToPixels(6855), twips.ToPixels(3705));

  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("AboutPicture"));
  image->setGeometry(twips.ToPixels(QRectF(120, 120, 3210, 3495)));
  image->setAlignment(Qt::AlignCenter);
  const QPixmap picture(QStringLiteral(":/torvane/about.png"));
  // Scales to the label's size, so setGeometry has to come first.
  image->setPixmap(picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("AboutText"));
  label->setGeometry(twips.ToPixels(QRectF(3480, 120, 3135, 2535)));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);  // the contact line is longer than the label is wide
  label->setText(LabelText());

  auto* close = new QPushButton(tr("关 闭"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setGeometry(twips.ToPixels(QRectF(5760, 3240, 975, 375)));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutWindow::showEvent(QShowEvent* event) {
  // Centred on the owner's window, frame included, whatever the toolkit
  // would choose by itself.
  if (QWidget* owner = parentWidget()) {
    // window() climbs to the top-level window, because the owner may be a child widget whose own
    // geometry is relative to its parent.
    const QRect ownerFrame = owner->window()->frameGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(ownerFrame.center());
    // move() takes the frame's corner. An 800 by 600 owner at (100, 100) has its centre at (499,
    // 399), so a 460 by 280 frame goes to (270, 260).
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}

}  // namespace torvane
