/*
 * Tests ConsoleView against a real Console at a fixed scale, so that line positions can be checked
 * as exact pixels. Painting is judged from grabbed pictures: HueOf() sorts pixels into coarse
 * colours and Scan() gathers those found in a band of rows. Input is tested by sending mouse, key
 * and menu events to a shown view and reading the selection and the clipboard. Tests that depend
 * on the view hearing of prints and clears connect the Console's listener to ShowLatest(); the
 * others read the lines straight from the model.
 */
#include "app/console_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTest>

using torvane::Colour;
using torvane::Console;
using torvane::ConsoleView;

namespace {

constexpr double kPixelsPerTwip = 1.0 / 15;  // a 96-dpi screen

enum class Hue { kBlack, kRed, kGreen, kYellow, kWhite, kBlue, kOther };

// Sorts by strong and weak channels, with gaps between the limits so that blended pixels fall into
// kOther. Blue is tested first, so the later yellow test only sees pixels with little blue. The
// selection's highlight (38, 79, 120) has strong blue, but its green is neither above 96 nor below
// 48, so it is kOther and Scan() passes over it.
Hue HueOf(QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (r < 24 && g < 24 && b < 24) return Hue::kBlack;
  if (b > 96) return (r > 96 && g > 96) ? Hue::kWhite : (r < 48 && g < 48) ? Hue::kBlue : Hue::kOther;
  if (r > 96 && g > 96) return Hue::kYellow;
  if (r > 96 && g < 48) return Hue::kRed;
  if (g > 96 && r < 48) return Hue::kGreen;
  return Hue::kOther;
}

// The clear hues found in rows [top, bottom) of the picture, and the
// leftmost column that holds one.
struct Band {
  QList<Hue> hues;
  // Stays -1 when the rows hold no clear hue.
  int firstColumn = -1;
};

Band Scan(const QImage& image, int top, int bottom) {
  Band band;
  // Rows outside the picture are cut off, so a band that reaches past an edge can be passed as it
  // is.
  for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Hue hue = HueOf(image.pixel(x, y));
      // The dim edges of smoothed glyphs tell nothing about the colour.
      if (hue == Hue::kBlack || hue == Hue::kOther) continue;
      if (!band.hues.contains(hue)) band.hues.append(hue);
      if (band.firstColumn < 0 || x < band.firstColumn) band.firstColumn = x;
    }
  }
  return band;
}

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false lets the event go on to the view, so counting a paint does not prevent it.
    return false;
  }
};

}  // namespace

class ConsoleViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before the test of the same name, which is then run once for each row.
  void coloursAreBlueGreenRed_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("red") << uint(torvane::kRed) << QColor(255, 0, 0);
    QTest::newRow("green") << uint(torvane::kGreen) << QColor(0, 255, 0);
    QTest::newRow("yellow") << uint(torvane::kYellow) << QColor(255, 255, 0);
    QTest::newRow("white") << uint(torvane::kWhite) << QColor(255, 255, 255);
    // Three different bytes show any swap of channels; green and white would look the same with
    // red and blue exchanged.
    QTest::newRow("mixed") << uint(0x00123456) << QColor(0x56, 0x34, 0x12);
  }
  void coloursAreBlueGreenRed() {
    QFETCH(uint, colour);
    QFETCH(QColor, expected);
    QCOMPARE(ConsoleView::ToQColor(Colour(colour)), expected);
  }

  void linesStandAtTheirTwipPlaces() {
    Console console;
    ConsoleView view(console, kPixelsPerTwip);
    // 100 twips from the top, then one line every 185 twips.
    QCOMPARE(view.LineTop(0), 7);
    QCOMPARE(view.LineTop(1), 19);
    // 100 + 65 * 185 = 12125 twips, or 808.33 pixels. Adding up steps already rounded to 12 would
    // give only 787.
    QCOMPARE(view.LineTop(65), 808);
  }

  void aLineCutAtTheRightEdgeShowsWhole() {
    Console console;
    console.MsgLineMax = 65;
    ConsoleView view(console, kPixelsPerTwip);
    // The view is never shown here: the answer depends only on its width, its font and the
    // Console's lines.
    view.resize(441, 807);
    const std::string names = "有46个名字由多条记录共用，MS码里的名字只指第一条：" + std::string(40, 'x') + std::string(200, 'y');
    console.Print("成功加载module所有数据，可以编译。", torvane::kGreen);
    console.Print(names, torvane::kYellow);
    const auto middleOf = [&](int line) { return QPoint(200, (view.LineTop(line) + view.LineTop(line + 1)) / 2); };
    QCOMPARE(view.CutLineTextAt(middleOf(1)), QString::fromStdString(names));
    QCOMPARE(view.CutLineTextAt(middleOf(0)), QString());  // it fits: no tip
    QCOMPARE(view.CutLineTextAt(middleOf(2)), QString());  // below the last line
    QCOMPARE(view.CutLineTextAt(QPoint(200, 2)), QString());  // above the first
  }

  void linesAreSelectedWithTheMouseAndCopied() {
    Console console;
    console.MsgLineMax = 65;
    ConsoleView view(console, kPixelsPerTwip);
    // Without this the clear near the end would not reach the view, and the selection would
    // outlive its lines.
    console.SetListener([&view](const Console&, Console::Event event) { view.ShowLatest(event); });
    view.resize(441, 807);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const std::string lines[] = {"开始加载mod，请稍候……", "出错了：下标越界（troops.txt）", "错误号：9", "last"};
    console.Print(lines[0], torvane::kGreen);
    console.Print(lines[1], torvane::kRed);
    console.Print(lines[2], torvane::kRed);
    console.Print(lines[3], torvane::kWhite);
    const QImage before = view.grab().toImage();
    auto middleOf = [&](int line) { return QPoint(40, (view.LineTop(line) + view.LineTop(line + 1)) / 2); };

    // A drag from the third line up to the second, as a user picks the error.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, middleOf(2));
    // The move carries the left button as held, which mouseMoveEvent() requires before it extends
    // the selection.
    QMouseEvent drag(QEvent::MouseMove, middleOf(1), view.mapToGlobal(middleOf(1)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &drag);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, middleOf(1));
    QVERIFY(view.hasFocus());
    QCOMPARE(view.SelectedText(), QString::fromStdString(lines[1] + "\n" + lines[2] + "\n"));
    // Emptied first, so that text left from before cannot pass for a copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), view.SelectedText());
    // Shift+click below the text reaches from where the drag began to the last line.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 700));
    QCOMPARE(view.SelectedText(), QString::fromStdString(lines[2] + "\n" + lines[3] + "\n"));
    // The lines themselves are as they were; only the highlight is new.
    QCOMPARE(console.lines().size(), std::size_t{4});
    QVERIFY(view.grab().toImage() != before);

    // The context menu: 复制 the selection, 全部复制 every line.
    const struct {
      QString entry;
      QString copied;
    } entries[] = {{QStringLiteral("复制"), view.SelectedText()},
                   {QStringLiteral("全部复制"), QString::fromStdString(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" +
                                                                       lines[3] + "\n")}};
    for (const auto& e : entries) {
      QGuiApplication::clipboard()->clear();
      QStringList seen;
      // Opening the menu blocks in its own event loop, so the choice is queued beforehand and runs
      // once the menu is up.
      QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* a : menu->actions()) {
          seen << a->text();
          if (a->text() == e.entry) a->trigger();
        }
        // Ends the menu's loop; triggering an action from code does not close the menu.
        menu->close();
      });
      QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, middleOf(0), view.mapToGlobal(middleOf(0)));
      QApplication::sendEvent(&view, &menuEvent);
      QCOMPARE(seen, (QStringList{"复制", "全部复制"}));
      QCOMPARE(QGuiApplication::clipboard()->text(), e.copied);
    }

    // A clear ends the selection with the lines it held.
    console.ClearConsole();
    QVERIFY(!view.HasSelection());
    console.Print("new", torvane::kWhite);
    // With a line present again, an anchor left over from before the clear would count as a
    // selection here.
    QVERIFY(!view.HasSelection());
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.SelectedText(), QStringLiteral("new\n"));
  }

  void paintsEachLineInItsColourInItsBand() {
    Console console;
    console.MsgLineMax = 65;
    ConsoleView view(console, kPixelsPerTwip);
    view.resize(441, 807);  // 6615 x 12105 twips
    console.Print("出错了：下标越界", torvane::kRed);
    console.Print("开始编译，请稍候……", torvane::kGreen);
    console.Print("载入自定义操作", torvane::kYellow);
    // A line far wider than the console is cut, never wrapped onto the next.
    console.Print(std::string(400, 'W'), torvane::kWhite);

    // grab() renders the view although it was never shown, and the lines come from the model
    // without a listener.
    const QImage image = view.grab().toImage();
    const QList<QList<Hue>> expected{{Hue::kRed}, {Hue::kGreen}, {Hue::kYellow}, {Hue::kWhite}};
    for (int i = 0; i < expected.size(); ++i) {
      const Band band = Scan(image, view.LineTop(i), view.LineTop(i + 1));
      QCOMPARE(band.hues, expected[i]);
      // The margin of 6.67 pixels rounds to 7; the few columns after it allow for the blank space
      // at the left of a glyph.
      QVERIFY2(band.firstColumn >= 7 && band.firstColumn < 12, "lines start 100 twips from the left");
    }
    // Had the wide line wrapped, its white would turn up below the fourth band.
    QVERIFY(Scan(image, view.LineTop(4), image.height()).hues.isEmpty());
    QVERIFY(Scan(image, 0, view.LineTop(0)).hues.isEmpty());

    console.ClearConsole();
    QVERIFY(Scan(view.grab().toImage(), 0, image.height()).hues.isEmpty());
  }

  void aShownLineIsPaintedBeforePrintReturns() {
    Console console;
    console.MsgLineMax = 65;
    ConsoleView view(console, kPixelsPerTwip);
    console.SetListener([&view](const Console&, Console::Event event) { view.ShowLatest(event); });
    view.resize(441, 807);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Installed after the window is exposed, so the paints of its first showing are not counted.
    PaintCounter counter;
    view.installEventFilter(&counter);
    // No event is processed between the print and the check: the paint came
    // from inside Print.
    console.Print("第一行", torvane::kWhite);
    QCOMPARE(counter.paints, 1);
    console.ClearConsole();
    // A clear repaints at once as well, adding exactly one paint.
    QCOMPARE(counter.paints, 2);
  }
};

// Supplies main(), which creates the application object that must exist before any widget is
// built.
QTEST_MAIN(ConsoleViewTest)
#include "console_view_test.moc"
