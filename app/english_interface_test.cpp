// The English interface: chosen in the window, remembered, or asked for with
// TORVANE_LANG; no widget text and no console line holds a Chinese
// character, but for a module's own data; Qt's own texts follow; back in
// Chinese every caption is the Chinese one again.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>
#include <memory>

#include "app/about_window.h"
#include "app/block_chooser.h"
#include "app/code_editor.h"
#include "app/interface_language.h"
#include "app/window_test_support.h"
#include "support/chinese_for_tests.h"
#include "support/utf8_path.h"

namespace fs = std::filesystem;
using torvane::Language;
using torvane::MainWindow;
using torvane::testing::Child;
using torvane::testing::Harness;

namespace {

bool HasChinese(const QString& text) { return torvane::testing::HasChinese(text.toStdString()); }

// Every text `root` and its children show: captions, tooltips, titles,
// placeholders, list entries, tree entries and headers.
QStringList ChineseTexts(const QWidget& root) {
  QStringList found;
  auto check = [&](const QString& what, const QString& text) {
    if (HasChinese(text)) found << what + QStringLiteral(": ") + text;
  };
  QList<const QWidget*> widgets{&root};
  for (const QWidget* w : root.findChildren<QWidget*>()) widgets << w;
  for (const QWidget* w : widgets) {
    const QString name = w->objectName();
    // The module list shows folder names: the module's own data.
    if (name == QLatin1String("ModuleList")) continue;
    if (name == QLatin1String("LanguageButton")) continue;  // "语言 / Language", "中文", "English": both languages
    if (qobject_cast<const QPlainTextEdit*>(w)) continue;  // the user's code
    check(name + QStringLiteral(" tooltip"), w->toolTip());
    if (w->isWindow()) check(name + QStringLiteral(" title"), w->windowTitle());
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) check(name, b->text());
    if (const auto* l = qobject_cast<const QLabel*>(w)) check(name, l->text());
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) check(name, e->placeholderText());
    if (const auto* c = qobject_cast<const QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) check(name, c->itemText(i));
    }
    if (const auto* t = qobject_cast<const QTreeWidget*>(w)) {
      for (int c = 0; c < t->columnCount(); ++c) check(name + QStringLiteral(" header"), t->headerItem()->text(c));
      for (int i = 0; i < t->topLevelItemCount(); ++i) check(name, t->topLevelItem(i)->text(0));
    }
  }
  return found;
}

QString ToolTipAt(torvane::CodeEditor* editor, int position) {
  QTextCursor c(editor->document());
  c.setPosition(position);
  return editor->toolTipText ? editor->toolTipText(position) : QString();
}

void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace

class EnglishInterfaceTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { torvane::UseLanguage(Language::kChinese); }

  void noTextOfTheEnglishWindowIsChinese() {
    Harness h;
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    auto window = h.Open();
    QCOMPARE(window->language(), Language::kChinese);  // whatever the system's language
    const QList<QAction*> choices = Child<QToolButton>(*window, "LanguageButton")->menu()->actions();
    QCOMPARE(choices.size(), 2);
    QVERIFY(choices[0]->isChecked() && !choices[1]->isChecked());
    QCOMPARE(choices[1]->text(), QStringLiteral("English"));
    choices[1]->trigger();  // the user picks English from the 语言 / Language menu
    Settle();
    QCOMPARE(window->language(), Language::kEnglish);
    QVERIFY(!choices[0]->isChecked() && choices[1]->isChecked());
    QCOMPARE(Child<QPushButton>(*window, "LoadButton")->text(), QStringLiteral("Load MOD data"));

    // A load, both translations, a refusal and failures, the tooltips of a
    // number, the block chooser, the find bar and the About window.
    auto* ms = Child<torvane::CodeEditor>(*window, "MsEditor");
    auto* txt = Child<torvane::CodeEditor>(*window, "TxtEditor");
    Child<QPushButton>(*window, "TxtToMsButton")->click();
    Child<QPushButton>(*window, "LoadButton")->click();
    QVERIFY(window->tables().IsReady());
    Child<QPushButton>(*window, "TxtToMsButton")->click();
    Child<QPushButton>(*window, "MsToTxtButton")->click();
    ms->setPlainText(QStringLiteral("(no_such_operation, 1),\n(assign, unknown_name, 1),\n"));
    Child<QPushButton>(*window, "MsToTxtButton")->click();
    txt->setPlainText(torvane::testing::kSample + QStringLiteral("99999 0 "));
    Child<QPushButton>(*window, "TxtToMsButton")->click();
    QStringList tips;
    for (int at : {1, 4, 8, 30, 46, 50}) tips << ToolTipAt(txt, at);
    Child<QPushButton>(*window, "BlocksButton")->click();
    QVERIFY(window->blockChooser() != nullptr);
    // The export prints a line a file; a console that fills up starts again,
    // so the lines before it are kept here.
    std::vector<torvane::ConsoleLine> printed = window->console().lines();
    h.chooser = [&] { return torvane::PathUtf8(h.workFolder() / "source"); };
    window->findChild<QAction*>(QStringLiteral("ExportSourceAction"))->trigger();
    QVERIFY(fs::exists(h.workFolder() / "source" / "module_troops.py"));
    QCOMPARE(window->findChild<QAction*>(QStringLiteral("ExportSourceAction"))->text(), QStringLiteral("Export source…"));
    QCOMPARE(Child<QProgressDialog>(*window, "ExportProgress")->labelText(), QStringLiteral("Exporting source…"));
    printed.insert(printed.end(), window->console().lines().begin(), window->console().lines().end());
    QTest::keyClick(ms, Qt::Key_F, Qt::ControlModifier);
    Settle();

    QStringList chinese = ChineseTexts(*window);
    chinese << ChineseTexts(*window->blockChooser());
    torvane::AboutWindow about(window.get(), window->pixelsPerTwip());
    chinese << ChineseTexts(about);
    for (const QString& tip : tips) {
      QVERIFY(!tip.isEmpty());
      if (HasChinese(tip)) chinese << QStringLiteral("tooltip: ") + tip;
    }
    for (const torvane::ConsoleLine& line : printed) {
      const QString text = QString::fromStdString(line.text);
      if (HasChinese(text)) chinese << QStringLiteral("console: ") + text;
    }
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
    QVERIFY(printed.size() > 20);

    // Qt's own texts are its English ones.
    std::unique_ptr<QMenu> menu(txt->createStandardContextMenu());
    QStringList entries;
    for (const QAction* a : menu->actions()) entries << a->text();
    QVERIFY2(!HasChinese(entries.join(QLatin1Char(' '))), qPrintable(entries.join(QLatin1Char(' '))));

    // Back in Chinese, every caption is the Chinese one again.
    window->ChooseLanguage(Language::kChinese);
    Settle();
    QCOMPARE(Child<QPushButton>(*window, "LoadButton")->text(), QStringLiteral("载入MOD数据"));
    QCOMPARE(Child<QPushButton>(*window, "LoadButton")->toolTip(), QStringLiteral("载入MOD数据（F5）"));
    QCOMPARE(Child<QAbstractButton>(*window, "NoLineBreaksOption")->text(), QStringLiteral("不换行"));
    QCOMPARE(Child<QPushButton>(*window->blockChooser(), "OpenBlockButton")->text(), QStringLiteral("打开"));
    QCOMPARE(window->blockChooser()->windowTitle(), QStringLiteral("代码块"));
    QVERIFY(!ChineseTexts(*window).isEmpty());  // the check sees Chinese where there is some
  }

  // A caption added to the window without its English would show in
  // Chinese: every text the sources pass to tr() has a translation.
  void everyWindowTextHasItsEnglish() {
    const QDir app(QStringLiteral(TORVANE_SOURCE_DIR "/app"));
    QFile ts(app.filePath(QStringLiteral("torvane_en.ts")));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QSet<QString> translated;
    QXmlStreamReader xml(&ts);
    QString source;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == QLatin1String("source")) source = xml.readElementText();
      if (xml.name() == QLatin1String("translation")) {
        const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
        const QString english = xml.readElementText();
        if (finished && !english.isEmpty() && !HasChinese(english)) translated.insert(source);
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // tr("...") and translate("torvane::Class", "..."), the text captured.
    const QRegularExpression call(
        QStringLiteral("(?:\\btr\\(|translate\\(\"torvane::\\w+\",\\s*)\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList missing;
    int seen = 0;
    for (const QString& name : app.entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
      if (name.endsWith(QLatin1String("_test.cpp"))) continue;
      QFile file(app.filePath(name));
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString code = QString::fromUtf8(file.readAll());
      for (auto m = call.globalMatch(code); m.hasNext();) {
        QString text = m.next().captured(1);
        text.replace(QLatin1String("\\u00A0"), QString(QChar(0x00A0)));
        text.replace(QLatin1String("\\\""), QLatin1String("\""));
        if (!HasChinese(text)) continue;
        ++seen;
        if (!translated.contains(text)) missing << name + QStringLiteral(": ") + text;
      }
    }
    QVERIFY(seen > 30);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("run scripts/update_translations.sh and translate:\n") +
                                           missing.join(QLatin1Char('\n'))));
  }

  void theChoiceIsRememberedBesideModulePathIni() {
    Harness h;
    {
      auto window = h.Open(false);
      window->ChooseLanguage(Language::kEnglish);
    }
    QCOMPARE(torvane::testing::ReadFile(h.programFolder() / torvane::kLanguageIniFile), std::string("en\r\n"));
    {
      auto window = h.Open(false);
      QCOMPARE(window->language(), Language::kEnglish);
      QCOMPARE(Child<QPlainTextEdit>(*window, "MsEditor")->toPlainText(), QStringLiteral("# Enter MS code here"));
      window->ChooseLanguage(Language::kChinese);
    }
    QCOMPARE(torvane::testing::ReadFile(h.programFolder() / torvane::kLanguageIniFile), std::string("zh_CN\r\n"));
    auto window = h.Open(false);
    QCOMPARE(window->language(), Language::kChinese);
    QCOMPARE(Child<QPlainTextEdit>(*window, "MsEditor")->toPlainText(), QStringLiteral("#请在此输入MS代码"));
  }

  // Choosing English turns the untouched start-up prompt and the option
  // labels English; a prompt the user has typed into stays as it is.
  void theOptionsAndThePromptSpeakEnglish() {
    Harness h;
    auto window = h.Open(false);
    auto* ms = Child<QPlainTextEdit>(*window, "MsEditor");
    window->ChooseLanguage(Language::kEnglish);
    QCOMPARE(ms->toPlainText(), QStringLiteral("# Enter MS code here"));
    const auto label = [&](const char* name) { return Child<QAbstractButton>(*window, name)->text().remove(QLatin1Char('&')); };
    QCOMPARE(label("NoLineBreaksOption"), QStringLiteral("No line breaks"));
    QCOMPARE(label("LineBreaksOption"), QStringLiteral("One operation a line"));
    QCOMPARE(label("WithCountOption"), QStringLiteral("With count"));
    ms->appendPlainText(QStringLiteral("(assign, reg0, 1),"));
    window->ChooseLanguage(Language::kChinese);
    QCOMPARE(ms->toPlainText(), QStringLiteral("# Enter MS code here\n(assign, reg0, 1),"));
  }

  // A configuration folder under a user name such as 张三 (Windows keeps it
  // in %LOCALAPPDATA%) is made and written with its own characters.
  void theChoiceIsRememberedInAFolderOfAnyName() {
    QTemporaryDir base;
    const fs::path folder = torvane::Utf8Path(base.path().toStdString()) / torvane::Utf8Path("张三 ö") / "Torvane";
    torvane::WriteLanguageIni(torvane::PathUtf8(folder), Language::kEnglish);
    QCOMPARE(torvane::testing::ReadFile(folder / torvane::kLanguageIniFile), std::string("en\r\n"));
    QCOMPARE(torvane::ReadLanguageIni(torvane::PathUtf8(folder)), std::optional<Language>(Language::kEnglish));
    // Nothing else was made beside it, such as a folder of garbled characters.
    QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("张三 ö")});
  }

  // The message that sends the user to a button names it as the button reads.
  void theNoModuleMessageNamesTheButtonsEnglishCaption() {
    Harness h;
    auto window = h.Open(false);
    window->ChooseLanguage(Language::kEnglish);
    Settle();
    const QString caption = Child<QPushButton>(*window, "ChooseRootButton")->text();
    Child<QPushButton>(*window, "LoadButton")->click();
    QCOMPARE(window->console().lines().size(), size_t{1});
    const QString line = QString::fromStdString(window->console().lines()[0].text);
    QVERIFY2(line.contains(QStringLiteral("“") + caption + QStringLiteral("”")), qPrintable(line + " / " + caption));
  }

  void torvaneLangAsksForEnglish() {
    Harness h;
    qputenv("TORVANE_LANG", "en");
    auto window = h.Open(false);
    qunsetenv("TORVANE_LANG");
    QCOMPARE(window->language(), Language::kEnglish);
    QCOMPARE(Child<QPushButton>(*window, "MsToTxtButton")->text(), QStringLiteral("Compile MS"));
  }
};

QTEST_MAIN(EnglishInterfaceTest)
#include "english_interface_test.moc"
