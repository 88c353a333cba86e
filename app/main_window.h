#ifndef TORVANE_APP_MAIN_WINDOW_H_
#define TORVANE_APP_MAIN_WINDOW_H_

#include <QKeySequence>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor_text.h"
#include "app/form_layout.h"
#include "app/twips.h"
#include "moddata/module_session.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/tick_clock.h"
#include "translate/translation.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QShortcut;
class QToolButton;

namespace torvane {

class BlockChooser;
class CodeEditor;
class ModuleCompare;
class MsCompletion;
class OperationLine;
class UsesPanel;
struct ModuleIndex;
class ConsoleView;
class FindBar;
class MsHighlighter;

// The outside world of the main window, passed in so tests need neither
// dialogs nor the executable's own folder. Empty members take the real thing.
struct MainWindowServices {
  // Holds the companion files, and Module_path.ini where it can be written;
  // default: the folder of the running executable.
  std::string programFolder;
  // The user's configuration folder, home of Module_path.ini where the
  // program's folder cannot be written; default: the toolkit's
  // AppConfigLocation (~/.config/Torvane, %APPDATA%/Torvane).
  std::string userConfigFolder;
  // BrowseForFolder: the chosen folder without a trailing "/", or empty when
  // the user cancels; it opens at `startFolder` (empty: wherever it likes).
  // Default: the toolkit's modal folder chooser.
  std::function<std::string(QWidget* owner, const QString& title, const QString& startFolder)> browseForFolder;
  // A modal message box with one OK button.
  std::function<void(QWidget* owner, const QString& title, const QString& text)> messageBox;
  // A modal question with Yes and No; true for Yes. Default: the toolkit's.
  std::function<bool(QWidget* owner, const QString& title, const QString& text)> askYesNo;
  // The translators' millisecond clock; default: the monotonic one.
  TickClock clock;
  // The part of the screen a window may take (the desktop less its panels),
  // in pixels; default: that of the screen the window is on.
  std::function<QRect(const QWidget* window)> availableArea;
};


// MainWindow, the whole user interface: the console down the left, the module list
// and its buttons along the top, the MS editor above the option strip and the
// TXT editor below. It owns the window's state (the module list, the
// selected module, the options, the console and the symbol tables) and hands
// the work of its buttons to the core. Every handler runs to its end on the
// user-interface thread; errors that reach a handler become the console's
// two red lines, never an exception out of the handler.
//
// Around the editors: F5, F6, F7 and Ctrl+L press the load, the two
// translate and the clear buttons; Ctrl+F opens the find bar under the
// focused editor; a failed translation marks its line or token in the source
// editor; the MS editor is coloured (and, after a load, flags the names a
// translation would not find); a number under the mouse in the TXT editor
// explains itself; a text file dropped onto an editor becomes its text.
// Ctrl+Tab and Ctrl+Shift+Tab leave an editor (Tab types a tab there);
// Alt+1 and Alt+2 go to the MS and the TXT editor. After a load, Shift+F12
// lists the uses of what is under the cursor, Ctrl+F8 compares the module
// with another, Ctrl+Space completes a name in the MS editor, and a line
// under it names the operation under the cursor.
//
// The editors' texts are kept when the window closes and come back at the
// next start, as does the block chooser's place.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowServices services = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window state, for the front end's tests and the scripted demo.
  const std::string& ModRootPath() const { return session_.root(); }
  const std::vector<std::string>& ModPaths() const { return session_.modulePaths(); }
  const std::string& ModPath() const { return session_.selectedPath(); }
  bool IsCrlf() const { return isCrlf_; }
  bool IsCodeNum() const { return isCodeNum_; }
  // "源码格式": TXT to MS writes the module-system form.
  bool IsSourceForm() const { return isSourceForm_; }
  // The module-system folder every load also reads; empty: none.
  const std::string& ModuleSystemFolder() const { return session_.moduleSystemFolder(); }
  const Console& console() const { return console_; }
  Console& console() { return console_; }
  const SymbolTables& tables() const { return session_.tables(); }
  const std::string& programFolder() const { return services_.programFolder; }

  // The 语言 / Language choice: the window, its console and Qt's own dialogs
  // in `language` from now on, remembered for the next start.
  void ChooseLanguage(Language language);
  Language language() const { return language_; }
  // The chooser of "代码块……"; null until first opened.
  BlockChooser* blockChooser() const { return blockChooser_; }

  // Understanding the whole module: its index, built after each load (null
  // before one or after a failed one); the 查找引用 panel under the
  // editors (Shift+F12); the 比较模组… window (null until one is open); the
  // MS editor's completion and the line under it that names the operation
  // under the cursor.
  const ModuleIndex* moduleIndex() const { return moduleIndex_.get(); }
  UsesPanel* usesPanel() const { return usesPanel_; }
  ModuleCompare* moduleCompare() const { return moduleCompare_; }
  MsCompletion* msCompletion() const { return msCompletion_; }
  OperationLine* operationLine() const { return operationLine_; }
  // 查找引用 on the name under the MS editor's cursor, or the number under
  // the TXT editor's, whichever had the focus last.
  void FindUses();
  // 比较模组…: the loaded module against a folder the user picks.
  void CompareModules();
  // Opens `block` as the chooser does, its operation `operation` (from 1)
  // selected in the MS editor.
  void OpenUse(const QString& block, int operation);

  // Twips to pixels of this screen, and back.
  double pixelsPerTwip() const { return twips_.pixelsPerTwip(); }
  int ToPixels(double twips) const;

  // The designed place of a control in twips, as the last layout left it.
  QRectF TwipsRect(const QWidget* control) const;

  // Lays the window out for its current size (the Resize event).
  void LayOut();

  // Whether the MS editor holds the block last opened from the chooser, as
  // opened or as the user edited it since: what 写回文件… may write back.
  // A translation from the TXT editor, a paste or drop of a whole text and
  // a module load put something else there.
  bool MsHoldsShownBlock() const { return msHoldsShownBlock_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // The buttons of kButtons whose parent is `parent` (the window or the
  // option strip).
  void MakeButtons(QWidget* parent);
  void ClearConsole();
  void PressTxtToMs();
  void ShowTestMessage();
  void ExportSource();
  struct ButtonRow {
    QPushButton* MainWindow::*button;
    const char* name;  // its objectName
    QRectF place;      // designed, in twips
    bool inStrip;
    void (MainWindow::*press)();
    QKeyCombination key;  // none: no shortcut
  };
  static const ButtonRow kButtons[];
  void Place(QWidget* control, const QRectF& twips);
  // Shrinks the window to the screen's available area where the designed
  // size does not fit, and moves it inside; `centre` puts it in the middle.
  void FitIntoScreen(bool centre);
  void StartUp();
  void SelectModule(int index);
  void ChooseModuleRoot();
  // "选择模块系统文件夹…" and the × beside it: the folder every load also
  // reads, remembered; a loaded module is loaded again with it.
  void ChooseModuleSystemFolder();
  void ClearModuleSystemFolder();
  void UseModuleSystemFolder(const std::string& folder);
  // The module-system choices, for the next start.
  void KeepModuleSystemChoice();
  void LoadModule();
  // The option strip and the outside world a translation touches.
  TranslateOptions CurrentOptions();
  // Translates the text of `from` into `to`; on failure `from` keeps its text
  // and shows the fault.
  using Translator = Translation (*)(std::string_view, const SymbolTables&, const TranslateOptions&, Console&);
  // True when `to` got the translation.
  bool Translate(CodeEditor* from, CodeEditor* to, Translator translator);
  bool TranslateTxtToMs();
  void TranslateMsToTxt();
  void ShowAbout();
  // "代码块……": the chooser of the loaded module's operation blocks; an
  // opened block goes to the TXT editor and is translated; "写回文件…"
  // writes the MS editor's code in its place into a folder the user picks.
  void OpenBlockChooser();
  void ReadBlocks();
  void ShowBlock(const QString& name);
  void WriteBackBlock();
  void FillModuleList(const std::vector<std::string>& names);
  void BuildShortcuts();
  // Every caption of the window in its language.
  void SetTexts();
  // The module-system folder in its chooser's tooltip, and the × usable
  // while there is one.
  void ShowModuleSystemChoice();
  // Ticks the current language in the 语言 / Language menu.
  void ShowLanguageChoice();
  // Keeps the editors' texts and the chooser's place for the next start.
  void KeepForNextStart();
  // Places a new block chooser where it stood last, else beside the window.
  void PlaceBlockChooser();
  void OpenFindBar();
  // Gives the editor its designed place, less the room of its open find bar.
  void FitEditor(CodeEditor* editor);
  void LoadDroppedFile(CodeEditor* editor, const QString& path);
  QString TxtToolTip(int position) const;
  // The parts of the window that read the module index.
  void BuildUnderstanding();
  void IndexLoadedModule();
  // The chooser, made (hidden) and holding the loaded module's blocks.
  void MakeBlockChooser();
  void KeepUsesPanelPlace();

  template <typename Body>
  void Trap(Body body);

  MainWindowServices services_;
  Twips twips_;

  Console console_;
  // The module root, the list, the selection, the load and its tables.
  ModuleSession session_;
  std::string writeBackFolder_; // where the last block was written back
  std::string exportFolder_;     // where the last source was exported
  bool isCrlf_ = false;
  bool isCodeNum_ = false;
  bool isSourceForm_ = false;
  bool snapping_ = false;
  Language language_ = Language::kChinese;
  bool shownOnce_ = false;
  bool msHoldsShownBlock_ = false;
  QString msPrompt_;  // the start-up prompt, while the MS editor shows it
  // The frame size the last fit knew: a window manager that decorates the
  // window late makes the first fits count no frame.
  QSize fittedFrame_;

  ConsoleView* consoleView_ = nullptr;
  QComboBox* moduleList_ = nullptr;
  QPushButton* chooseRootButton_ = nullptr;
  QPushButton* loadButton_ = nullptr;
  QPushButton* aboutButton_ = nullptr;
  QPushButton* blocksButton_ = nullptr;
  QPushButton* moduleSystemButton_ = nullptr;
  QPushButton* clearModuleSystemButton_ = nullptr;
  BlockChooser* blockChooser_ = nullptr;
  CodeEditor* msEditor_ = nullptr;
  QFrame* optionStrip_ = nullptr;
  QRadioButton* noLineBreaksOption_ = nullptr;
  QRadioButton* lineBreaksOption_ = nullptr;
  QCheckBox* withCountOption_ = nullptr;
  QCheckBox* sourceFormOption_ = nullptr;
  QPushButton* clearConsoleButton_ = nullptr;
  QPushButton* msToTxtButton_ = nullptr;
  QPushButton* txtToMsButton_ = nullptr;
  QPushButton* testButton_ = nullptr;
  QAction* exportSourceAction_ = nullptr;
  QProgressDialog* exportProgress_ = nullptr;
  CodeEditor* txtEditor_ = nullptr;
  QToolButton* languageButton_ = nullptr;
  struct ShortcutKey {
    QPushButton* button;
    QKeySequence key;
  };
  std::vector<ShortcutKey> shortcutKeys_;
  struct OptionKey {
    QAbstractButton* option;
    QShortcut* shortcut;
  };
  std::vector<OptionKey> optionKeys_;
  MsHighlighter* msHighlighter_ = nullptr;
  FindBar* msFind_ = nullptr;
  FindBar* txtFind_ = nullptr;
  CodeEditor* lastEditor_ = nullptr;  // the editor that last had the focus
  // The TXT editor's text as the tooltips last read it, and as the
  // translator reads it, for the document revision they were taken at.
  mutable int tipRevision_ = -1;
  mutable QString tipText_;
  mutable std::string tipSource_;

  struct Placed {
    const QWidget* control;
    QRectF twips;
  };
  std::vector<Placed> placed_;

  std::unique_ptr<ModuleIndex> moduleIndex_;
  ModuleBlocks indexedBlocks_;  // the blocks the index was built from
  UsesPanel* usesPanel_ = nullptr;
  bool usesPanelSeen_ = false;  // shown, or remembered from an earlier run
  bool showUsesPanelWithWindow_ = false;  // a floating panel kept shown, until the window shows
  ModuleCompare* moduleCompare_ = nullptr;
  MsCompletion* msCompletion_ = nullptr;
  OperationLine* operationLine_ = nullptr;
};

}  // namespace torvane

#endif  // TORVANE_APP_MAIN_WINDOW_H_
