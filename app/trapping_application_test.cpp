// An exception out of any event handler becomes the console's two red lines.

#include "app/trapping_application.h"

#include <QPushButton>
#include <QTest>
#include <memory>
#include <new>
#include <stdexcept>

#include "support/console.h"

using torvane::Console;
using torvane::ConsoleLine;
using torvane::TrappingApplication;

namespace {

// Throws from its handler, as an exhausted allocation does.
class Thrower : public QObject {
 public:
  // 0 throws bad_alloc, any other value a runtime_error with a text.
  int kind = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (kind == 0) throw std::bad_alloc();
    throw std::runtime_error("boom");
  }
};

}  // namespace

// Sends a throwing object one event directly and one through the queue, then checks the console's
// lines and that a button still works.
class TrappingApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void anEscapedErrorIsReportedAndTheProgramGoesOn() {
    auto* app = static_cast<TrappingApplication*>(QCoreApplication::instance());
    Console console;
    console.MsgLineMax = 100;
    app->report = [&console](const torvane::TorvaneError& e) { console.ReportError(e); };
    Thrower thrower;
    QEvent event(QEvent::User);
    // Delivered at once through notify, so the event can live on the stack; postEvent takes
    // ownership and needs one from the heap.
    QCoreApplication::sendEvent(&thrower, &event);
    thrower.kind = 1;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Each error gives two lines, its text and its number: bad_alloc becomes 7, runtime_error 5
    // with its own message in brackets.
    const std::vector<ConsoleLine> expected{{"出错了：内存不足", torvane::kRed},
                                            {"错误号：7", torvane::kRed},
                                            {"出错了：无效的过程调用或参数（boom）", torvane::kRed},
                                            {"错误号：5", torvane::kRed}};
    QCOMPARE(console.lines(), expected);
    // Events go on as before.
    QPushButton button;
    bool clicked = false;
    connect(&button, &QPushButton::clicked, [&] { clicked = true; });
    button.click();
    QVERIFY(clicked);
    // The handler refers to the local console, so it must go before the console does.
    app->report = {};
  }
};

// Written out instead of QTEST_MAIN, which would create a plain QApplication and make the test's
// static_cast wrong.
int main(int argc, char** argv) {
  TrappingApplication app(argc, argv);
  TrappingApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "trapping_application_test.moc"
