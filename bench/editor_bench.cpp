// What the editors do on every keystroke and hover, on 10^5 lines of the
// real module's scripts: colouring MS lines (per line, as the editor
// recolours a changed line, and the whole text as after a load) and
// explaining the last number of a TXT block (the longest walk a hover makes).
// Where the window is built, the same in the window itself: a key press (an
// arrow, End, a letter, Backspace) and a hover in the TXT editor while it
// holds a 3 MB block on one line, as the default output and scripts.txt
// give it, each with the repaint it causes.
//   ./build/bench/editor_bench

#include <benchmark/benchmark.h>

#include "moddata/block_files.h"
#include "bench/bench_module.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#ifdef TORVANE_BENCH_WINDOW
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>
#include <fstream>
#include <memory>

#include "app/code_editor.h"
#include "app/main_window.h"
#include "app/ms_completion.h"
#include "app/uses_panel.h"
#include <QAbstractItemView>
#include <QCompleter>
#include <QTreeWidget>
#endif

#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "support/text_files.h"
#include "translate/ms_syntax.h"
#include "translate/number_explain.h"
#include "translate/round_trip.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

constexpr std::size_t kLines = 100000;

struct Corpus {
  bool ok = false;
  SymbolTables tables;
  std::string txt;                      // operations of whole scripts, kLines of them
  std::string ms;                       // the same as MS code, one operation a line
  std::vector<std::string_view> lines;  // of `ms`
};

const Corpus& TheCorpus() {
  static Corpus* corpus = [] {
    auto* c = new Corpus;
    const std::string module = RealModuleFolder();
    if (!LoadBenchModule(module, c->tables)) return c;
    Console console;
    const BlockFile scripts = ReadBlockFile("scripts.txt", ReadFileBytes(module + "/scripts.txt"), {});
    TranslateOptions options;
    options.IsCodeNum = true;
    options.clock = [] { return std::uint32_t{0}; };
    console.MsgLineMax = 1 << 30;
    std::size_t lines = 0;
    while (lines < kLines) {
      const std::size_t before = lines;
      for (const OperationBlock& script : scripts.blocks) {
        const Translation t = TxtToMs(scripts.Text(script), c->tables, options, console);
        if (!t.text || lines >= kLines) continue;
        c->ms += *t.text;
        std::string_view body = scripts.Text(script);
        body.remove_prefix(std::min(body.find_first_not_of(' '), body.size()));
        body.remove_prefix(std::min(body.find(' '), body.size()));  // the operation count
        while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' ')) body.remove_suffix(1);
        c->txt += body;
        c->txt += ' ';
        for (char ch : *t.text) lines += ch == '\n';
      }
      if (lines == before) return c;
    }
    std::size_t pos = 0;
    while (pos < c->ms.size()) {
      const std::size_t end = c->ms.find("\r\n", pos);
      c->lines.emplace_back(c->ms.data() + pos, (end == std::string::npos ? c->ms.size() : end) - pos);
      pos = end == std::string::npos ? c->ms.size() : end + 2;
    }
    c->ok = !c->lines.empty();
    return c;
  }();
  return *corpus;
}

// Every line of the text once, as after a load; items are lines.
void BM_ScanAllMsLines(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (!c.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  MsLineScanner scanner(&*c.tables.dicNameToCode);
  std::size_t unknown = 0;
  for (auto _ : state) {
    for (std::string_view line : c.lines) {
      for (const MsSpan& span : scanner.Scan(line)) unknown += span.unknown;
    }
  }
  benchmark::DoNotOptimize(unknown);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * c.lines.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.ms.size()));
  state.counters["lines"] = static_cast<double>(c.lines.size());
}

// The last number of the block: the hover that walks the whole text.
void BM_ExplainLastTxtNumber(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (!c.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  const std::size_t last = c.txt.find_last_not_of(' ');
  for (auto _ : state) {
    auto meaning = ExplainTxtToken(c.txt, last, c.tables, false);
    if (!meaning) {
      state.SkipWithError("no meaning for the last number");
      break;
    }
    // The window shows the text: it is part of the cost.
    benchmark::DoNotOptimize(meaning->message.Render(Language::kChinese));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.txt.size()));
}

BENCHMARK(BM_ScanAllMsLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplainLastTxtNumber)->Unit(benchmark::kMillisecond);

#ifdef TORVANE_BENCH_WINDOW

constexpr std::size_t kLongLineBytes = 3 << 20;

// The window with the real module loaded and 3 MB of its scripts' TXT code
// on one line in the TXT editor, the cursor in the middle of the line and
// the view there.
struct LongLineWindow {
  bool ok = false;
  QTemporaryDir program;
  QTemporaryDir config;
  std::unique_ptr<MainWindow> window;
  CodeEditor* txt = nullptr;
  int middle = 0;
};

LongLineWindow& TheLongLineWindow() {
  static LongLineWindow* w = [] {
    auto* lw = new LongLineWindow;
    const Corpus& c = TheCorpus();
    if (!c.ok) return lw;
    const QDir beside(QCoreApplication::applicationDirPath());
    for (const QString& name : beside.entryList({"*.py"}, QDir::Files)) {
      QFile::copy(beside.filePath(name), lw->program.filePath(name));
    }
    const std::string module = RealModuleFolder();
    const std::string ini = module.substr(0, module.rfind('/')) + "\r\nNative\r\n";
    std::ofstream(lw->program.filePath("Module_path.ini").toStdString(), std::ios::binary) << ini;
    MainWindowServices services;
    services.programFolder = lw->program.path().toStdString();
    services.userConfigFolder = lw->config.path().toStdString();
    services.messageBox = [](QWidget*, const QString&, const QString&) {};
    // The window at its designed size, whatever screen the platform has.
    services.availableArea = [](const QWidget*) { return QRect(0, 0, 1920, 1080); };
    lw->window = std::make_unique<MainWindow>(std::move(services));
    lw->window->show();
    if (!QTest::qWaitForWindowExposed(lw->window.get())) return lw;
    lw->window->findChild<QPushButton*>(QStringLiteral("LoadButton"))->click();
    if (!lw->window->tables().IsReady()) return lw;

    std::string line = c.txt;
    while (line.size() < kLongLineBytes) line += c.txt;
    line.resize(line.rfind(' ', kLongLineBytes) + 1);
    lw->txt = lw->window->findChild<CodeEditor*>(QStringLiteral("TxtEditor"));
    // As a translation or a dropped file puts it there.
    lw->txt->ReplaceText(QString::fromStdString(line));
    // An opcode's first digit, half way along.
    lw->middle = static_cast<int>(line.find(" 2133 ", line.size() / 2) + 1);
    QTextCursor cursor(lw->txt->document());
    cursor.setPosition(lw->middle);
    lw->txt->setTextCursor(cursor);
    lw->txt->setFocus();
    lw->txt->ensureCursorVisible();
    QCoreApplication::processEvents();
    lw->txt->viewport()->repaint();
    lw->ok = true;
    return lw;
  }();
  return *w;
}

// One key, and the paint it asks for, before the next key is taken.
void PressKey(CodeEditor* editor, Qt::Key key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(editor, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(editor, &release);
  QCoreApplication::processEvents();
  editor->viewport()->repaint();
}

// Items are keys. Arrow: Right then Left; End: End then back where it was;
// letter: "7" then Backspace, so the text stays the same.
void BM_TxtEditorKeyOnOneLongLine(benchmark::State& state) {
  LongLineWindow& w = TheLongLineWindow();
  if (!w.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    switch (kind) {
      case 0:
        PressKey(w.txt, Qt::Key_Right);
        PressKey(w.txt, Qt::Key_Left);
        break;
      case 1: {
        PressKey(w.txt, Qt::Key_End);
        PressKey(w.txt, Qt::Key_Home);
        state.PauseTiming();
        QTextCursor cursor(w.txt->document());
        cursor.setPosition(w.middle);
        w.txt->setTextCursor(cursor);
        w.txt->viewport()->repaint();
        state.ResumeTiming();
        break;
      }
      default:
        PressKey(w.txt, Qt::Key_7, QStringLiteral("7"));
        PressKey(w.txt, Qt::Key_Backspace);
        break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2));
  state.SetLabel(kind == 0 ? "Right, Left" : kind == 1 ? "End, Home" : "a digit, Backspace");
}

// The mouse resting on a number: the tooltip and its text; with the
// argument 1, the first hover after an edit, which reads the text anew.
void BM_TxtEditorHoverOnOneLongLine(benchmark::State& state) {
  LongLineWindow& w = TheLongLineWindow();
  if (!w.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  QTextCursor c(w.txt->document());
  c.setPosition(w.middle + 1);
  const QPoint point = w.txt->cursorRect(c).center();
  const bool afterEdit = state.range(0) == 1;
  for (auto _ : state) {
    if (afterEdit) {
      state.PauseTiming();
      PressKey(w.txt, Qt::Key_7, QStringLiteral("7"));
      PressKey(w.txt, Qt::Key_Backspace);
      state.ResumeTiming();
    }
    QHelpEvent help(QEvent::ToolTip, point, w.txt->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(w.txt->viewport(), &help);
    if (!QToolTip::isVisible()) state.SkipWithError("no tooltip");
    state.PauseTiming();
    QToolTip::hideText();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// The MS editor of the window with the real module loaded, holding `text`
// with the cursor `back` characters before its end.
CodeEditor* MsEditorHolding(LongLineWindow& w, const QString& text, int back = 0) {
  auto* ms = w.window->findChild<CodeEditor*>(QStringLiteral("MsEditor"));
  ms->setPlainText(text);
  QTextCursor cursor(ms->document());
  cursor.setPosition(static_cast<int>(text.size()) - back);
  ms->setTextCursor(cursor);
  ms->setFocus();
  return ms;
}

// The completion popup for an operand the user has begun: the names of
// the module (some 20,000) filtered, ranked for the position and shown.
// Argument 0: after '"trp' (about 1,000 troops); 1: Ctrl+Space after the
// bare quote, every quoted name.
void BM_MsCompletionPopup(benchmark::State& state) {
  LongLineWindow& w = TheLongLineWindow();
  if (!w.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  const bool all = state.range(0) == 1;
  MsEditorHolding(w, all ? QStringLiteral("(troop_get_slot, \":x\", \"") : QStringLiteral("(troop_get_slot, \":x\", \"trp"));
  MsCompletion* completion = w.window->msCompletion();
  for (auto _ : state) {
    completion->Complete(true);
    QCoreApplication::processEvents();
    if (!completion->completer()->popup()->isVisible()) state.SkipWithError("no popup");
    state.PauseTiming();
    completion->completer()->popup()->hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["names"] = static_cast<double>(completion->names().size());
  state.counters["offered"] = static_cast<double>(completion->completer()->model()->rowCount());
}

// 查找引用 on "trp_player": the index asked, every block with a use
// translated once for its MS lines, the panel filled.
void BM_FindUsesOfThePlayer(benchmark::State& state) {
  LongLineWindow& w = TheLongLineWindow();
  if (!w.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  MsEditorHolding(w, QStringLiteral("(troop_get_slot, \":x\", \"trp_player\", 18),"), 8);
  for (auto _ : state) {
    w.window->FindUses();
    QCoreApplication::processEvents();
  }
  state.counters["uses"] = static_cast<double>(w.window->usesPanel()->list()->topLevelItemCount());
}

BENCHMARK(BM_MsCompletionPopup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUsesOfThePlayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TxtEditorKeyOnOneLongLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TxtEditorHoverOnOneLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#endif  // TORVANE_BENCH_WINDOW

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
#ifdef TORVANE_BENCH_WINDOW
  // The window draws into memory, so the figures need no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
