#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QMenu>
#include <QActionGroup>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <optional>

#include "app/about_window.h"
#include "app/editor_text.h"
#include "app/form_layout.h"
#include "app/block_chooser.h"
#include "app/code_editor.h"
#include "app/console_view.h"
#include "app/dropped_file.h"
#include "app/fault_mark.h"
#include "app/find_bar.h"
#include "app/interface_language.h"
#include "app/module_compare.h"
#include "app/module_index_for_qt.h"
#include "app/ms_completion.h"
#include "app/operation_line.h"
#include "app/uses_panel.h"
#include "moddata/module_list.h"
#include "app/module_system_ini.h"
#include "app/ms_highlighter.h"
#include "app/standard_dialogs.h"
#include "app/window_fonts.h"
#include "app/window_memory.h"
#include "moddata/module_load.h"
#include "moddata/module_path_ini.h"
#include "support/errors.h"
#include "support/program_folder.h"
#include "support/text_files.h"
#include "translate/block_patch.h"
#include "translate/ms_line.h"
#include "translate/ms_to_txt.h"
#include "translate/object_decompile.h"
#include "translate/number_explain.h"
#include "translate/sample_block.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

const char kCaption[] = "Torvane V" TORVANE_VERSION;

CodeEditor* MakeEditor(const char* name, QWidget* parent) {
  auto* editor = new CodeEditor(parent);
  editor->setObjectName(QString::fromLatin1(name));
  editor->setFont(EditorFont());
  // SetRichTextWrap(editor, false): a long line stays one line and the
  // editor scrolls sideways.
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setWordWrapMode(QTextOption::NoWrap);
  return editor;
}

// Captions are set where the window's texts follow its language.
QPushButton* MakeButton(const char* name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}


}  // namespace

MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  if (services_.programFolder.empty()) services_.programFolder = ProgramFolder();
  if (services_.userConfigFolder.empty()) {
    services_.userConfigFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  }
  SessionFolders folders;
  folders.programFolder = services_.programFolder;
  folders.dataFolder = InstalledDataFolder(services_.programFolder);
  folders.userConfigFolder = services_.userConfigFolder;
  session_.SetFolders(std::move(folders));
  if (!services_.browseForFolder) services_.browseForFolder = BrowseForFolder;
  if (!services_.messageBox) services_.messageBox = ShowMessageBox;
  if (!services_.askYesNo) services_.askYesNo = AskYesNo;
  if (!services_.clock) services_.clock = MonotonicTicks;
  if (!services_.availableArea) {
    services_.availableArea = [](const QWidget* window) {
      const QScreen* screen = window->screen();
      return screen ? screen->availableGeometry() : QRect();
    };
  }

  twips_ = Twips::OfScreen(screen());

  setObjectName(QStringLiteral("MainWindow"));
  setWindowIcon(QIcon(QStringLiteral(":/torvane/torvane.png")));
  // TORVANE_LANG, else the remembered choice, else Chinese.
  language_ = LanguageFromEnvironment().value_or(
      ReadLanguageIni(SettingsFolderToRead(services_.programFolder, services_.userConfigFolder, kLanguageIniFile))
          .value_or(Language::kChinese));
  console_.SetLanguage(language_);
  UseLanguage(language_);
  BuildControls();
  ShowLanguageChoice();
  resize(ToPixels(kDesignInnerWidthTwips), ToPixels(kDesignInnerHeightTwips));
  FitIntoScreen(true);
  StartUp();
}

MainWindow::~MainWindow() { console_.SetListener({}); }

int MainWindow::ToPixels(double twips) const { return twips_.ToPixels(twips); }

void MainWindow::Place(QWidget* control, const QRectF& twips) {
  control->setGeometry(twips_.ToPixels(twips));
  bool known = false;
  for (Placed& p : placed_) {
    if (p.control == control) {
      p.twips = twips;
      known = true;
      break;
    }
  }
  if (!known) placed_.push_back({control, twips});
  if (control == msEditor_ || control == txtEditor_) FitEditor(static_cast<CodeEditor*>(control));
}

void MainWindow::FitEditor(CodeEditor* editor) {
  // The find bar takes the bottom of the editor's place, so nothing else
  // in the window moves.
  FindBar* bar = editor == msEditor_ ? msFind_ : txtFind_;
  QRect place = twips_.ToPixels(TwipsRect(editor));
  // The operation line and the uses panel take the bottom of their
  // editor's place in the same way, below its find bar.
  if (editor == msEditor_ && operationLine_ != nullptr && !operationLine_->isHidden()) {
    const int height = std::min(operationLine_->sizeHint().height(), place.height() / 4);
    operationLine_->setGeometry(place.left(), place.bottom() + 1 - height, place.width(), height);
    place.adjust(0, 0, 0, -height);
  }
  if (editor == txtEditor_ && usesPanel_ != nullptr && !usesPanel_->isHidden() && !usesPanel_->floating()) {
    const int height = std::clamp(usesPanel_->wantedHeight(), std::min(ToPixels(1200), place.height() / 3),
                                  std::max(place.height() * 3 / 4, 1));
    usesPanel_->setGeometry(place.left(), place.bottom() + 1 - height, place.width(), height);
    place.adjust(0, 0, 0, -height);
  }
  if (!bar || bar->isHidden()) {
    editor->setGeometry(place);
    return;
  }
  const int height = std::min(bar->HeightFor(place.width()), place.height() / 2);
  editor->setGeometry(place.adjusted(0, 0, 0, -height));
  bar->setGeometry(place.left(), place.bottom() + 1 - height, place.width(), height);
  bar->raise();
}

QRectF MainWindow::TwipsRect(const QWidget* control) const {
  for (const Placed& p : placed_) {
    if (p.control == control) return p.twips;
  }
  return {};
}

void MainWindow::BuildControls() {
  consoleView_ = new ConsoleView(console_, twips_.pixelsPerTwip(), this);
  consoleView_->setObjectName(QStringLiteral("ConsoleView"));
  Place(consoleView_, kConsoleView);
  console_.SetListener([this](const Console&, Console::Event event) { consoleView_->ShowLatest(event); });

  moduleList_ = new QComboBox(this);
  moduleList_->setObjectName(QStringLiteral("ModuleList"));
  moduleList_->setEditable(false);
  moduleList_->setFont(ModuleListFont());
  Place(moduleList_, kModuleList);
  // `activated` is the user's choice; the program's own choices call
  // SelectModule itself, so filling the list selects nothing by accident.
  connect(moduleList_, &QComboBox::activated, this, [this](int index) { SelectModule(index); });

  MakeButtons(this);

  msEditor_ = MakeEditor("MsEditor", this);
  Place(msEditor_, kMsEditor);
  msHighlighter_ = new MsHighlighter(msEditor_->document());
  connect(msEditor_, &CodeEditor::wholeTextPasted, this, [this] { msHoldsShownBlock_ = false; });

  optionStrip_ = new QFrame(this);
  optionStrip_->setObjectName(QStringLiteral("OptionStrip"));
  optionStrip_->setFrameShape(QFrame::NoFrame);
  Place(optionStrip_, kOptionStrip);

  noLineBreaksOption_ = new QRadioButton(optionStrip_);
  noLineBreaksOption_->setObjectName(QStringLiteral("NoLineBreaksOption"));
  Place(noLineBreaksOption_, kNoLineBreaksOption);
  lineBreaksOption_ = new QRadioButton(optionStrip_);
  lineBreaksOption_->setObjectName(QStringLiteral("LineBreaksOption"));
  Place(lineBreaksOption_, kLineBreaksOption);
  // Both share OptionStrip as parent, so Qt groups them: one clears the other.
  connect(noLineBreaksOption_, &QRadioButton::clicked, this, [this] { isCrlf_ = false; });
  connect(lineBreaksOption_, &QRadioButton::clicked, this, [this] { isCrlf_ = true; });

  withCountOption_ = new QCheckBox(optionStrip_);
  withCountOption_->setObjectName(QStringLiteral("WithCountOption"));
  Place(withCountOption_, kWithCountOption);
  connect(withCountOption_, &QCheckBox::clicked, this, [this](bool ticked) { isCodeNum_ = ticked; });

  sourceFormOption_ = new QCheckBox(optionStrip_);
  sourceFormOption_->setObjectName(QStringLiteral("SourceFormOption"));
  Place(sourceFormOption_, kSourceFormOption);
  connect(sourceFormOption_, &QCheckBox::clicked, this, [this](bool ticked) {
    isSourceForm_ = ticked;
    KeepModuleSystemChoice();
  });

  MakeButtons(optionStrip_);

  // Named in both languages, so a reader of either finds it; each entry
  // names its language in that language.
  languageButton_ = new QToolButton(optionStrip_);
  languageButton_->setObjectName(QStringLiteral("LanguageButton"));
  languageButton_->setText(QStringLiteral("语言 / Language"));  // both languages
  languageButton_->setPopupMode(QToolButton::InstantPopup);
  languageButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* languages = new QMenu(languageButton_);
  auto* chosen = new QActionGroup(languages);
  const std::pair<Language, const char*> names[] = {
      {Language::kChinese, "中文"},  // both languages
      {Language::kEnglish, "English"},
  };
  for (const auto& [language, name] : names) {
    QAction* action = languages->addAction(QString::fromUtf8(name));
    action->setCheckable(true);
    action->setData(static_cast<int>(language));
    chosen->addAction(action);
    connect(action, &QAction::triggered, this, [this, language = language] { ChooseLanguage(language); });
  }
  languageButton_->setMenu(languages);
  Place(languageButton_, kLanguageButton);

  txtEditor_ = MakeEditor("TxtEditor", this);
  // The default output and every script of scripts.txt are one line,
  // megabytes long.
  txtEditor_->SetLongLinesInPieces(true);
  Place(txtEditor_, kTxtEditor);
  txtEditor_->toolTipText = [this](int position) { return TxtToolTip(position); };

  for (CodeEditor* editor : {msEditor_, txtEditor_}) {
    auto* bar = new FindBar(editor, this);
    (editor == msEditor_ ? msFind_ : txtFind_) = bar;
    connect(bar, &FindBar::roomChanged, this, [this, editor] { FitEditor(editor); });
    connect(editor, &CodeEditor::focusEntered, this, [this, editor] { lastEditor_ = editor; });
    editor->fileDropped = [this, editor](const QString& path) { LoadDroppedFile(editor, path); };
  }
  BuildUnderstanding();
  BuildShortcuts();
  FollowLanguage(this, [this] { SetTexts(); });

  setTabOrder(moduleList_, chooseRootButton_);
  setTabOrder(moduleList_, moduleSystemButton_);
  setTabOrder(moduleSystemButton_, clearModuleSystemButton_);
  setTabOrder(clearModuleSystemButton_, chooseRootButton_);
  setTabOrder(chooseRootButton_, loadButton_);
  setTabOrder(loadButton_, blocksButton_);
  setTabOrder(blocksButton_, aboutButton_);
  setTabOrder(aboutButton_, msEditor_);
  // Ctrl+Tab leaves the MS editor for the option strip, which leads on to
  // the TXT editor, as the window reads from top to bottom.
  QWidget* previous = msEditor_;
  for (QWidget* next :
       std::initializer_list<QWidget*>{noLineBreaksOption_, lineBreaksOption_, withCountOption_, clearConsoleButton_,
                                       msToTxtButton_, txtToMsButton_, languageButton_, testButton_, sourceFormOption_,
                                       txtEditor_}) {
    setTabOrder(previous, next);
    previous = next;
  }
}

// The window's push buttons: where each stands, what it does, and the key
// that presses it from anywhere in the window. Those of the option strip
// are made with the strip, after its options, in this order.
const MainWindow::ButtonRow MainWindow::kButtons[] = {
    {&MainWindow::moduleSystemButton_, "ModuleSystemButton", kModuleSystemButton, false,
     &MainWindow::ChooseModuleSystemFolder, {}},
    {&MainWindow::clearModuleSystemButton_, "ClearModuleSystemButton", kClearModuleSystemButton, false,
     &MainWindow::ClearModuleSystemFolder, {}},
    {&MainWindow::chooseRootButton_, "ChooseRootButton", kChooseRootButton, false, &MainWindow::ChooseModuleRoot, {}},
    {&MainWindow::loadButton_, "LoadButton", kLoadButton, false, &MainWindow::LoadModule, Qt::Key_F5},
    {&MainWindow::blocksButton_, "BlocksButton", kBlocksButton, false, &MainWindow::OpenBlockChooser, Qt::Key_F8},
    {&MainWindow::aboutButton_, "AboutButton", kAboutButton, false, &MainWindow::ShowAbout, {}},
    {&MainWindow::clearConsoleButton_, "ClearConsoleButton", kClearConsoleButton, true, &MainWindow::ClearConsole,
     Qt::CTRL | Qt::Key_L},
    {&MainWindow::msToTxtButton_, "MsToTxtButton", kMsToTxtButton, true, &MainWindow::TranslateMsToTxt, Qt::Key_F7},
    {&MainWindow::txtToMsButton_, "TxtToMsButton", kTxtToMsButton, true, &MainWindow::PressTxtToMs, Qt::Key_F6},
    {&MainWindow::testButton_, "TestButton", kTestButton, true, &MainWindow::ShowTestMessage, {}},
};

void MainWindow::MakeButtons(QWidget* parent) {
  const bool inStrip = parent == optionStrip_;
  for (const ButtonRow& row : kButtons) {
    if (row.inStrip != inStrip) continue;
    QPushButton* button = MakeButton(row.name, parent);
    this->*row.button = button;
    Place(button, row.place);
    connect(button, &QPushButton::clicked, this, [this, press = row.press] { (this->*press)(); });
  }
}

void MainWindow::ClearConsole() { console_.ClearConsole(); }

void MainWindow::PressTxtToMs() {
  // The MS editor then holds the TXT editor's code, whatever block it held.
  if (TranslateTxtToMs()) msHoldsShownBlock_ = false;
}

void MainWindow::ShowTestMessage() { services_.messageBox(this, tr("提示"), tr("这只是个测试按钮。^-^ ")); }

void MainWindow::BuildShortcuts() {
  // Window-wide, so they work from either editor; each presses its button,
  // which does what a click does and nothing while it is disabled.
  for (const ButtonRow& row : kButtons) {
    if (row.key == QKeyCombination()) continue;
    QPushButton* button = this->*row.button;
    const QKeySequence key(row.key);
    new QShortcut(key, this, button, [button] { button->click(); });
    shortcutKeys_.push_back({button, key});
  }
  new QShortcut(QKeySequence::Find, this, this, [this] { OpenFindBar(); });
  for (const auto& [option, key] : {std::pair<QAbstractButton*, int>{noLineBreaksOption_, Qt::Key_N},
                                    {lineBreaksOption_, Qt::Key_O},
                                    {withCountOption_, Qt::Key_W},
                                    {sourceFormOption_, Qt::Key_M}}) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this, option, [option] {
      option->setFocus(Qt::ShortcutFocusReason);
      option->click();
    });
    optionKeys_.push_back({option, shortcut});
  }
  new QShortcut(QKeySequence(Qt::ALT | Qt::Key_1), this, this,
                [this] { msEditor_->setFocus(Qt::ShortcutFocusReason); });
  new QShortcut(QKeySequence(Qt::ALT | Qt::Key_2), this, this,
                [this] { txtEditor_->setFocus(Qt::ShortcutFocusReason); });
}

void MainWindow::SetTexts() {
  chooseRootButton_->setText(tr("选择MOD文件夹"));
  loadButton_->setText(tr("载入MOD数据"));
  blocksButton_->setText(tr("代码块……"));
  aboutButton_->setText(tr("关于……"));
  // The English captions carry their access keys (&N, &O, &W); the Chinese
  // ones, which have no such letter, answer the same Alt keys through the
  // window's shortcuts, shown in the tooltips.
  noLineBreaksOption_->setText(tr("不换行"));
  lineBreaksOption_->setText(tr("换行"));
  withCountOption_->setText(tr("显示数字"));
  sourceFormOption_->setText(tr("源码格式"));
  for (const OptionKey& k : optionKeys_) {
    const bool access = k.option->text().contains(QLatin1Char('&'));
    k.shortcut->setEnabled(!access);
    k.option->setToolTip(tr("%1（%2）")
                             .arg(QString(k.option->text()).remove(QLatin1Char('&')),
                                  k.shortcut->key().toString(QKeySequence::NativeText)));
  }
  clearConsoleButton_->setText(tr("清屏"));
  msToTxtButton_->setText(tr("编译MS码"));
  txtToMsButton_->setText(tr("编译TXT码"));
  testButton_->setText(QStringLiteral("Test"));
  exportSourceAction_->setText(tr("导出源码…"));
  moduleSystemButton_->setText(tr("选择模块系统文件夹…"));
  clearModuleSystemButton_->setText(QStringLiteral("×"));  // both languages
  clearModuleSystemButton_->setToolTip(tr("不用模块系统文件夹"));
  ShowModuleSystemChoice();
  for (const ShortcutKey& k : shortcutKeys_) {
    k.button->setToolTip(tr("%1（%2）").arg(k.button->text(), k.key.toString(QKeySequence::NativeText)));
  }
  // The options are as wide as their captions in this language.
  if (!placed_.empty() && !(windowState() & Qt::WindowMinimized)) LayOut();
}

void MainWindow::ShowModuleSystemChoice() {
  moduleSystemButton_->setToolTip(ModuleSystemFolder().empty()
                                      ? tr("未选择模块系统文件夹")
                                      : tr("模块系统文件夹：%1").arg(QString::fromStdString(ModuleSystemFolder())));
  clearModuleSystemButton_->setEnabled(!ModuleSystemFolder().empty());
}

void MainWindow::ShowLanguageChoice() {
  for (QAction* action : languageButton_->menu()->actions()) {
    action->setChecked(action->data().toInt() == static_cast<int>(language_));
  }
}

void MainWindow::ChooseLanguage(Language language) {
  language_ = language;
  console_.SetLanguage(language);
  if (blockChooser_ != nullptr) blockChooser_->SetLanguage(language);
  ShowLanguageChoice();
  UseLanguage(language);
  SetTexts();  // at once; the toolkit's own notice comes later
  // The start-up prompt, untouched, speaks the new language.
  if (!msPrompt_.isNull() && msEditor_->Text() == msPrompt_) {
    msPrompt_ = tr("#请在此输入MS代码");
    msEditor_->setPlainText(msPrompt_);
  }
  Trap([&] {
    WriteLanguageIni(SettingsFolderToWrite(services_.programFolder, services_.userConfigFolder), language);
  });
}

void MainWindow::OpenFindBar() {
  const QWidget* focus = QApplication::focusWidget();
  CodeEditor* editor = lastEditor_ ? lastEditor_ : msEditor_;
  if (focus == msEditor_ || (focus && msFind_->isAncestorOf(focus))) editor = msEditor_;
  if (focus == txtEditor_ || (focus && txtFind_->isAncestorOf(focus))) editor = txtEditor_;
  (editor == msEditor_ ? msFind_ : txtFind_)->Open();
}

QString MainWindow::TxtToolTip(int position) const {
  // The mouse rests on many numbers of one text: the text is taken from the
  // editor and converted once per change, not once per hover.
  const int revision = txtEditor_->document()->revision();
  if (revision != tipRevision_ || tipText_.isNull()) {
    tipText_ = txtEditor_->Text();
    tipSource_ = EditorTextToCrLf(tipText_);
    tipRevision_ = revision;
  }
  const std::size_t offset = CrLfOffset(tipText_, position);
  const auto meaning = ExplainTxtToken(tipSource_, offset, session_.tables(), isCodeNum_);
  if (!meaning) return {};
  QString tip = QString::fromStdString(meaning->message.Render(language_));
  // In the module-system form the operand is written otherwise: say how.
  if (isSourceForm_ && meaning->opcode >= 0 && session_.tables().IsReady()) {
    tip += QLatin1Char('\n') +
           tr("源码格式写作：%1")
               .arg(QString::fromStdString(
                   SourceFormOperand(session_.tables(), meaning->opcode, meaning->operand, meaning->token)));
  }
  return tip;
}

void MainWindow::LoadDroppedFile(CodeEditor* editor, const QString& path) {
  Trap([&] {
    const std::optional<QString> text = ReadDroppedFile(path, console_);
    if (!text) return;
    editor->ReplaceText(*text);
    if (editor == msEditor_) msHoldsShownBlock_ = false;
    editor->setFocus(Qt::OtherFocusReason);
  });
}

template <typename Body>
void MainWindow::Trap(Body body) {
  // The one trap of a handler: whatever goes wrong is reported once, as the
  // console's two red lines, and the event loop never sees an exception.
  try {
    body();
  } catch (const std::exception& error) {
    console_.ReportError(AsTorvaneError(error));
  } catch (...) {
    console_.ReportError(ErrorDescription(kErrInvalidArgument), kErrInvalidArgument);
  }
}

void MainWindow::StartUp() {
  setWindowTitle(QString::fromUtf8(kCaption));
  session_.tables().IsDataLoaded = 0;

  // A remembered choice that cannot be used is as good as none.
  if (const auto remembered = ReadRememberedModule(services_.programFolder, services_.userConfigFolder)) {
    // A root that can be listed counts, even when it holds nothing but
    // module folders, as a game's module root does.
    session_.SetRoot(remembered->modRootPath);
    try {
      const ModuleScan& scan =
          session_.ScanRoot(ModuleRootFolder(services_.programFolder, session_.root()), remembered->moduleName);
      FillModuleList(scan.names);
      if (!scan.names.empty()) {
        moduleList_->setCurrentIndex(scan.match);
        SelectModule(scan.match);
      }
    } catch (const std::exception&) {
      moduleList_->clear();
    }
  }

  noLineBreaksOption_->setChecked(true);
  isCrlf_ = false;
  isCodeNum_ = false;
  const ModuleSystemChoice choice =
      ReadModuleSystemIni(SettingsFolderToRead(services_.programFolder, services_.userConfigFolder, kModuleSystemIniFile));
  session_.SetModuleSystemFolder(choice.folder);
  isSourceForm_ = choice.sourceForm;
  sourceFormOption_->setChecked(isSourceForm_);
  ShowModuleSystemChoice();
  msPrompt_ = tr("#请在此输入MS代码");
  msEditor_->setPlainText(msPrompt_);
  txtEditor_->clear();
  // The selection's two lines were drawn before the window is seen.
  console_.ClearConsole();
  txtEditor_->setPlainText(QString::fromUtf8(kSampleTxtBlock.data(), static_cast<int>(kSampleTxtBlock.size())));

  // What the window was closed with comes back in place of the samples.
  const auto kept = [this](const char* name) {
    return ReadKeptText(SettingsFolderToRead(services_.programFolder, services_.userConfigFolder, name), name);
  };
  if (const auto ms = kept(kKeptMsCodeFile)) {
    msPrompt_ = QString();
    msEditor_->setPlainText(CrLfToEditorText(*ms));
  }
  if (const auto txt = kept(kKeptTxtCodeFile)) txtEditor_->ReplaceText(CrLfToEditorText(*txt));
  if (const auto place = ReadUsesPanelPlace(
          SettingsFolderToRead(services_.programFolder, services_.userConfigFolder, kUsesPanelIniFile))) {
    usesPanel_->SetWantedHeight(place->height);
    usesPanelSeen_ = true;
    // A floating place on a screen no longer there is forgotten: the
    // panel then floats where it stood docked.
    if (place->floatGeometry.isValid() && QGuiApplication::screenAt(place->floatGeometry.center()) != nullptr) {
      usesPanel_->SetFloatGeometry(place->floatGeometry);
    }
    if (place->floating) {
      usesPanel_->hide();
      usesPanel_->SetFloating(true);
      // A window of its own would show before the main window does.
      showUsesPanelWithWindow_ = place->shown;
      if (place->shown && isVisible()) usesPanel_->show();
    } else {
      usesPanel_->SetFloating(false);
      usesPanel_->setVisible(place->shown);
    }
    FitEditor(txtEditor_);
  }
}

void MainWindow::KeepForNextStart() {
  const std::string folder = SettingsFolderToWrite(services_.programFolder, services_.userConfigFolder);
  // The samples need no keeping: the next start shows them anyway, in its
  // own language.
  const QString ms = msEditor_->Text();
  const QString txt = txtEditor_->Text();
  Trap([&] { KeepText(folder, kKeptMsCodeFile, ms == msPrompt_ ? std::string() : EditorTextToCrLf(ms)); });
  Trap([&] {
    KeepText(folder, kKeptTxtCodeFile, txt == QString::fromUtf8(kSampleTxtBlock.data(), static_cast<int>(kSampleTxtBlock.size())) ? std::string() : EditorTextToCrLf(txt));
  });
  if (blockChooser_ != nullptr) {
    Trap([&] { WriteChooserPlace(folder, QRect(blockChooser_->pos(), blockChooser_->size())); });
  }
  KeepUsesPanelPlace();
}

void MainWindow::FillModuleList(const std::vector<std::string>& names) {
  const QSignalBlocker quiet(moduleList_);
  for (const std::string& name : names) moduleList_->addItem(QString::fromStdString(name));
}

void MainWindow::SelectModule(int index) {
  if (!session_.Select(index)) return;
  console_.Print(Msg(MessageId::kSelectedModule, moduleList_->itemText(index).toStdString()), kRed);
  console_.Print(Msg(MessageId::kModulePath, session_.selectedPath()), kRed);
}

void MainWindow::ChooseModuleRoot() {
  Trap([this] {
    const std::string chosen =
        services_.browseForFolder(this, tr("请选择Module目录"),
                                  QString::fromStdString(ModuleRootFolder(services_.programFolder, session_.root())));
    if (chosen.empty()) return;
    session_.SetRoot(chosen);
    {
      const QSignalBlocker quiet(moduleList_);
      moduleList_->clear();
    }
    const ModuleScan& scan = session_.ScanRoot(chosen);
    FillModuleList(scan.names);
    if (!scan.names.empty()) {
      moduleList_->setCurrentIndex(0);
      SelectModule(0);
    } else if (IsOrdinaryFile(JoinPath(chosen, "module.ini"))) {
      // The commonest slip: the module itself rather than the folder that holds it.
      console_.Print(Msg(MessageId::kRootIsAModule), kRed);
    }
  });
}

void MainWindow::ChooseModuleSystemFolder() {
  Trap([this] {
    const std::string start = ModuleSystemFolder().empty() ? ModuleRootFolder(services_.programFolder, session_.root())
                                                           : ModuleSystemFolder();
    const std::string chosen = services_.browseForFolder(this, tr("请选择模块系统文件夹"), QString::fromStdString(start));
    if (!chosen.empty()) UseModuleSystemFolder(chosen);
  });
}

void MainWindow::ClearModuleSystemFolder() {
  if (!ModuleSystemFolder().empty()) UseModuleSystemFolder({});
}

void MainWindow::UseModuleSystemFolder(const std::string& folder) {
  session_.SetModuleSystemFolder(folder);
  KeepModuleSystemChoice();
  ShowModuleSystemChoice();
  // The tables hold the folder's constants only after a load.
  if (session_.tables().IsReady() && !session_.loadedPath().empty()) LoadModule();
}

void MainWindow::KeepModuleSystemChoice() {
  Trap([this] {
    WriteModuleSystemIni(SettingsFolderToWrite(services_.programFolder, services_.userConfigFolder),
                         ModuleSystemChoice{ModuleSystemFolder(), isSourceForm_});
  });
}

void MainWindow::LoadModule() {
  // Without a module there is nothing to load; the user is told the way to
  // one instead of the error of a missing troops.txt.
  if (moduleList_->currentIndex() < 0 || session_.selectedPath().empty()) {
    console_.Print(Msg(MessageId::kNoModuleChosen), kRed);
    return;
  }
  Trap([this] {
    // Where Module_path.ini goes is decided at each load: the program's
    // folder may have become writable or read-only meanwhile.
    SessionFolders folders = session_.folders();
    folders.modulePathIniFolder = SettingsFolderToWrite(services_.programFolder, services_.userConfigFolder);
    session_.SetFolders(std::move(folders));
    // The load replaces the map the colouring reads, and the tables the
    // index, the completion and a comparison read.
    msHighlighter_->ForgetNames();
    if (moduleCompare_ != nullptr) moduleCompare_->close();
    moduleIndex_.reset();
    operationLine_->SetKinds(nullptr, nullptr);
    msCompletion_->SetNames(nullptr, nullptr);
    session_.Load(console_);
    // Another module's blocks: whatever the MS editor holds is none of them.
    msHoldsShownBlock_ = false;
  });
  const SymbolTables& tables = session_.tables();
  msHighlighter_->SetNames(tables.IsReady() ? &*tables.dicNameToCode : nullptr);
  if (tables.IsReady()) {
    IndexLoadedModule();
    // An open chooser follows the module just loaded.
    if (blockChooser_ != nullptr && blockChooser_->isVisible()) ReadBlocks();
  }
}

TranslateOptions MainWindow::CurrentOptions() {
  TranslateOptions options;
  options.IsCrlf = isCrlf_;
  options.IsCodeNum = isCodeNum_;
  options.sourceForm = isSourceForm_;
  options.clock = services_.clock;
  options.messageBox = [this](const Message& title, const Message& text) {
    services_.messageBox(this, QString::fromStdString(torvane::Render(language_, title)),
                         CrLfToEditorText(torvane::Render(language_, text)));
  };
  return options;
}

bool MainWindow::Translate(CodeEditor* from, CodeEditor* to, Translator translator) {
  from->ClearFaultMark();
  bool translated = false;
  Trap([&] {
    const std::string source = EditorTextToCrLf(from->Text());
    const Translation result = translator(source, session_.tables(), CurrentOptions(), console_);
    if (result.text) {
      to->ReplaceText(CrLfToEditorText(*result.text));
      translated = true;
    } else {
      MarkFault(from, source, result);
    }
  });
  return translated;
}

bool MainWindow::TranslateTxtToMs() { return Translate(txtEditor_, msEditor_, TxtToMs); }

void MainWindow::TranslateMsToTxt() { Translate(msEditor_, txtEditor_, MsToTxt); }

void MainWindow::OpenBlockChooser() {
  if (!session_.tables().IsReady()) {
    console_.Print(Msg(MessageId::kNoModuleLoaded), kRed);
    return;
  }
  MakeBlockChooser();
  blockChooser_->show();
  blockChooser_->raise();
  blockChooser_->activateWindow();
  blockChooser_->findChild<QWidget*>(QStringLiteral("BlockFilter"))->setFocus(Qt::OtherFocusReason);
}

void MainWindow::MakeBlockChooser() {
  if (blockChooser_ == nullptr) {
    blockChooser_ = new BlockChooser(this);
    blockChooser_->SetLanguage(language_);
    connect(blockChooser_, &BlockChooser::blockChosen, this, [this](const QString& name) { ShowBlock(name); });
    connect(blockChooser_, &BlockChooser::writeBackRequested, this, [this] { WriteBackBlock(); });
    connect(blockChooser_, &BlockChooser::reloadRequested, this, [this] { ReadBlocks(); });
    PlaceBlockChooser();
  }
  if (blockChooser_->folder() != session_.loadedPath()) ReadBlocks();
}

void MainWindow::ReadBlocks() {
  Trap([this] {
    ModuleBlocks blocks = session_.ReadLoadedBlocks();
    for (const BlockFile& file : blocks.files) {
      if (file.error) console_.Print(Msg(MessageId::kReadingCodeBlocksFailed, file.error->Describe()), kRed);
    }
    console_.Print(Msg(MessageId::kCodeBlocksRead, blocks.BlockCount()), kWhite);
    blockChooser_->SetModule(std::move(blocks), session_.loadedPath());
  });
}

void MainWindow::ShowBlock(const QString& name) {
  Trap([&] {
    const auto [file, block] = blockChooser_->module().Find(name.toStdString());
    if (block == nullptr) return;
    msHoldsShownBlock_ = false;
    // The block as TXT code, with its count only where 显示数字 asks for it.
    std::string_view text = file->Text(*block);
    if (!isCodeNum_) text.remove_prefix(std::min(text.size(), text.find(' ') + 1));
    console_.Print(Msg(MessageId::kCodeBlockChosen, block->name, block->operations), kWhite);
    blockChooser_->SetShownBlock(name);
    txtEditor_->ClearFaultMark();
    txtEditor_->ReplaceText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (block->operations == 0) {
      // Nothing to translate: the MS editor must not keep another block's code.
      msEditor_->ReplaceText(QString());
      msHoldsShownBlock_ = true;
      return;
    }
    msHoldsShownBlock_ = TranslateTxtToMs();
  });
}

void MainWindow::WriteBackBlock() {
  if (blockChooser_ == nullptr || blockChooser_->shownBlock().isEmpty()) return;
  if (!session_.tables().IsReady()) {
    console_.Print(Msg(MessageId::kNoModuleLoaded), kRed);
    return;
  }
  const std::string blockName = blockChooser_->shownBlock().toStdString();
  const std::string fileName = blockName.substr(0, blockName.find('/'));
  // Only the block's own code, as opened or as the user edited it, goes in
  // its place: anything else would overwrite it with another block.
  if (!msHoldsShownBlock_) {
    console_.Print(Msg(MessageId::kPatchEditorChanged, blockName), kRed);
    return;
  }
  msEditor_->ClearFaultMark();
  Trap([&] {
    BlockPatchRequest request;
    request.moduleFolder = blockChooser_->folder();
    request.blockName = blockName;
    request.ms = EditorTextToCrLf(msEditor_->Text());
    if (HasNoOperation(request.ms)) {
      if (!services_.askYesNo(this, tr("写回空块"),
                              tr("MS代码框中没有任何操作。要把块%1写成空块（0条操作）吗？")
                                  .arg(QString::fromStdString(blockName)))) {
        return;
      }
      request.allowEmpty = true;
      request.ms.clear();  // comments alone compile to nothing, not to an empty block
    }
    // The first time, the folder that holds the modules, where a copy sits
    // beside the module rather than wherever the program was started.
    const std::string start =
        writeBackFolder_.empty() ? ModuleRootFolder(services_.programFolder, session_.root()) : writeBackFolder_;
    const std::string folder = services_.browseForFolder(
        this,
        tr("把块%1写回%2：请选择文件夹（不能是MOD文件夹）")
            .arg(QString::fromStdString(blockName), QString::fromStdString(fileName)),
        QString::fromStdString(start));
    if (folder.empty()) return;
    writeBackFolder_ = folder;
    request.outFolder = folder;
    console_.Print(Msg(MessageId::kPatchStarted, blockName, JoinPath(folder, fileName)), kWhite);
    const BlockPatchResult result = PatchModuleBlock(request, session_.tables(), CurrentOptions(), console_);
    if (!result.ok && (result.compile.faultLine > 0 || result.compile.faultToken > 0)) {
      MarkFault(msEditor_, request.ms, result.compile);
    }
  });
}

void MainWindow::ExportSource() {
  if (!session_.tables().IsReady()) {
    console_.Print(Msg(MessageId::kNoModuleLoaded), kRed);
    return;
  }
  const std::string moduleFolder = session_.loadedPath();
  const std::string start = exportFolder_.empty() ? ModuleRootFolder(services_.programFolder, session_.root()) : exportFolder_;
  const std::string folder =
      services_.browseForFolder(this, tr("导出源码：请选择文件夹（不能是MOD文件夹）"), QString::fromStdString(start));
  if (folder.empty()) return;
  exportFolder_ = folder;
  // The core refuses a folder that holds files unless told to write over
  // them; here the user is asked, as the command line's --force asks nothing.
  // The module's own folder is refused before any question, though the core
  // checks it again.
  if (IsFolderOrInside(folder, moduleFolder)) {
    console_.Print(Msg(MessageId::kExportIntoModule), kRed);
    return;
  }
  const QDir chosen(QString::fromStdString(folder));
  bool force = false;
  if (chosen.exists() && !chosen.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (!services_.askYesNo(this, tr("导出源码"),
                            tr("文件夹%1不是空的。要把源码写进去、替换同名文件吗？").arg(chosen.path()))) {
      return;
    }
    force = true;
  }
  // One dialog for the window's life, so it keeps its place between runs.
  if (exportProgress_ == nullptr) {
    exportProgress_ = new QProgressDialog(this);
    exportProgress_->setObjectName(QStringLiteral("ExportProgress"));
    exportProgress_->setWindowModality(Qt::WindowModal);
    exportProgress_->setAutoClose(false);
    exportProgress_->setAutoReset(false);
  }
  QProgressDialog& progress = *exportProgress_;
  progress.setWindowTitle(tr("导出源码"));
  progress.setLabelText(tr("正在导出源码……"));
  progress.setCancelButtonText(tr("取消"));
  progress.reset();
  progress.setRange(0, 1);
  progress.show();
  progress.setValue(0);
  Trap([&] {
    DecompileObjectFiles(moduleFolder, folder, force, console_, [&progress](int done, int total) {
      progress.setMaximum(total);
      progress.setValue(done);
      // The window answers between files, the cancel button too; the
      // dialog's modality keeps every other control out of reach.
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    });
  });
  progress.hide();
}

void MainWindow::ShowAbout() {
  AboutWindow about(this, twips_.pixelsPerTwip());
  about.exec();
}

void MainWindow::LayOut() {
  // Stops at the first size that cannot be set, as on a minimized window;
  // what came before stays done and the line limit keeps its value.
  const double W = twips_.FromPixels(width());
  const double H = twips_.FromPixels(height());
  StripWidths widths = DesignedStripWidths();
  QWidget* const strip[] = {noLineBreaksOption_, lineBreaksOption_, withCountOption_, clearConsoleButton_,
                            msToTxtButton_,      txtToMsButton_,    languageButton_,  testButton_,
                            sourceFormOption_};
  static_assert(std::size(strip) == kStripControls.size());
  // The options' captions are longer in English than the designed places.
  for (const std::size_t i : kStripOptions) {
    widths[i] = std::max(widths[i], std::ceil(twips_.FromPixels(strip[i]->sizeHint().width())));
  }
  // "Choose module-system folder…" is wider than the Chinese caption's place.
  const double chooser = std::ceil(twips_.FromPixels(moduleSystemButton_->fontMetrics().horizontalAdvance(
                                       moduleSystemButton_->text()) + ToPixels(240)));
  const FormLayout l = ComputeLayout(W, H, widths, chooser);

  Place(moduleList_, QRectF(kModuleList.left(), kModuleList.top(), l.moduleListWidth, kModuleList.height()));
  const struct {
    QPushButton* button;
    QRectF designed;
    double left;
    double top;
  } row[] = {{moduleSystemButton_, QRectF(0, 0, l.moduleSystemWidth, kModuleSystemButton.height()), l.moduleSystemLeft,
              l.moduleSystemTop},
             {clearModuleSystemButton_, kClearModuleSystemButton, l.clearModuleSystemLeft, l.clearModuleSystemTop},
             {chooseRootButton_, kChooseRootButton, l.chooseRootLeft, l.chooseRootTop},
             {loadButton_, kLoadButton, l.loadLeft, l.loadTop},
             {blocksButton_, kBlocksButton, l.blocksLeft, l.blocksTop},
             {aboutButton_, kAboutButton, l.aboutLeft, l.aboutTop}};
  for (const auto& [button, designed, left, top] : row) Place(button, QRectF(QPointF(left, top), designed.size()));

  if (l.msCodeWidth < 0 || l.msCodeHeight < 0) return;
  Place(msEditor_, QRectF(kMsEditor.left(), l.msCodeTop, l.msCodeWidth, l.msCodeHeight));

  Place(optionStrip_, QRectF(kOptionStrip.left(), l.frameTop, l.frameWidth, l.frameHeight));
  for (std::size_t i = 0; i < kStripControls.size(); ++i) {
    Place(strip[i], QRectF(l.strip[i], QSizeF(widths[i], kStripControls[i].height())));
  }

  if (l.txtCodeWidth < 0 || l.txtCodeHeight < 0) return;
  Place(txtEditor_, QRectF(kTxtEditor.left(), l.txtCodeTop, l.txtCodeWidth, l.txtCodeHeight));

  if (l.consoleHeight < 0) return;
  Place(consoleView_, QRectF(kConsoleView.left(), kConsoleView.top(), kConsoleView.width(), l.consoleHeight));

  console_.MsgLineMax = l.msgLineMax;
}

void MainWindow::PlaceBlockChooser() {
  const std::optional<QRect> kept = ReadChooserPlace(
      SettingsFolderToRead(services_.programFolder, services_.userConfigFolder, kBlockChooserIniFile));
  const QRect area = services_.availableArea(this);
  if (kept) {
    blockChooser_->resize(kept->size());
    blockChooser_->move(kept->topLeft());
  } else {
    // Its designed height is nearly all of a 768-pixel screen: with a title
    // bar and a panel its buttons would fall off the bottom.
    if (area.isValid()) blockChooser_->resize(blockChooser_->size().boundedTo(area.size() * 0.9));
    // Beside the window, not over the editors it fills: to the right where
    // there is room, else to the left, else over the console at the left.
    const QRect main = frameGeometry();
    const int width = blockChooser_->width();
    const int room = area.isValid() ? area.right() + 1 : main.right() + 1 + width;
    int left = main.right() + 1;
    if (left + width > room) left = area.isValid() && main.left() - width >= area.left() ? main.left() - width : main.left();
    blockChooser_->move(left, main.top());
  }
  if (!area.isValid()) return;
  // A place kept on a screen that is gone, or a window too big for this
  // one, comes back inside the screen, title bar first.
  QRect place(blockChooser_->pos(), blockChooser_->size().boundedTo(area.size()));
  blockChooser_->resize(place.size());
  place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - place.width())));
  place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - place.height())));
  blockChooser_->move(place.topLeft());
}

void MainWindow::FitIntoScreen(bool centre) {
  const QRect area = services_.availableArea(this);
  if (!area.isValid()) return;
  // The frame is known once the window manager has decorated the window;
  // before that it counts as nothing and the window fits again when it
  // arrives (see moveEvent).
  const QSize frameExtra = frameGeometry().size() - size();
  fittedFrame_ = frameExtra;
  const QSize inner = size().boundedTo(area.size() - frameExtra).expandedTo(QSize(1, 1));
  if (inner != size()) {
    snapping_ = true;
    resize(inner);
    snapping_ = false;
  }
  QRect frame(frameGeometry().topLeft(), inner + frameExtra);
  if (centre) frame.moveCenter(area.center());
  // Title bar first: where the window cannot fit, its top left stays on the screen.
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
  if (frame.topLeft() != frameGeometry().topLeft()) move(frame.topLeft());
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (showUsesPanelWithWindow_) {
    showUsesPanelWithWindow_ = false;
    usesPanel_->show();
  }
  if (shownOnce_) return;
  shownOnce_ = true;
  // The frame's size arrives with the window manager, after the show.
  QTimer::singleShot(0, this, [this] {
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) FitIntoScreen(false);
  });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const Qt::WindowStates state = windowState();
  if (!snapping_ && !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    // The outer size counts the frame; a window dragged below the minimum
    // snaps back in the dimension that was too small. On a screen smaller
    // than the minimum, the screen's available area is the minimum.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    QSize minOuter(static_cast<int>(std::ceil(kMinOuterWidthTwips * twips_.pixelsPerTwip())),
                   static_cast<int>(std::ceil(kMinOuterHeightTwips * twips_.pixelsPerTwip())));
    if (const QRect area = services_.availableArea(this); area.isValid()) minOuter = minOuter.boundedTo(area.size());
    const int minWidth = minOuter.width() - frameExtra.width();
    const int minHeight = minOuter.height() - frameExtra.height();
    if (width() < minWidth || height() < minHeight) {
      snapping_ = true;
      resize(std::max(width(), minWidth), std::max(height(), minHeight));
      snapping_ = false;
    }
  }
  if (!(state & Qt::WindowMinimized)) LayOut();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A window manager may decorate the window well after it is shown; the
  // title bar and borders it adds then must fit on the screen too.
  if (shownOnce_ && !snapping_ && frameGeometry().size() - size() != fittedFrame_ &&
      !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    FitIntoScreen(false);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  KeepForNextStart();
  msHighlighter_->ForgetNames();
  session_.tables().DiscardMaps();
  event->accept();
}

// Understanding the whole module: the index, the uses panel, the
// comparison, the completion and the operation line.

void MainWindow::BuildUnderstanding() {
  operationLine_ = new OperationLine(this);
  operationLine_->hide();  // until a load gives it something to say
  connect(msEditor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (operationLine_->isHidden()) return;
    const QTextCursor cursor = msEditor_->textCursor();
    const QString line = cursor.block().text();
    operationLine_->Follow(line.toStdString(), line.left(cursor.positionInBlock()).toUtf8().size());
  });
  msCompletion_ = new MsCompletion(msEditor_);

  usesPanel_ = new UsesPanel(this);
  usesPanel_->SetWantedHeight(ToPixels(2400));
  usesPanel_->hide();
  connect(usesPanel_, &UsesPanel::useChosen, this, [this](const QString& block, int operation) {
    OpenUse(block, operation);
  });
  connect(usesPanel_, &UsesPanel::heightChanged, this, [this] { FitEditor(txtEditor_); });
  connect(usesPanel_, &UsesPanel::closed, this, [this] { FitEditor(txtEditor_); });
  connect(usesPanel_, &UsesPanel::floatingChanged, this, [this] { FitEditor(txtEditor_); });

  new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this, this, [this] { FindUses(); });
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8), this, this, [this] { CompareModules(); });
  // The strip has no room left for another button: exporting the source is
  // an action of the window, on its key and in the editors' menus, as the
  // other whole-module tools are.
  exportSourceAction_ = new QAction(this);
  exportSourceAction_->setObjectName(QStringLiteral("ExportSourceAction"));
  exportSourceAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  exportSourceAction_->setShortcutContext(Qt::WindowShortcut);
  exportSourceAction_->setText(tr("导出源码…"));
  connect(exportSourceAction_, &QAction::triggered, this, [this] { ExportSource(); });
  addAction(exportSourceAction_);
  for (CodeEditor* editor : {msEditor_, txtEditor_}) {
    editor->extendMenu = [this, editor](QMenu* menu) {
      menu->addSeparator();
      QAction* uses = menu->addAction(tr("查找引用"), this, [this, editor] {
        lastEditor_ = editor;
        FindUses();
      });
      uses->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12));
      menu->addAction(tr("比较模组…"), QKeySequence(Qt::CTRL | Qt::Key_F8), this, [this] { CompareModules(); });
      menu->addAction(exportSourceAction_);
    };
  }
}

void MainWindow::IndexLoadedModule() {
  Trap([this] {
    indexedBlocks_ = session_.ReadLoadedBlocks();
    moduleIndex_ = std::make_unique<ModuleIndex>(BuildModuleIndex(indexedBlocks_, session_.tables()));
  });
  if (moduleIndex_ == nullptr) return;
  const SymbolTables& tables = session_.tables();
  operationLine_->SetKinds(&moduleIndex_->operandKinds, &*tables.dicNameToCode, &tables.operandNames);
  msCompletion_->SetNames(&tables, &moduleIndex_->operandKinds);
  operationLine_->show();
  FitEditor(msEditor_);
}

void MainWindow::FindUses() {
  if (moduleIndex_ == nullptr || !session_.tables().IsReady()) {
    console_.Print(Msg(MessageId::kNoModuleLoaded), kRed);
    return;
  }
  Trap([this] {
    CodeEditor* editor = lastEditor_ == txtEditor_ ? txtEditor_ : msEditor_;
    const QTextCursor cursor = editor->textCursor();
    std::optional<UsesQuery> query;
    if (editor == msEditor_) {
      const QString line = cursor.block().text();
      query = MsUsesQuery(line.toStdString(), line.left(cursor.positionInBlock()).toUtf8().size(),
                          session_.tables());
    } else {
      const QString text = txtEditor_->Text();
      query = TxtUsesQuery(text.toStdString(), text.left(cursor.position()).toUtf8().size());
    }
    if (!query) {
      const QString word = cursor.block().text().mid(std::max(0, cursor.positionInBlock() - 20), 40).trimmed();
      console_.Print(Msg(MessageId::kNothingToFindUses, word.toStdString()), kRed);
      return;
    }
    const std::vector<IndexedUse> uses = UsesOf(*moduleIndex_, *query);
    const std::vector<UseRow> rows = DescribeUses(uses, *moduleIndex_, indexedBlocks_, session_.tables());
    std::size_t blocks = 0;
    for (std::size_t i = 0; i < uses.size(); ++i) blocks += i == 0 || uses[i].block != uses[i - 1].block;
    const Message summary = Msg(MessageId::kUsesFound, query->shown, uses.size(), blocks);
    console_.Print(summary, kWhite);
    // Placed first: the list's columns are sized for its width.
    usesPanel_->show();
    FitEditor(txtEditor_);
    usesPanel_->Show(QString::fromStdString(Render(language_, summary)), rows);
    usesPanelSeen_ = true;
    usesPanel_->list()->setFocus(Qt::OtherFocusReason);
  });
}

void MainWindow::OpenUse(const QString& block, int operation) {
  if (!session_.tables().IsReady()) return;
  MakeBlockChooser();
  ShowBlock(block);
  if (blockChooser_->shownBlock() != block || operation < 1) return;
  // One operation a line: the operation's line is its number.
  const QTextBlock line = msEditor_->document()->findBlockByNumber(operation - 1);
  if (!line.isValid()) return;
  QTextCursor cursor(line);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  msEditor_->setTextCursor(cursor);
  msEditor_->centerCursor();
}

void MainWindow::CompareModules() {
  if (!session_.tables().IsReady()) {
    console_.Print(Msg(MessageId::kNoModuleLoaded), kRed);
    return;
  }
  Trap([this] {
    const std::string folder =
        services_.browseForFolder(this, tr("比较模组：请选择另一个MOD的文件夹"),
                                  QString::fromStdString(ModuleRootFolder(services_.programFolder, session_.root())));
    if (folder.empty()) return;
    std::unique_ptr<ModuleComparison> comparison = CompareWithLoaded(session_, folder, console_);
    if (comparison == nullptr) return;
    if (moduleCompare_ != nullptr) moduleCompare_->close();
    moduleCompare_ = new ModuleCompare(std::move(comparison), session_.tables(), language_, this);
    moduleCompare_->setAttribute(Qt::WA_DeleteOnClose);
    connect(moduleCompare_, &QObject::destroyed, this, [this, shown = moduleCompare_] {
      if (moduleCompare_ == shown) moduleCompare_ = nullptr;
    });
    connect(moduleCompare_, &ModuleCompare::blockChosen, this, [this](const QString& name) { OpenUse(name, 0); });
    if (const QRect area = services_.availableArea(this); area.isValid()) {
      moduleCompare_->resize(moduleCompare_->size().boundedTo(area.size() * 0.9));
      moduleCompare_->move(area.center() - moduleCompare_->rect().center());
    }
    moduleCompare_->show();
    moduleCompare_->raise();
  });
}

void MainWindow::KeepUsesPanelPlace() {
  // Only a panel the user has seen has a place worth keeping.
  if (!usesPanelSeen_) return;
  const std::string folder = SettingsFolderToWrite(services_.programFolder, services_.userConfigFolder);
  Trap([&] {
    WriteUsesPanelPlace(folder, {!usesPanel_->isHidden(), usesPanel_->wantedHeight(), usesPanel_->floating(),
                                 usesPanel_->floatGeometry()});
  });
}

}  // namespace torvane
